/*
 * Paints a whole picture on each Draw: background, world, then UI. The world takes two phases, as
 * Visit walks the object tree and records items with finished matrices, which DrawWorld then sorts
 * and draws. UI elements are drawn directly in the order the event system gives, with animation
 * state handed from parent to child through a map. The lists keep raw pointers that are used only
 * within the Draw that filled them; afterwards just their sizes are read. RenderPicture and
 * SaveScreenshot run the same path on a software surface.
 */
#include "engine/loop/RenderSystem.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIDrawable.h"
#include "engine/ui/UIEventSystem.h"

namespace {
// Turns a pose into a matrix that scales and rotates around pivot: with no offset, scale 2 about
// (100, 0) leaves that point in place and moves (110, 0) to (120, 0).
RenderAffine PoseAbout(Vec2 pivot, const AnimatorPose& p) {
    return RenderAffine::About(pivot, RenderAffine::TRS(p.offset, p.rotation, p.scale));
}
}  // namespace

RenderSystem::RenderSystem(SDL_Renderer* renderer, std::string contentRoot)
    : renderer_(renderer),
      sprites_(renderer, contentRoot),
      fonts_(renderer, contentRoot),
      painter_(renderer, sprites_, fonts_) {
    items_.reserve(512);
    order_.reserve(256);
}

std::string RenderSystem::ContentRootOf(const Engine& engine) {
    // Without content, or with an empty root, the folder fixed at compile time is used.
    if (engine.content() && !engine.content()->root().empty()) return engine.content()->root();
    return FARELANE_SOURCE_CONTENT;
}

// Carries two matrices down the tree: world comes from the transforms alone, anim gathers the
// poses in world space. Keeping them apart lets each pose turn about the object's unanimated
// position. Alpha multiplies on the way, so 0.5 under 0.5 draws at 0.25.
void RenderSystem::Visit(GameObject* o, const RenderAffine& parentWorld,
                         const RenderAffine& parentAnim, float parentAlpha) {
    // Returning here skips the children too, so an inactive object hides its whole subtree.
    if (!o->activeSelf() || o->destroyRequested()) return;
    // UI trees belong to the UI pass.
    if (o->rectTransform()) return;
    const Transform& t = o->transform();
    RenderAffine world =
        parentWorld * RenderAffine::TRS({t.localPosition.x, t.localPosition.y}, t.localRotation,
                                        {t.localScale.x, t.localScale.y});
    RenderAffine anim = parentAnim;
    float alpha = parentAlpha;
    bool isCanvas = false;
    // A pass of its own, since an Animator or Canvas may stand after a Renderer in the list, and
    // the items below need the final pose and alpha.
    for (const auto& c : o->components()) {
        if (c->destroyRequested()) continue;
        if (auto* a = dynamic_cast<Animator*>(c.get());
            a && a->isActiveAndEnabled() && !a->pose().IsRest()) {
            anim = anim * PoseAbout(world.Apply({0, 0}), a->pose());
            alpha *= a->pose().alpha;
        } else if (dynamic_cast<Canvas*>(c.get())) {
            isCanvas = true;
        }
    }
    if (isCanvas) return;
    // Read from right to left: object to world, then the poses, then the camera's view.
    RenderAffine local = worldToPicture_ * anim * world;
    TextMesh* text = nullptr;
    bool hasMesh = false;
    for (const auto& c : o->components()) {
        if (c->destroyRequested()) continue;
        if (auto* r = dynamic_cast<Renderer*>(c.get())) {
            // Counts even if the mesh isn't drawn now, so switching it off hides the text instead
            // of letting the text draw on its own.
            if (dynamic_cast<MeshRenderer*>(r)) hasMesh = true;
            if (r->drawn()) items_.push_back({r, nullptr, r->sortingOrder, seq_++, local, alpha});
        } else if (auto* tm = dynamic_cast<TextMesh*>(c.get())) {
            text = tm;
        }
    }
    if (text && !hasMesh && text->isActiveAndEnabled())
        items_.push_back({nullptr, text, 0, seq_++, local, alpha});
    for (Transform* child : t.children()) Visit(child->gameObject(), world, anim, alpha);
}

void RenderSystem::DrawWorld(Scene& scene) {
    items_.clear();
    seq_ = 0;
    Camera* cam = Camera::main(scene);
    // With no main camera the world stays empty and worldItemsDrawn() gives 0; the UI is still
    // drawn.
    if (!cam) return;
    worldToPicture_ = cam->viewport().WorldToPicture();
    for (GameObject* root : scene.roots()) Visit(root, {}, {}, 1);
    // std::sort doesn't keep equal items in order, so seq, the visiting order, settles ties:
    // orders 0, 5, 0 draw as first, third, second.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    for (const Item& it : items_) {
        // The cast holds because Visit fills this field only from a Renderer.
        if (it.renderer)
            static_cast<Renderer*>(it.renderer)
                ->Draw(painter_, it.local, worldToPicture_, it.alpha);
        else
            it.text->Draw(painter_, it.local, it.alpha);
    }
}

void RenderSystem::DrawUI(const UIEventSystem& ui) {
    order_.clear();
    uiState_.clear();
    ui.CollectDrawOrder(order_);
    const RenderAffine toPicture = Viewport::CanvasToPictureMap();
    for (GameObject* e : order_) {
        // Inheriting needs the parent to come earlier in order_; an element whose parent has no
        // entry starts at rest with alpha 1.
        UIState st{{}, 1};
        if (const Transform* p = e->transform().parent())
            if (auto it = uiState_.find(p->gameObject()); it != uiState_.end()) st = it->second;
        RectTransform* rt = e->rectTransform();
        UIRect rect = rt->WorldRect();
        Button* button = nullptr;
        for (const auto& c : e->components()) {
            if (c->destroyRequested()) continue;
            if (auto* a = dynamic_cast<Animator*>(c.get());
                a && a->isActiveAndEnabled() && !a->pose().IsRest()) {
                // The pivot is a fraction of the rectangle: x 100, width 200 and pivot 0.5 give
                // 200.
                Vec2 pivot{rect.x + rect.w * rt->pivot.x, rect.y + rect.h * rt->pivot.y};
                st.anim = st.anim * PoseAbout(pivot, a->pose());
                st.alpha *= a->pose().alpha;
            } else if (auto* b = dynamic_cast<Button*>(c.get()); b && b->isActiveAndEnabled()) {
                button = b;
            }
        }
        Color tint{1, 1, 1, st.alpha};
        if (button) {
            // The pressed look shrinks the button with its label; the tint is its own graphic's.
            if (button->pressed())
                st.anim =
                    st.anim *
                    RenderAffine::About(
                        rect.center(),
                        RenderAffine::TRS({0, 0}, 0, {button->pressedScale, button->pressedScale}));
            tint = Painter::Multiply(tint, button->StateTint());
        }
        // Stored after the pose and the pressed shrink, so children inherit both, but not the
        // button's tint.
        uiState_[e] = st;
        RenderAffine m = toPicture * st.anim;
        for (const auto& c : e->components()) {
            if (c->destroyRequested()) continue;
            if (auto* d = dynamic_cast<UIDrawable*>(c.get())) {
                if (c->isActiveAndEnabled()) d->DrawUI(painter_, rect, m, tint);
            } else if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->drawn()) {
                // The rectangle gives a Renderer only its centre, so the scale is taken from the
                // transform. It receives the alpha alone, without the button's tint.
                Vec3 s = e->transform().lossyScale();
                r->Draw(painter_, m * RenderAffine::TRS(rect.center(), 0, {s.x, s.y}), m, st.alpha);
            }
        }
    }
}

void RenderSystem::Draw(Scene& scene, const UIEventSystem& ui) {
    Camera* cam = Camera::main(scene);
    Color bg = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
    // No blending, so the fill replaces whatever the last frame left in the picture.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Painter::Byte(bg.r), Painter::Byte(bg.g), Painter::Byte(bg.b),
                           255);
    SDL_Rect all{0, 0, Viewport::kWidth, Viewport::kHeight};
    SDL_RenderFillRect(renderer_, &all);
    DrawWorld(scene);
    DrawUI(ui);
    sprites_.EndFrame();
    fonts_.EndFrame();
}

SDL_Surface* RenderPicture(Engine& engine) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, Viewport::kWidth, Viewport::kHeight, 32,
                                                         SDL_PIXELFORMAT_ARGB8888);
    if (!target) return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    if (!r) {
        SDL_FreeSurface(target);
        return nullptr;
    }
    {
        // The inner block destroys rs, whose caches were made for this renderer, before the
        // renderer itself goes.
        RenderSystem rs(r, RenderSystem::ContentRootOf(engine));
        rs.Draw(engine.scene(), engine.ui());
        // SDL may queue drawing commands; this makes sure the pixels are in the surface before it
        // is returned.
        SDL_RenderFlush(r);
    }
    SDL_DestroyRenderer(r);
    return target;
}

// Also false when the picture itself can't be made. The surface is freed whether or not the write
// succeeds.
bool SaveScreenshot(Engine& engine, const std::string& png) {
    SDL_Surface* s = RenderPicture(engine);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, png.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}
