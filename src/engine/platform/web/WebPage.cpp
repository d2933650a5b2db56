#include "engine/platform/web/WebPage.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/Trace.h"

namespace {
std::function<bool()> frameStep;
bool firstFrameTold = false;

// The same events a phone sends: the window's event filter pauses the game and its sound and
// commits the store on the way out, and resumes on the way back (the clocks clamp the jump).
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    SDL_Event ev{};
    ev.type = e->hidden ? SDL_APP_DIDENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&ev);
    return EM_FALSE;
}

void Tick() {
    if (!firstFrameTold) {
        // The first frame was drawn before the loop started.
        firstFrameTold = true;
        EM_ASM({ if (Module.fareLaneFirstFrame) Module.fareLaneFirstFrame(); });
    }
    double start = emscripten_get_now();
    bool go = frameStep();
    double ms = emscripten_get_now() - start;
    EM_ASM({ if (Module.fareLaneFrame) Module.fareLaneFrame($0); }, ms);
    if (!go) {
        emscripten_cancel_main_loop();
        EM_ASM({ if (Module.fareLaneEnded) Module.fareLaneEnded(); });
    }
}
}  // namespace

void WebPage::RunFrames(std::function<bool()> step) {
    frameStep = std::move(step);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    // 0: at the page's animation frames (the display's rate); true: main() stops here for good.
    emscripten_set_main_loop(Tick, 0, 1);
}

void WebPage::Watch(Trace& trace) {
    trace.AddListener([](const std::string& kind, const nlohmann::json& line) {
        if (kind == "text" || kind == "car") return;
        std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        EM_ASM({ if (Module.fareLaneEvent) Module.fareLaneEvent(UTF8ToString($0)); }, text.c_str());
    });
}
