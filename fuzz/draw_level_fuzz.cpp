// A fuzzed level drawn by the software renderer: the text is a level file (a template file of
// levels/, beside the shipped templates and sprites). If the content check passes it, its first
// template is built in a scene with a camera and a frame is drawn, as the game would; content
// the check lets through must draw without a crash whatever its sizes, turns and counts.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzContent.h"
#include "engine/content/ContentDb.h"
#include "engine/content/Instantiate.h"
#include "engine/loop/ContentCheck.h"
#include "engine/loop/Engine.h"
#include "engine/loop/RenderSystem.h"
#include "engine/platform/Trace.h"
#include "engine/render/Camera.h"

namespace {

const fuzzing::fs::path& Folder() {
    static const fuzzing::fs::path dir =
        fuzzing::ContentFolder("draw", {"templates", "sounds", "texts", "sprites"});
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Debug::SetEcho(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzzing::WriteFile(Folder(), "levels/level_fuzz.json", text);
    ContentDb db;
    if (!LoadAndCheckContent(db, Folder().string()).empty()) return 0;
    const UnitDef* level = nullptr;
    for (const auto& [name, unit] : db.templates())
        if (unit->file == "levels/level_fuzz.json") level = unit.get();
    if (!level) return 0;
    Engine engine;
    engine.SetVirtualClock(true);
    engine.SetContent(&db);
    GameObject* cam = engine.scene().CreateObject("Main Camera");
    cam->transform().localPosition = {0, 0, -10};
    cam->AddComponent<Camera>()->orthographicSize = 7;
    try {
        InstantiateUnit(engine.scene(), db, *level, nullptr, nullptr, nullptr, true);
        engine.Frame(1.0 / 60);
    } catch (const ContentError&) {
        return 0;  // refused at build time, with its message: not a crash
    }
    if (SDL_Surface* picture = RenderPicture(engine)) SDL_FreeSurface(picture);
    return 0;
}
