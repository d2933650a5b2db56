#include "app/WindowedRunner.h"

#include <SDL.h>

#include <cstdio>
#include <memory>

#include "app/StartupStamp.h"
#include "app/Window.h"
#include "engine/loop/Engine.h"
#include "engine/core/Time.h"
#include "engine/loop/RenderSystem.h"

#ifdef __EMSCRIPTEN__
#include "engine/loop/web/WebPage.h"
#endif

namespace {

void DrawFrame(Window& window, RenderSystem& rs, Engine& engine) {
    SDL_Renderer* r = window.renderer();
    // Clearing ignores the viewport: this paints the bars beside the picture.
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    rs.SetPixelScale(window.pixelScale());
    rs.Draw(engine.scene(), engine.ui());
    SDL_RenderPresent(r);
}

// One open window and its frames. The desktop loops over Step() with its own pacing; the browser
// calls Step() from its animation-frame callback (WebPage::RunFrames) and paces itself.
class WindowedRun {
  public:
    WindowedRun(Engine& engine, const WindowOptions& opts) : engine_(engine), opts_(opts) {}
    ~WindowedRun() {
        if (open_) engine_.RemoveInputSource(&window_);
    }

    // Opens the window, draws the first frame; false (rc() says why) when no window opened.
    bool Open() {
        std::string error;
        std::string root = RenderSystem::ContentRootOf(engine_);
        if (!window_.Open(opts_.width, opts_.height, opts_.title, root, opts_.vsync, &error)) {
            std::fprintf(stderr, "farelane: %s\n", error.c_str());
            rc_ = 1;
            return false;
        }
        open_ = true;
        window_.onPause = opts_.onPause;
        rs_ = std::make_unique<RenderSystem>(window_.renderer(), root);
        // The window is the engine's device input while it is open.
        engine_.AddInputSource(&window_);
        DrawFrame(window_, *rs_, engine_);
        StampStartup("first frame presented");
        shoot_ = !opts_.screenshotPath.empty();
        if (shoot_ && opts_.screenshotFrame == 0) Screenshot();
        last_ = SDL_GetPerformanceCounter();
        return true;
    }

    // One frame on the real clock; false once the run is over.
    bool Step() {
        Uint64 now = SDL_GetPerformanceCounter();
        double realDelta =
            static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
        last_ = now;
        engine_.Frame(realDelta);
        ++frames_;
        if (opts_.onFrame) opts_.onFrame();
        DrawFrame(window_, *rs_, engine_);
        if (shoot_ && frames_ == opts_.screenshotFrame) Screenshot();
        if (rc_ != 0 || window_.quitRequested()) return false;
        if (opts_.shouldQuit && opts_.shouldQuit()) return false;
        return opts_.maxFrames <= 0 || frames_ < opts_.maxFrames;
    }

    // The exit status once the run is over.
    int Finish() {
        if (rc_ == 0 && shoot_) {
            std::fprintf(stderr,
                         "farelane: --at-frame %lld was never reached: the run ended after "
                         "frame %lld\n",
                         opts_.screenshotFrame, frames_);
            rc_ = 2;
        }
        return rc_;
    }
    int rc() const { return rc_; }
    SDL_Renderer* renderer() const { return window_.renderer(); }

  private:
    void Screenshot() {
        shoot_ = false;
        if (SaveScreenshot(engine_, opts_.screenshotPath)) return;
        std::fprintf(stderr, "farelane: cannot write the screenshot %s\n",
                     opts_.screenshotPath.c_str());
        rc_ = 2;
    }

    Engine& engine_;
    WindowOptions opts_;
    Window window_;
    std::unique_ptr<RenderSystem> rs_;
    bool open_ = false;
    bool shoot_ = false;
    int rc_ = 0;
    long long frames_ = 0;
    Uint64 last_ = 0;
};

}  // namespace

#ifdef __EMSCRIPTEN__
int RunWindowed(Engine& engine, const WindowOptions& opts) {
    // The page outlives main(): the run is kept for the browser's frame callbacks.
    auto* run = new WindowedRun(engine, opts);
    if (!run->Open()) return run->rc();
    // Returns only if the run ended at once.
    WebPage::RunFrames(engine, run->renderer(), [run] { return run->Step(); });
    return run->Finish();
}
#else
int RunWindowed(Engine& engine, const WindowOptions& opts) {
    WindowedRun run(engine, opts);
    if (!run.Open()) return run.rc();
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 deadline = SDL_GetPerformanceCounter();
    while (run.Step()) {
        // Pacing: vsync usually waits already; without it (or with a hidden window) sleep to
        // the next frame's time instead of spinning.
        int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
        Uint64 period = freq / static_cast<Uint64>(fps);
        deadline += period;
        Uint64 after = SDL_GetPerformanceCounter();
        if (after < deadline) {
            Uint32 ms = static_cast<Uint32>((deadline - after) * 1000 / freq);
            if (ms > 0) SDL_Delay(ms);
        } else if (after - deadline > period) {
            deadline = after;  // fell behind (a stall): don't try to catch up
        }
    }
    return run.Finish();
}
#endif
