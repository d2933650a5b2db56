#pragma once
#include <SDL_render.h>

#include <deque>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/render/Renderer.h"

// A fading line left behind in world space while emitting (skid marks). Points are taken as
// the object moves and fade out over time seconds of game time.
class TrailRenderer : public Renderer {
  public:
    float time = 2;  // seconds a point stays
    float width = 0.12f;
    Color color{0.1f, 0.1f, 0.1f, 0.6f};
    float minVertexDistance = 0.05f;
    bool emitting = true;

    void Clear();
    size_t pointCount() const { return points_.size(); }

    void Update() override;
    void OnDisable() override;
    void Draw(Painter& painter, const RenderAffine& local, const RenderAffine& space,
              float alpha) override;
    void Fields(FieldReader& r) override;

  private:
    struct Point {
        Vec2 p;
        float born;
        bool startsRun;  // no line to the point before: emitting was off in between
    };
    void Prune(float now);
    std::deque<Point> points_;
    bool wasEmitting_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};
