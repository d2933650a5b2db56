/*
 * Holds the steps that the pickup and drop-off stations share: the load check of their figures,
 * the arrival and leaving tests, and stopping the car. CarArrives and CarLeaves work as a pair on
 * a flag that each station owns, so one visit counts as one arrival.
 */
#include "gameplay/StationSteps.h"

#include "engine/content/ContentError.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/GameController.h"
#include "gameplay/GameData.h"
#include "gameplay/PlayerMove.h"
#include "services/Vibration.h"
#include "toolkit/AudioController.h"

namespace StationSteps {

void CheckPassengerFigures(const std::vector<Template>& listPassengers, size_t count,
                           const std::string& file, const std::string& pointer) {
    // The count is a minimum. Extra figures are allowed, but the loop below requires them to be
    // set too.
    if (listPassengers.size() < count)
        throw ContentError(file, pointer + "/listPassengers",
                           std::to_string(count) + " passenger figures");
    for (size_t i = 0; i < listPassengers.size(); ++i)
        if (!listPassengers[i])
            throw ContentError(file, pointer + "/listPassengers/" + std::to_string(i),
                               "a passenger figure");
}

bool CarArrives(Collider2D& other, bool& carInside) {
    if (!other.gameObject()->CompareTag("Player")) return false;
    const bool inside = carInside;
    // Set before the isEnded test, so a car that enters after the end still counts as inside.
    carInside = true;
    if (inside) return false;
    GameController* game = GameController::instance.get();
    return !(game && game->isEnded);
}

void CarLeaves(Collider2D& other, bool& carInside) {
    // An exit reported for a disabled collider keeps the flag set, so enabling it again inside the
    // area is not a new arrival.
    if (other.gameObject()->CompareTag("Player") && other.isActiveAndEnabled()) carInside = false;
}

void StopCar() {
    GameData* data = GameData::instance.get();
    // A stored 0 means vibration is on.
    if (data && data->GetVibrate() == 0) Vibration::Vibrate(40);
    if (PlayerMove::instance) PlayerMove::instance->realSpeed = 0;
}

void PlaySound(const char* name) {
    if (AudioController::instance) AudioController::instance->PlaySound(name);
}

SpriteRenderer* SpriteOf(GameObject* obj) {
    return obj ? obj->GetComponent<SpriteRenderer>() : nullptr;
}

}  // namespace StationSteps
