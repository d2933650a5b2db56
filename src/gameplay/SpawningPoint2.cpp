#include "gameplay/SpawningPoint2.h"

#include "engine/content/ContentDb.h"
#include "engine/content/ContentError.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "gameplay/EndPoint2.h"

REGISTER_COMPONENT(SpawningPoint2);

void SpawningPoint2::OnValidate(const ContentPlace& at) {
    // A stream that cannot send or catch its car stops after the first one without a word, so
    // the layout is checked when it is read. Only the first template is ever sent.
    if (listObstacles.empty() || !listObstacles.front())
        throw ContentError(at.file, at.pointer + "/listObstacles", "at least one car template");
    const UnitDef* car = &ContentDb::Ready(*listObstacles.front());
    bool catchable = false;
    for (const ObjectDef& child : car->roots.front().children)
        catchable = catchable || (child.tag == "Car_Destroy" && HasCollider(child));
    if (!catchable)
        throw ContentError(at.file, at.pointer + "/listObstacles/0",
                           "a car with a child collider tagged \"Car_Destroy\" (its EndPoint2 "
                           "catches nothing else); \"" +
                               car->name + "\" has none");
    ValidateEnds(at, GetComponent<EndPoint2>() != nullptr, "EndPoint2");
}

void SpawningPoint2::Awake() {
    instance = this;
}
