#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/FontCache.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderAffine.h"
#include "engine/render/SpriteCache.h"

struct SDL_Renderer;
struct SDL_Surface;
class Component;
class Engine;
class GameObject;
class Scene;
class TextMesh;
class UIEventSystem;

// Draws a scene into the 720 x 1280 picture of an SDL renderer:
//   1. the main camera's background colour,
//   2. the world: every Renderer outside the UI trees, by sortingOrder, then scene order, each
//      at its world position, rotation and scale as the main camera sees it,
//   3. the UI: canvases by sortingOrder, elements back to front; Images and Texts paint their
//      rectangles, Renderers on a UI element (particles) draw in canvas units around its centre.
// Animators and pressed buttons change how things are drawn, never their transforms.
// The caller owns the target: a window with SDL_RenderSetLogicalSize(720, 1280), or a software
// renderer on a 720 x 1280 surface.
class RenderSystem {
  public:
    RenderSystem(SDL_Renderer* renderer, std::string contentRoot);
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void Draw(Scene& scene, const UIEventSystem& ui);
    // Output pixels per picture pixel (see Painter).
    void SetPixelScale(float s) { painter_.SetPixelScale(s); }
    SpriteCache& sprites() { return sprites_; }
    FontCache& fonts() { return fonts_; }
    // What the last Draw drew: world renderers and UI elements.
    int worldItemsDrawn() const { return static_cast<int>(items_.size()); }
    int uiElementsDrawn() const { return static_cast<int>(order_.size()); }

    // The content folder an engine's sprites come from.
    static std::string ContentRootOf(const Engine& engine);

  private:
    struct Item {
        Component* renderer;  // a Renderer, or null for a TextMesh drawn on its own
        TextMesh* text;
        int order;
        int seq;
        RenderAffine local;
        float alpha;
    };
    struct UIState {
        RenderAffine anim;
        float alpha;
    };
    void Visit(GameObject* o, const RenderAffine& parentWorld, const RenderAffine& parentAnim,
               float parentAlpha);
    void DrawWorld(Scene& scene);
    void DrawUI(const UIEventSystem& ui);

    SDL_Renderer* renderer_;
    SpriteCache sprites_;
    FontCache fonts_;
    Painter painter_;
    RenderAffine worldToPicture_;
    std::vector<Item> items_;
    std::vector<GameObject*> order_;
    std::unordered_map<const GameObject*, UIState> uiState_;
    int seq_ = 0;
};

// The current frame of the engine's scene drawn by the software renderer: a new 720 x 1280
// ARGB8888 surface that the caller frees. Works with or without a window.
SDL_Surface* RenderPicture(Engine& engine);
// The same saved as a PNG file (--screenshot). False when it can't be written.
bool SaveScreenshot(Engine& engine, const std::string& png);
