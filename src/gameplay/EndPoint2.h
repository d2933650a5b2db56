#pragma once
#include "engine/core/Component.h"

// The end of a slow stream: catches the arriving car by its "Car_Destroy" child, destroys the
// whole car and has the SpawningPoint2 send the next one.
class EndPoint2 : public Component {
  public:
    void OnTriggerEnter2D(Collider2D& other) override;
};
