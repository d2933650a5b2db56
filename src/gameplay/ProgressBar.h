#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class TextMesh;

// The strip on the camera anchor that shows how far the player is through the level: the
// current and next level boxes and one segment per trip. The stations and the start and finish
// lines tell it what happened; it decides nothing.
class ProgressBar : public Component {
  public:
    static inline Ref<ProgressBar> instance;

    Ref<TextMesh> curLevelText;
    Ref<TextMesh> NextLevelText;
    Ref<GameObject> curLevelBox;
    Ref<GameObject> nextLevelBox;
    std::vector<Ref<GameObject>> listProgress;
    std::int32_t progressNumb = 0;

    void GetProgressBarLevel();
    void CheckCurLevelBox();
    void CheckPickUpProgress();
    void CheckDestinationProgress();
    void CheckNextLevelBox();

    void Awake() override;
    void Fields(FieldReader& r) override;
};
