#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "toolkit/Singleton.h"

class TextMesh;

// The strip at the top of the play view: the current level's box, one segment per passenger
// trip, the next level's box. The stations and the car's triggers tell it what happened.
class ProgressBar : public Component, public Singleton<ProgressBar> {
  public:
    // "End" in place of the next level number, written smaller to fit the box.
    static constexpr float kEndFontSize = 80;
    static constexpr const char* kEndTerm = "END";  // "End" in English
    static constexpr float kSegmentTween = 0.5f;

    Ref<TextMesh> curLevelText;
    Ref<TextMesh> NextLevelText;
    Ref<GameObject> curLevelBox;
    Ref<GameObject> nextLevelBox;
    // The trip segments in route order.
    std::vector<Ref<GameObject>> listProgress;
    // The trip in progress; moved on by the drop-off station.
    std::int32_t progressNumb = 0;

    void GetProgressBarLevel();
    void CheckCurLevelBox();
    void CheckPickUpProgress();
    void CheckDestinationProgress();
    void CheckNextLevelBox();

    void Awake() override;
    void Fields(FieldReader& r) override;

  private:
    // done: a finished trip also shows its segment's first child (a tick), so the bar reads
    // without telling orange from green.
    void MarkSegment(Color color, bool done = false);
};
