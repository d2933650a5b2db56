#include "app/WindowedRunner.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/Window.h"
#include "engine/loop/Engine.h"
#include "engine/core/Time.h"
#include "engine/loop/RenderSystem.h"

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

// FARELANE_FIRST_FRAME_STAMP=1 prints when the first frame was presented, on the monotonic clock
// that a start-up benchmark reads before it starts the program.
void StampFirstFrame() {
    const char* wanted = std::getenv("FARELANE_FIRST_FRAME_STAMP");
    if (!wanted || std::string_view(wanted) != "1") return;
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "farelane: first frame presented at %.6f s\n",
                 std::chrono::duration<double>(now).count());
}

}  // namespace

int RunWindowed(Engine& engine, const WindowOptions& opts) {
    Window window;
    std::string error;
    std::string root = RenderSystem::ContentRootOf(engine);
    if (!window.Open(opts.width, opts.height, opts.title, root, opts.vsync, &error)) {
        std::fprintf(stderr, "farelane: %s\n", error.c_str());
        return 1;
    }
    window.onPause = opts.onPause;
    RenderSystem rs(window.renderer(), root);

    // The window is the engine's device input while it is open.
    engine.AddInputSource(&window);
    int rc = 0;
    auto screenshot = [&] {
        if (SaveScreenshot(engine, opts.screenshotPath)) return true;
        std::fprintf(stderr, "farelane: cannot write the screenshot %s\n",
                     opts.screenshotPath.c_str());
        rc = 2;
        return false;
    };

    DrawFrame(window, rs, engine);
    StampFirstFrame();
    bool shoot = !opts.screenshotPath.empty();
    if (shoot && opts.screenshotFrame == 0) {
        screenshot();
        shoot = false;
    }

    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 deadline = last;
    long long frames = 0;
    while (rc == 0 && !window.quitRequested()) {
        Uint64 now = SDL_GetPerformanceCounter();
        double realDelta = static_cast<double>(now - last) / static_cast<double>(freq);
        last = now;
        engine.Frame(realDelta);
        ++frames;
        if (opts.onFrame) opts.onFrame();
        DrawFrame(window, rs, engine);
        if (shoot && frames == opts.screenshotFrame) {
            screenshot();
            shoot = false;
        }
        if (opts.shouldQuit && opts.shouldQuit()) break;
        if (opts.maxFrames > 0 && frames >= opts.maxFrames) break;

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
    engine.RemoveInputSource(&window);
    if (rc == 0 && shoot) {
        std::fprintf(stderr,
                     "farelane: --at-frame %lld was never reached: the run ended after "
                     "frame %lld\n",
                     opts.screenshotFrame, frames);
        rc = 2;
    }
    return rc;
}
