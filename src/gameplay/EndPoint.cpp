/*
 * Reacts only to objects tagged Obstacle or Obstacle_Inv; the car is destroyed even when no
 * SpawningPoint sits beside this component.
 */
#include "gameplay/EndPoint.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Collider2D.h"
#include "gameplay/SpawningPoint.h"

REGISTER_COMPONENT(EndPoint);

void EndPoint::OnTriggerEnter2D(Collider2D& other) {
    GameObject* car = other.gameObject();
    if (!car->CompareTag("Obstacle") && !car->CompareTag("Obstacle_Inv")) return;
    if (auto* spawner = GetComponent<SpawningPoint>()) spawner->InitObstacles();
    ::Destroy(car);
}
