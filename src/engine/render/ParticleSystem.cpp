/*
 * Simulates particles without stepping them: a particle keeps only its birth place, velocity,
 * birth time and colour, and Draw works out place, size and alpha from its age. Play fires a burst
 * at once, and Update drops expired particles and fires the later bursts of a looping effect. All
 * of them read the same game clock, so ages stay comparable.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/content/FieldReader.h"
#include "engine/core/CapacityPool.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Painter.h"

REGISTER_COMPONENT(ParticleSystem);

namespace {
// Limit per system: Burst stops adding at it and Fields caps its reservation with it.
constexpr size_t kMaxParticles = 2000;
}

// Effects are cloned during play (a crash, the finish line): each takes the room of one gone
// before for its colours and its particles.
ParticleSystem::ParticleSystem() {
    CapacityPool<std::vector<Color>>::Take(colors);
    CapacityPool<std::vector<Particle>>::Take(particles_);
}

ParticleSystem::~ParticleSystem() {
    CapacityPool<std::vector<Color>>::Give(colors);
    CapacityPool<std::vector<Particle>>::Give(particles_);
}

// The birth time may lie in the past, when Update catches up. World particles bake in the
// emitter's place and rotation here, while local ones start at zero and get both from the map in
// Draw.
void ParticleSystem::Burst(float at) {
    std::uniform_real_distribution<float> unit(0, 1);
    Vec2 origin{0, 0};
    float turn = 0;
    if (simulationSpace == World) {
        Vec3 p = gameObject()->transform().position();
        origin = {p.x, p.y};
        turn = gameObject()->transform().rotation();
    }
    for (int i = 0; i < count && particles_.size() < kMaxParticles; ++i) {
        float a = (direction + turn + (unit(rng_) - 0.5f) * spread) * kDegToRad;
        float v = speed.x + (speed.y - speed.x) * unit(rng_);
        // The index is held to the last colour because a draw rounding up to 1 would give 1 * 3 =
        // 3, past the end of three colours.
        Color c = colors.empty()
                      ? Color{1, 1, 1, 1}
                      : colors[std::min(colors.size() - 1,
                                        static_cast<size_t>(unit(rng_) * colors.size()))];
        particles_.push_back({origin, {std::cos(a) * v, std::sin(a) * v}, at, c});
    }
}

void ParticleSystem::Play() {
    float now = Time::time();
    emitting = true;
    playStart_ = now;
    nextBurst_ = now + duration;
    Burst(now);
}

void ParticleSystem::Stop() {
    emitting = false;
}

// Leaves emitting alone, so a looping effect goes on with its next burst.
void ParticleSystem::Clear() {
    particles_.clear();
}

// Checks ages because expired particles stay in the vector until the next Update.
int ParticleSystem::aliveCount() const {
    float now = Time::time();
    return static_cast<int>(
        std::count_if(particles_.begin(), particles_.end(),
                      [&](const Particle& p) { return now - p.born < lifetime; }));
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    float now = Time::time();
    // Bursts are born in order, so the dead are at the front.
    auto firstAlive = std::find_if(particles_.begin(), particles_.end(),
                                   [&](const Particle& p) { return now - p.born < lifetime; });
    particles_.erase(particles_.begin(), firstAlive);
    if (!emitting) return;
    if (loop && duration > 0) {
        // Catches up after a long frame: with duration 0.25, nextBurst_ 1.0 and now 1.6, bursts
        // are born at 1.0, 1.25 and 1.5. A duration of zero would never end this loop, hence the
        // check above.
        while (nextBurst_ <= now) {
            Burst(nextBurst_);
            nextBurst_ += duration;
        }
    } else if (now - playStart_ >= duration) {
        emitting = false;
    }
}

void ParticleSystem::Draw(Painter& painter, const RenderAffine& local, const RenderAffine& space,
                          float alpha) {
    if (particles_.empty() || lifetime <= 0) return;
    float now = Time::time();
    const RenderAffine& m = simulationSpace == World ? space : local;
    float biggest = std::max(size.x, size.y);
    Vec2 px = painter.OutputSize(m, {biggest, biggest});
    // One texture at the larger of the two sizes serves all particles. An empty name means plain
    // squares.
    SDL_Texture* tex = sprite.empty() ? nullptr : painter.sprites().Get(sprite, px.x, px.y);
    if (!sprite.empty() && !tex) return;
    for (const Particle& p : particles_) {
        float age = now - p.born;
        if (age < 0 || age >= lifetime) continue;
        float u = age / lifetime;
        Vec2 pos = p.origin + p.velocity * age + Vec2{0, -0.5f * gravity * age * age};
        float s = size.x + (size.y - size.x) * u;
        if (s <= 0) continue;
        Color c = Painter::WithAlpha(p.color, alpha * (fade ? 1 - u : 1));
        UIRect r{pos.x - s / 2, pos.y - s / 2, s, s};
        if (tex)
            painter.DrawTexture(tex, nullptr, m, r, c);
        else
            painter.FillRect(m, r, c);
    }
}

void ParticleSystem::Fields(FieldReader& r) {
    Renderer::Fields(r);
    r.Field("sprite", sprite);
    r.Field("count", count);
    r.Field("lifetime", lifetime);
    r.Field("speed", speed);
    r.Field("size", size);
    r.Field("colors", colors);
    r.Field("gravity", gravity);
    r.Field("direction", direction);
    r.Field("spread", spread);
    r.Field("fade", fade);
    r.Field("loop", loop);
    r.Field("duration", duration);
    r.Field("playOnAwake", playOnAwake);
    r.Enum("simulationSpace", simulationSpace, {"local", "world"});
    // Room for the most particles in the air at once, made when the effect is read (at load for
    // a readied template), so that a burst during play allocates nothing.
    size_t bursts =
        loop && duration > 0 ? static_cast<size_t>(std::ceil(lifetime / duration)) + 1 : 1;
    // Must follow the reads above. Lifetime 1 and duration 0.4 give ceil(2.5) + 1 = 4 bursts, so
    // count 20 reserves 80.
    particles_.reserve(std::min(kMaxParticles, static_cast<size_t>(std::max(count, 0)) * bursts));
}
