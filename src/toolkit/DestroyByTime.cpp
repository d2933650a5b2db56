/*
 * Passes the owning object, not just this component, to a delayed Destroy from Start, with the
 * delay loaded from content.
 */
#include "toolkit/DestroyByTime.h"

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"

REGISTER_COMPONENT(DestroyByTime);

void DestroyByTime::Start() {
    Destroy(gameObject(), time);
}

void DestroyByTime::Fields(FieldReader& r) {
    r.Field("time", time);
}
