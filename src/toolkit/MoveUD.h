#pragma once
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class GameObject;

// Moves its object between two marker objects (local positions): once from start to end at
// `speed` units per second, or back and forth for ever, each leg taking 3 / `speed` seconds
// whatever the distance.
class MoveUD : public Component {
  public:
    Ref<GameObject> startPos;
    Ref<GameObject> endPos;
    bool repeatable = false;
    float speed = 1;
    float startTime = 0;
    float totalDistance = 0;

    void Start() override;
    void Update() override;
    void Fields(FieldReader& r) override;

    // One leg of the back-and-forth move, advancing once per frame and landing exactly on b.
    Routine RepeatLerp(Vec3 a, Vec3 b, float time);

  private:
    static constexpr float kLegTime = 3;
    Routine BackAndForth();
    bool HasMarkers() const { return startPos && endPos; }
};
