#pragma once
#include <SDL.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/input/InputSource.h"

// The desktop (and later phone) window: portrait, resizable, the 720 x 1280 picture
// letterboxed in it. As the engine's input source it turns SDL events into input and the app's
// lifecycle:
//   left mouse / first finger   -> pointer down / up in canvas units (presses on the bars ignored)
//   space bar                   -> hold, like a finger
//   focus lost, app sent away   -> onPause(true), everything held counts as released
//   focus back, app in front    -> onPause(false)
//   window closed               -> quitRequested()
//   F11                         -> desktop full screen on / off
// Lifecycle and pointer events are caught in an SDL event filter: a phone delivers them on its
// own thread and may suspend the app right after "will enter background", and the filter sees
// pointer positions in window pixels before the renderer rewrites them.
class Window : public InputSource {
  public:
    Window() = default;
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool Open(int width, int height, const std::string& title, const std::string& contentRoot,
              bool vsync, std::string* error);
    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // Output pixels per picture pixel right now (for rasterising at the real size).
    float pixelScale() const;

    // Handles queued SDL events (the engine calls it once per frame in its input phase).
    void Poll(double now, InputQueue& queue) override;
    bool quitRequested() const { return quit_; }
    bool paused() const;
    std::function<void(bool paused)> onPause;

    void ToggleFullscreen();

  private:
    static int SDLCALL Filter(void* self, SDL_Event* e);
    void OnPointer(bool down, Vec2 windowPoint);
    void SetPaused(bool paused);
    void SetIcon(const std::string& contentRoot);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool ownsVideo_ = false;
    std::atomic<bool> quit_{false};
    std::atomic<int> width_{0}, height_{0};  // window size in the units of pointer events

    // Filled by the filter (any thread), drained by Poll (main thread), in the order they came:
    // a press made after the focus came back follows the release that losing it caused.
    struct PointerEvent {
        enum Kind { Down, Up, Lost } kind;
        Vec2 canvas;
    };
    std::mutex mutex_;
    std::vector<PointerEvent> pending_;
    bool held_ = false;        // a press on the picture is down (guarded by mutex_)
    SDL_FingerID finger_ = 0;  // the one finger followed (guarded by mutex_)
    bool fingerDown_ = false;
    bool paused_ = false;                      // guarded by pauseMutex_
    mutable std::recursive_mutex pauseMutex_;  // onPause runs under it, never twice at once
};
