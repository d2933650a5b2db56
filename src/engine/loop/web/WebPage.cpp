#include "engine/loop/web/WebPage.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/DeferredAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Trace.h"
#include "engine/render/Viewport.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"

namespace {
std::function<bool()> frameStep;
Engine* frameEngine = nullptr;
bool firstFrameTold = false;
bool soundOpened = false;
// SDL's name of the renderer the game draws with: "opengles2" (WebGL) or "software".
std::string rendererName;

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
        EM_ASM({ if (Module.fareLaneFirstFrame) Module.fareLaneFirstFrame(UTF8ToString($0)); },
               rendererName.c_str());
    } else if (!soundOpened) {
        // The sound device, one frame after the first is up: the player sees the game first.
        soundOpened = true;
        if (auto* sound = dynamic_cast<DeferredAudioBackend*>(&AudioBackend::Get())) sound->Open();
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

// Asked by the page's script.
extern "C" {
// A stored integer (0 when the key is missing).
EMSCRIPTEN_KEEPALIVE int farelane_stored_int(const char* key) {
    return PlayerPrefs::GetInt(key);
}
// The centre of the UI element of that name in whole canvas units (720 x 1280, origin top
// left) as x * 4096 + y; -1 when the screen shows no such element.
EMSCRIPTEN_KEEPALIVE int farelane_element_center(const char* name) {
    if (!frameEngine) return -1;
    GameObject* o = frameEngine->ui().FindElement(name);
    if (!o) return -1;
    Vec2 c = Viewport::CanvasToPicture(o->rectTransform()->WorldRect().center());
    return static_cast<int>(c.x + 0.5f) * 4096 + static_cast<int>(c.y + 0.5f);
}
}

void WebPage::RunFrames(Engine& engine, SDL_Renderer* renderer, std::function<bool()> step) {
    frameEngine = &engine;
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name) rendererName = info.name;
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
