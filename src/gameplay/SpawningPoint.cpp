#include "gameplay/SpawningPoint.h"

#include "engine/content/ContentError.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/core/Random.h"
#include "gameplay/EndPoint.h"

REGISTER_COMPONENT(SpawningPoint);

void SpawningPoint::OnValidate() {
    // A stream that cannot send or catch its car stops after the first one without a word, so
    // the layout is checked when it is read.
    if (listObstacles.empty())
        throw ContentError(file_, pointer_ + "/listObstacles", "at least one car template");
    for (size_t i = 0; i < listObstacles.size(); ++i) {
        const UnitDef* car = listObstacles[i];
        const std::string at = pointer_ + "/listObstacles/" + std::to_string(i);
        if (!car) throw ContentError(file_, at, "a car template");
        const ObjectDef& root = car->roots.front();
        if ((root.tag != "Obstacle" && root.tag != "Obstacle_Inv") || !HasCollider(root))
            throw ContentError(file_, at,
                               "a car with a collider, tagged \"Obstacle\" or \"Obstacle_Inv\" "
                               "(its EndPoint catches nothing else); \"" +
                                   car->name + "\" is not");
    }
    ValidateEnds(GetComponent<EndPoint>() != nullptr, "EndPoint");
}

void SpawningPoint::Awake() {
    instance = this;
}

size_t SpawningPoint::PickTemplate() const {
    return static_cast<size_t>(Random::Range(0, static_cast<int>(listObstacles.size())));
}
