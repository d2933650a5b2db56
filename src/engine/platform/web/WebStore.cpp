#include "engine/platform/web/WebStore.h"

#include <emscripten.h>

std::string WebStore::Path() {
    // The folder web/store.js mounts.
    return "/farelane/prefs.db";
}

void WebStore::Committed() {
    EM_ASM({ if (Module.fareLaneStore) Module.fareLaneStore.committed(); });
}
