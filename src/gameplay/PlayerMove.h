#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/paths/BezierPath.h"
#include "gameplay/DriveControl.h"
#include "toolkit/Singleton.h"

class TrailRenderer;
class PathCreator;

// Drives the player's car along the level's route: held screen speeds it up towards cruising
// speed, released it brakes to a crawl. Also sets the brake light, the skid marks and the
// engine volume, and pulls the camera over the car, every physics step.
class PlayerMove : public Component, public Singleton<PlayerMove> {
  public:
    static constexpr float kCruiseSpeed = 7.5f;
    static constexpr float kCrawlSpeed = 0.7f;
    static constexpr float kSpeedStep = 0.28f;
    static constexpr float kSkidSpeed = 4.0f;
    static constexpr float kCameraDepth = -10.0f;
    static constexpr float kCameraTween = 0.01f;
    // How far ahead of the car, along the road, the camera looks at cruising speed.
    static constexpr float kCameraLead = 3.0f;

    Ref<TrailRenderer> leftTrail;
    Ref<TrailRenderer> rightTrail;
    Ref<GameObject> brakeLight;
    float targetSpeed = kCrawlSpeed;
    float realSpeed = 0;
    float distance = 0;
    Ref<GameObject> cam;
    bool isFirstTouch = false;
    Ref<GameObject> spriteTransform;
    std::int32_t iPath = 0;
    bool moveActivated = false;

    void ActiveMove();
    void DeActiveMove();
    void SetCarPosition(const PathCreator& path, float distance);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Fields(FieldReader& r) override;

  private:
    PathCursor cursor_;   // where the last lookup landed on the path
    Vec2 heading_{1, 0};  // the road's direction where the car stands, for the camera
    void SetBrakeLight(bool on);
    void SetSkid(bool on);
    void TraceStep();
    DriveControl drive_;
    bool skid_ = false;
    std::int64_t step_ = 0;
};
