/*
 * Lays the screens out on a grid and slides the whole grid so that a chosen screen sits at the
 * origin. Center rebuilds the grid before shifting it, so shifts do not pile up from one call to
 * the next. AutoCenter goes through Center too, but first checks the screen against the list and
 * the one remembered from last time.
 */
#include "toolkit/MasterCanvasInstance.h"

#include <algorithm>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/_F.h"

REGISTER_COMPONENT(MasterCanvasInstance);

MasterCanvasInstance* MasterCanvasInstance::Instance() {
    Engine* e = Engine::Current();
    // Searches the scene on each call rather than reading the registered handle; without a current
    // engine the answer is null.
    return e ? e->scene().FindObjectOfType<MasterCanvasInstance>() : nullptr;
}

RectTransform* MasterCanvasInstance::Rect() {
    MasterCanvasInstance* m = Instance();
    return m ? m->rect.get() : nullptr;
}

void MasterCanvasInstance::Reset() {
    for (size_t i = 0; i < screens.size(); ++i) {
        RectTransform* s = screens[i].get();
        if (!s) continue;
        const int n = static_cast<int>(i);
        // With the default distances, index 4 is column 1, row 1: x = 25.5, y = -15. A null entry
        // still uses up its cell, so later screens keep their places.
        s->transform().SetPosition({distanceWidth * static_cast<float>(n % 3),
                                    -distanceHeight * static_cast<float>(n / 3), kScreenZ});
    }
}

void MasterCanvasInstance::TranslateAllScreens(RectTransform* t) {
    if (!t) return;
    // Copied before the loop because t may itself be one of the screens and move partway through.
    const Vec3 shift = t->transform().position();
    for (const Ref<RectTransform>& ref : screens) {
        RectTransform* s = ref.get();
        if (!s) continue;
        Vec3 p = s->transform().position();
        s->transform().SetPosition({p.x - shift.x, p.y - shift.y, p.z});
    }
}

void MasterCanvasInstance::Center(RectTransform* t) {
    Reset();
    TranslateAllScreens(t);
}

void MasterCanvasInstance::AutoCenter(RectTransform* t) {
    if (!t || currentTransform == t) return;
    if (std::none_of(screens.begin(), screens.end(),
                     [t](const Ref<RectTransform>& s) { return s == t; }))
        return;
    Center(t);
    currentTransform = t;
    t->transform().localScale = Vec3::one();
    _F::Zero(t);
}

void MasterCanvasInstance::ManualCenter(RectTransform* t) {
    if (t) t->transform().SetPosition({0, 0, kScreenZ});
}

void MasterCanvasInstance::SetAuto(bool b) {
    // Forgetting the current screen lets the next AutoCenter run even for the same one.
    currentTransform = nullptr;
    auto_ = b;
}

void MasterCanvasInstance::Awake() {
    RegisterInstance();
}

void MasterCanvasInstance::Fields(FieldReader& r) {
    r.Field("rect", rect);
    r.Field("distanceWidth", distanceWidth);
    r.Field("distanceHeight", distanceHeight);
    r.Field("screens", screens);
    r.Field("auto", auto_);
}
