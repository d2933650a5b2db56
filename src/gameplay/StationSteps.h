#pragma once
#include <string>
#include <vector>

#include "engine/content/ContentDb.h"

class Collider2D;
class GameObject;
class SpriteRenderer;

// The steps both kinds of stop share: the pickup and the drop-off station.
namespace StationSteps {
// Throws unless every figure number below count has a passenger figure in listPassengers.
void CheckPassengerFigures(const std::vector<Template>& listPassengers, size_t count,
                           const std::string& file, const std::string& pointer);
// Whether this entry into a station's area starts a stop: only the car's, only before the level
// has ended, and only when the car was not inside already. A crash switches the car's collider
// off where it stands and a continue on again at the same spot, which reads as a new entry: the
// stop it was in goes on, it does not start over.
bool CarArrives(Collider2D& other, bool& carInside);
// The car drove out of the area. A collider switched off (a crash) is not the car leaving.
void CarLeaves(Collider2D& other, bool& carInside);
// The car arrives: the phone buzzes (unless turned off) and the car stands still.
void StopCar();
void PlaySound(const char* name);
// The sprite on obj, or null.
SpriteRenderer* SpriteOf(GameObject* obj);
}  // namespace StationSteps
