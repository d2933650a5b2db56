/*
 * Writes the two level numbers of the progress bar and colours its parts as the level goes on. The
 * level boxes are painted on their own, while pick-ups and destinations share MarkSegment, which
 * works on the segment that progressNumb points to. That index is only read here, so both mark the
 * same segment for as long as it stays unchanged.
 */
#include "gameplay/ProgressBar.h"


#include <string>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/languages/LocalizedText.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "gameplay/GameData.h"
#include "gameplay/LevelController.h"
#include "toolkit/__Color.h"

REGISTER_COMPONENT(ProgressBar);

namespace {
// A missing object or one without a sprite is passed over, so a layout may leave parts out.
void Paint(GameObject* obj, Color color) {
    if (!obj) return;
    if (auto* sprite = obj->GetComponent<SpriteRenderer>()) sprite->color = color;
}
}  // namespace

void ProgressBar::Fields(FieldReader& r) {
    r.Field("curLevelText", curLevelText);
    r.Field("NextLevelText", NextLevelText);
    r.Field("curLevelBox", curLevelBox);
    r.Field("nextLevelBox", nextLevelBox);
    r.Field("listProgress", listProgress);
}

void ProgressBar::Awake() {
    RegisterInstance();
}

void ProgressBar::GetProgressBarLevel() {
    int level = GameData::instance ? GameData::instance->GetLevel() : 1;
    int count = LevelController::instance
                    ? static_cast<int>(LevelController::instance->listLevels.size())
                    : 0;
    if (curLevelText) curLevelText->SetText(std::to_string(level));
    if (!NextLevelText) return;
    // The same limit as for the end of the game in PlayerController: with 10 levels, level 8 shows
    // 9 as the next one and level 9 shows the end term.
    if (level < count - 1) {
        NextLevelText->SetText(std::to_string(level + 1));
    } else {
        LocalizedText::Bind(*NextLevelText->gameObject(), kEndTerm);
        NextLevelText->fontSize = kEndFontSize;
    }
}

void ProgressBar::CheckCurLevelBox() {
    Paint(curLevelBox.get(), __Color::banana_green);
}

void ProgressBar::CheckNextLevelBox() {
    Paint(nextLevelBox.get(), __Color::banana_green);
}

void ProgressBar::CheckPickUpProgress() {
    MarkSegment(__Color::orange);
}

void ProgressBar::CheckDestinationProgress() {
    MarkSegment(__Color::banana_green, true);
}

void ProgressBar::MarkSegment(Color color, bool done) {
    // A level with more trips than its layout has segments shows nothing more for them.
    if (progressNumb < 0 || progressNumb >= static_cast<std::int32_t>(listProgress.size())) return;
    GameObject* segment = listProgress[static_cast<size_t>(progressNumb)].get();
    if (!segment) return;
    Paint(segment, color);
    // Only a completed trip switches on the segment's first child; a pick-up changes the colour
    // and leaves the child as it is.
    if (done && !segment->transform().children().empty())
        segment->transform().children().front()->gameObject()->SetActive(true);
    // Ends on the scale it has now: the bounce is the tween library's, the visible pop is the
    // segment's own animation.
    Tweens()
        .Scale(segment, segment->transform().localScale, kSegmentTween)
        .SetEase(Ease::InOutBounce);
    if (auto* anim = segment->GetComponent<Animator>()) anim->SetTrigger("Scale");
}
