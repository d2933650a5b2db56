/*
 * Publishes the level layout as the shared Level instance and loads its route and captions,
 * refusing content whose route cannot be driven.
 */
#include "gameplay/Level.h"

#include "engine/content/ContentError.h"
#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/paths/PathCreator.h"
#include "engine/render/Animator.h"

REGISTER_COMPONENT(Level);

void Level::Awake() {
    RegisterInstance();
}

void Level::Fields(FieldReader& r) {
    r.Field("pathCreator", pathCreator);
    r.Field("startTextAnm", startTextAnm);
    r.Field("finishTextAnm", finishTextAnm);
}

void Level::OnValidate(const ContentPlace& at) {
    // The car needs road under it at every step.
    const std::string route = at.pointer + "/pathCreator";
    if (pathCreator.empty()) throw ContentError(at.file, route, "a route of at least one path");
    // Written as !(length > 0) so that a NaN length is refused too; length <= 0 would let it
    // through.
    for (size_t i = 0; i < pathCreator.size(); ++i)
        if (!pathCreator[i] || !(pathCreator[i]->length() > 0))
            throw ContentError(at.file, route + "/" + std::to_string(i),
                               "a path of positive length");
}
