#pragma once
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

// The first lesson: "HOLD TO DRIVE" over the road until the player has held the screen once with
// the car moving off, then "RELEASE TO BRAKE" until the car has braked once, then nothing. The
// text rides on the camera anchor, so it stays on screen. Needs a LocalizedText on its object.
class DriveHint : public Component {
  public:
    Vec3 offset{0, -5.5f, 0};  // from the camera anchor

    void Start() override;
    void Update() override;
    void Fields(FieldReader& r) override;

  private:
    enum Step { Hold, Release, Done } step_ = Hold;
};
