#pragma once
#include <random>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/render/Renderer.h"

// Bursts of small coloured sprites flying out at random speeds and fading (sparks, smoke, coin
// showers). Particles move on game time, so they freeze with a paused game. Their randomness is
// their own: an effect on screen never changes the game's random draws.
class ParticleSystem : public Renderer {
  public:
    enum Space { Local, World };

    std::string sprite = "circle";
    int count = 20;             // particles per burst
    float lifetime = 1;         // seconds
    Vec2 speed{1, 3};           // random between, units per second
    Vec2 size{0.3f, 0.1f};      // at birth, at death
    std::vector<Color> colors;  // each particle picks one; none: white
    float gravity = 0;          // units per second squared, downwards
    float direction = 90;       // degrees, counter-clockwise from +x
    float spread = 360;         // degrees around direction
    bool fade = true;
    bool loop = false;  // a burst every duration while emitting
    float duration = 1;
    bool playOnAwake = true;
    // Local: particles follow the emitter (and its scale). World: they stay where they were born.
    int simulationSpace = Local;
    bool emitting = false;

    ParticleSystem();
    ~ParticleSystem() override;

    void Play();
    // Stops emitting; particles in the air live out their time.
    void Stop();
    void Clear();
    int aliveCount() const;
    bool isPlaying() const { return emitting || aliveCount() > 0; }

    void OnEnable() override;
    void Update() override;
    void Draw(Painter& painter, const RenderAffine& local, const RenderAffine& space,
              float alpha) override;
    void Fields(FieldReader& r) override;

  private:
    struct Particle {
        Vec2 origin, velocity;
        float born;
        Color color;
    };
    void Burst(float at);
    std::vector<Particle> particles_;
    float playStart_ = 0, nextBurst_ = 0;
    std::minstd_rand rng_{20240611};
};
