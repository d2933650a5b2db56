#include "gameplay/ProgressBar.h"

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "toolkit/__Color.h"

REGISTER_COMPONENT(ProgressBar);

namespace {
void Tint(GameObject* obj, Color c) {
    if (auto* sprite = obj ? obj->GetComponent<SpriteRenderer>() : nullptr) sprite->color = c;
}
GameObject* Segment(const std::vector<Ref<GameObject>>& list, std::int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].get()
                                                          : nullptr;
}
}  // namespace

void ProgressBar::Awake() {
    instance = this;
}

void ProgressBar::Fields(FieldReader& r) {
    r.Field("curLevelText", curLevelText);
    r.Field("NextLevelText", NextLevelText);
    r.Field("curLevelBox", curLevelBox);
    r.Field("nextLevelBox", nextLevelBox);
    r.Field("listProgress", listProgress);
}

void ProgressBar::GetProgressBarLevel() {}
void ProgressBar::CheckCurLevelBox() {
    Tint(curLevelBox.get(), __Color::banana_green);
}
void ProgressBar::CheckPickUpProgress() {
    Tint(Segment(listProgress, progressNumb), __Color::orange);
}
void ProgressBar::CheckDestinationProgress() {
    Tint(Segment(listProgress, progressNumb), __Color::banana_green);
}
void ProgressBar::CheckNextLevelBox() {
    Tint(nextLevelBox.get(), __Color::banana_green);
}
