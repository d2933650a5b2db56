#pragma once
#include <vector>

#include "engine/content/ContentDb.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "toolkit/Singleton.h"

class Countdown;
class SpriteRenderer;
class Animator;

// The player's car as the crash and finish logic sees it: a touch of traffic runs the game-over
// sequence (with a continue offer while a rewarded video is ready), the finish line the
// end-level sequence, and a watched continue video puts the car back where it crashed.
class PlayerController : public Component, public Singleton<PlayerController> {
  public:
    // How fast the continue offer's time bar drains: a full bar lasts about 3.33 s.
    static constexpr float kTimingDrain = 0.3f;
    static constexpr float kWaitWithVideo = 0.85f;
    static constexpr float kWaitNoVideo = 0.15f;
    static constexpr float kEndLevelWait = 1.5f;
    static constexpr float kFireworkRate = 1.5f;
    static constexpr float kContinueSpeed = 0.7f;
    static constexpr int kVibrateMs = 40;

    // Fireworks in the air at once at the end of the game (each lives a few seconds).
    static constexpr int kFireworksAlive = 4;
    static constexpr size_t kCountdownsKept = 4;

    Template impactEffect = nullptr;
    Template endLevelEffect = nullptr;
    bool isDeath = false;
    bool isImpact = false;
    Vec2 getDeahtPos{};
    std::vector<Ref<Countdown>> countdowns;

    void CheckGameOverVideo();
    void InitImpactEffect();
    Routine CheckGameOver();
    void ShowVideoReward();
    Routine waitForDestroyObstacleAI(Ref<GameObject> object);
    Routine CheckEndLevel();
    void InitEndLevelEffect();
    void InitEndGameEffect();
    void ContinueAfterVideo();
    void SetImpactPosition();
    void EnablePlayerControll();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter2D(Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void Fields(FieldReader& r) override;

  private:
    // The car picture: the first child of the car's first child.
    GameObject* CarPicture() const;
    SpriteRenderer* CarSprite() const;
    Animator* CarAnimator() const;
    SpriteRenderer* BrakeLightSprite() const;
    void Vibrate() const;
    void SetCarControl(bool on);
    void ReportLevel();
    // Once the level has ended nothing the car touches changes its result.
    bool LevelEnded() const;
    // A crash is settled once the contacts of its physics step are all in, so that a finish
    // line crossed in the same step wins over it whatever order the two came in.
    void SettleCrash();
    void CancelCrash();

    bool crashPending_ = false;
    Ref<GameObject> crashHit_;
};
