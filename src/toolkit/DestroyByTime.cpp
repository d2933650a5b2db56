#include "toolkit/DestroyByTime.h"

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/FieldReader.h"

REGISTER_COMPONENT(DestroyByTime);

void DestroyByTime::Start() {
    Destroy(gameObject(), time);
}

void DestroyByTime::Fields(FieldReader& r) {
    r.Field("time", time);
}
