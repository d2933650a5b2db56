/*
 * Gives the Singleton template its engine-dependent steps as plain functions on Component.
 */
#include "toolkit/Singleton.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Trace.h"

namespace singleton_detail {

bool IsLive(const Component* c) {
    // A component already marked for destruction counts as gone, so its replacement can register
    // without being treated as a second one.
    return c && !c->destroyRequested();
}

void LogSecondLive(std::type_index type, const char* outcome) {
    Debug::Log(ComponentRegistry::Get().NameOf(type) + ": a second live instance; " + outcome);
}

void SurviveLoads(Component& c) {
    DontDestroyOnLoad(c.gameObject());
}

void DestroyObject(Component& c) {
    ::Destroy(c.gameObject());
}

}  // namespace singleton_detail
