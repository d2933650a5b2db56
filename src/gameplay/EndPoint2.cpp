/*
 * Reacts only to colliders tagged Car_Destroy and destroys their parent, since the tag sits on a
 * child and not on the car itself.
 */
#include "gameplay/EndPoint2.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Collider2D.h"
#include "gameplay/SpawningPoint2.h"

REGISTER_COMPONENT(EndPoint2);

void EndPoint2::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject()->CompareTag("Car_Destroy")) return;
    if (auto* spawner = GetComponent<SpawningPoint2>()) spawner->InitObstacles();
    if (Transform* car = other.gameObject()->transform().parent()) ::Destroy(car->gameObject());
}
