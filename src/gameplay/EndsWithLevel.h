#pragma once
#include "engine/core/Component.h"

// On a bubble, panel or label over the map: it goes as soon as the level's outcome is decided
// (the finish, the last level, a crash), so none of them shows through the end screens.
class EndsWithLevel : public Component {
  public:
    void Update() override;
};
