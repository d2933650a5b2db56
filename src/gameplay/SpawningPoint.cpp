/*
 * Picks at random which car template the stream sends next, and rejects at load a layout whose
 * cars could not be caught.
 */
#include "gameplay/SpawningPoint.h"

#include "engine/content/ContentError.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "gameplay/EndPoint.h"

REGISTER_COMPONENT(SpawningPoint);

void SpawningPoint::OnValidate(const ContentPlace& at) {
    // A stream that cannot send or catch its car stops after the first one without a word, so
    // the layout is checked when it is read.
    if (listObstacles.empty())
        throw ContentError(at.file, at.pointer + "/listObstacles", "at least one car template");
    // Each entry is checked, because PickTemplate can return any index; SpawningPoint2 sends only
    // entry 0 and checks only that one.
    for (size_t i = 0; i < listObstacles.size(); ++i) {
        const UnitDef* car = listObstacles[i];
        const std::string entry = at.pointer + "/listObstacles/" + std::to_string(i);
        if (!car) throw ContentError(at.file, entry, "a car template");
        // The tag has to be on the template's first root. A tag on a child, which is what
        // SpawningPoint2 looks for, does not count here.
        const ObjectDef& root = car->roots.front();
        if ((root.tag != "Obstacle" && root.tag != "Obstacle_Inv") || !HasCollider(root))
            throw ContentError(at.file, entry,
                               "a car with a collider, tagged \"Obstacle\" or \"Obstacle_Inv\" "
                               "(its EndPoint catches nothing else); \"" +
                                   car->name + "\" is not");
    }
    ValidateEnds(at, GetComponent<EndPoint>() != nullptr, "EndPoint");
}

void SpawningPoint::Awake() {
    instance = this;
}

size_t SpawningPoint::PickTemplate() {
    // The upper bound is exclusive: three templates give 0, 1 or 2. The list must not be empty,
    // which OnValidate ensures.
    return static_cast<size_t>(random_.Range(0, static_cast<int>(listObstacles.size())));
}
