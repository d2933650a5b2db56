/*
 * Flattens the active canvases into one back-to-front list and answers hit tests, name lookups and
 * presses from it. A press goes to the topmost raycast target, then climbs the parents to the
 * nearest enabled handler, whose object stays in press_ until Release clears it. PointerUp and
 * PointerCancel both end in Release, but only PointerUp can go on to a click. Instances chain
 * through current_ and previous_, so they must be destroyed newest first.
 */
#include "engine/ui/UIEventSystem.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/platform/Trace.h"

namespace {
// Parents come before their children, so children draw on top. An inactive or dying object drops
// its whole subtree; one without a rect transform is left out, but its children are still visited.
void Collect(GameObject* o, std::vector<GameObject*>& out) {
    if (!o->activeSelf() || o->destroyRequested()) return;
    if (o->rectTransform()) out.push_back(o);
    for (Transform* c : o->transform().children()) Collect(c->gameObject(), out);
}

// The first enabled component in component order wins on each object. owner is written only on a
// hit.
template <class H>
H* FindHandler(GameObject* o, GameObject** owner) {
    for (Transform* t = &o->transform(); t; t = t->parent()) {
        for (auto& c : t->gameObject()->components())
            if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled()) {
                *owner = t->gameObject();
                return h;
            }
    }
    return nullptr;
}
}  // namespace

UIEventSystem::UIEventSystem(Scene& scene, Trace& trace, TweenManager& tweens)
    : scene_(scene), trace_(trace), tweens_(tweens), previous_(current_) {
    current_ = this;
}

UIEventSystem::~UIEventSystem() {
    if (current_ == this) current_ = previous_;
}

// Only root objects are looked at for a Canvas, so one nested deeper gets no sorting of its own.
void UIEventSystem::CollectDrawOrder(std::vector<GameObject*>& out) const {
    std::vector<std::pair<int, GameObject*>> canvases;
    for (GameObject* r : scene_.roots())
        if (auto* c = r->GetComponent<Canvas>(); c && r->activeSelf())
            canvases.push_back({c->sortingOrder, r});
    // Stable, so equal orders keep root order: roots A, B, C with orders 1, 0, 0 draw as B, C, A.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [order, root] : canvases) Collect(root, out);
}

GameObject* UIEventSystem::Raycast(Vec2 p) const {
    std::vector<GameObject*> order;
    CollectDrawOrder(order);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        auto* g = o->GetComponent<Graphic>();
        // A graphic that is no raycast target lets the press through to whatever lies behind it.
        if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        if (o->rectTransform()->WorldRect().Contains(p)) return o;
    }
    return nullptr;
}

GameObject* UIEventSystem::FindElement(const std::string& name) const {
    std::vector<GameObject*> order;
    CollectDrawOrder(order);
    for (GameObject* o : order)
        if (o->name == name && o->activeInHierarchy()) return o;
    return nullptr;
}

void UIEventSystem::PointerDown(Vec2 p) {
    pressed_ = true;
    press_ = nullptr;
    pressOnButton_ = false;
    GameObject* hit = Raycast(p);
    if (!hit) return;
    PointerEventData e{p, nullptr};
    GameObject* owner = nullptr;
    GameObject* clicker = nullptr;
    // Looked up apart from the handler that takes the press: a press-down element nested in a
    // button still counts as on the button.
    pressOnButton_ = FindHandler<IPointerClickHandler>(hit, &clicker) != nullptr;
    Trace& trace = trace_;
    if (auto* down = FindHandler<IPointerDownHandler>(hit, &owner)) {
        press_ = owner;
        if (trace.wanted()) trace.Emit("tap", {{"target", owner->name}});
        e.pressTarget = owner;
        down->OnPointerDown(e);
    } else if (FindHandler<IPointerClickHandler>(hit, &owner)) {
        press_ = owner;
        if (trace.wanted()) trace.Emit("tap", {{"target", owner->name}});
    } else if (trace.wanted()) {
        trace.Emit("tap", {{"target", "blocked"}, {"by", hit->name}});
    }
}

GameObject* UIEventSystem::Release(Vec2 p) {
    pressed_ = false;
    GameObject* pressed = press_.get();
    // Cleared before the handlers run, so a second release without a new press delivers nothing.
    press_ = nullptr;
    if (!pressed || pressed->destroyRequested()) return nullptr;
    PointerEventData e{p, pressed};
    // No climb here: the enabled up handlers on the pressed object itself are all told.
    for (auto& c : pressed->components())
        if (auto* up = dynamic_cast<IPointerUpHandler*>(c.get()); up && c->isActiveAndEnabled())
            up->OnPointerUp(e);
    return pressed;
}

void UIEventSystem::PointerCancel(Vec2 p) {
    Release(p);
}

void UIEventSystem::PointerUp(Vec2 p) {
    GameObject* pressed = Release(p);
    if (!pressed) return;
    PointerEventData e{p, pressed};
    // A click only when released over the element that got the press.
    GameObject* hit = Raycast(p);
    if (!hit) return;
    GameObject* owner = nullptr;
    auto* click = FindHandler<IPointerClickHandler>(hit, &owner);
    // Comparing owners rather than hits lets a press on a button's label and a release on its icon
    // still click.
    if (click && owner == pressed) click->OnPointerClick(e);
}
