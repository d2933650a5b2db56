#pragma once
#include "engine/core/Component.h"

// The end of a stream: catches the arriving car on the spawner's object, destroys it and has
// the SpawningPoint send the next one.
class EndPoint : public Component {
  public:
    void OnTriggerEnter2D(Collider2D& other) override;
};
