#pragma once
#include <string>
#include <vector>

#include "engine/content/ContentDb.h"

class GameObject;
class SpriteRenderer;

// The steps both kinds of stop share: the pickup and the drop-off station.
namespace StationSteps {
// Throws unless every figure number below count has a passenger figure in listPassengers.
void CheckPassengerFigures(const std::vector<Template>& listPassengers, size_t count,
                           const std::string& file, const std::string& pointer);
// The car arrives: the phone buzzes (unless turned off) and the car stands still.
void StopCar();
void PlaySound(const char* name);
// The sprite on obj, or null.
SpriteRenderer* SpriteOf(GameObject* obj);
}  // namespace StationSteps
