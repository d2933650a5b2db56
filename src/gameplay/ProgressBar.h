#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Placeholder until the route progress bar lands.
class ProgressBar : public Component {
  public:
    static inline Ref<ProgressBar> instance;
    int progressNumb = 0;
    void CheckCurLevelBox() {}
    void CheckNextLevelBox() {}
    void Awake() override { instance = this; }
};
