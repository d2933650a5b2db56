/*
 * Joins the store's path and, after a commit, hands the bare file name to the page's script if its
 * store object exists.
 */
#include "engine/platform/web/WebStore.h"

#include <emscripten.h>

namespace {
// In the folder that web/store.js keeps.
constexpr const char* kFolder = "/farelane";
constexpr const char* kFile = "prefs.db";
}  // namespace

std::string WebStore::Path() {
    return std::string(kFolder) + "/" + kFile;
}

void WebStore::Committed() {
    EM_ASM({ if (Module.fareLaneStore) Module.fareLaneStore.committed(UTF8ToString($0)); }, kFile);
}
