/*
 * Connects a button to a handler that switches the title and panel between two looks and starts an
 * animation and a particle burst. Start registers the listener only if button is already set, and
 * the handler skips other references that are null.
 */
#include "demo/TestScreenDemo.h"

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

REGISTER_COMPONENT(TestScreenDemo);

void TestScreenDemo::Start() {
    if (!button) return;
    Ref<TestScreenDemo> self(this);
    button->AddListener([self] {
        if (self) self->OnClick();
    });
}

void TestScreenDemo::OnClick() {
    ++clicks_;
    // Counted first, so the first click is odd.
    bool odd = clicks_ % 2 == 1;
    if (title) title->SetText(odd ? "XIN CHÀO!" : "ĐÀ NẴNG");
    if (panel) panel->color = odd ? Color{0.55f, 0.9f, 0.55f, 1} : Color{1, 1, 1, 1};
    if (car) car->SetTrigger("Spin");
    if (burst) burst->Play();
}

void TestScreenDemo::Fields(FieldReader& r) {
    r.Field("title", title);
    r.Field("panel", panel);
    r.Field("car", car);
    r.Field("button", button);
    r.Field("burst", burst);
}
