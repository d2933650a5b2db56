#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"

class FieldReader;
class GameObject;

// A named set of objects of which the ones called by a given name are shown and the rest hidden.
// A plain record, embedded in a component that owns the objects.
class Group {
  public:
    std::vector<Ref<GameObject>> enemyImagesObjects;

    // Shows every object named exactly _name and hides the others; an unknown name hides all.
    void Show(const std::string& _name);
    void Fields(FieldReader& r);
};
