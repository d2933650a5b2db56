#pragma once
#include <string>

#include "engine/core/Component.h"

class GameObject;
class Image;

// A car button of the garage: a tap on an owned car makes it the player's car. Each button
// re-applies the stored selection when the scene starts. Whether a car can be tapped at all is
// its button's interactable flag (owned cars only).
class ButtonChoosingCar : public Component {
  public:
    // The car's number: its picture in UIController::listCarsImg and the stored selection.
    int index = 0;

    static constexpr int kVibrateMs = 40;

    void SavingChoosingCar();
    void ButtonChoosing();

    void Start() override;
    void Fields(FieldReader& r) override;

    // A car button's frame (its own image) and car picture (its first child's image).
    static Image* Frame(GameObject* carButton);
    static Image* Picture(GameObject* carButton);
    // The car's number on a garage button, or -1 for an object that isn't one.
    static int IndexOf(GameObject* carButton);
    // The player's car on the map shows this picture.
    static void ShowOnPlayerCar(const std::string& sprite);
};
