#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "toolkit/Singleton.h"

class PathCreator;
class Animator;

// Sits on each level layout: the route the car drives and the start and finish captions.
class Level : public Component, public Singleton<Level> {
  public:
    // The route in driving order; after the last path the car goes on with the first.
    std::vector<Ref<PathCreator>> pathCreator;
    Ref<Animator> startTextAnm;
    Ref<Animator> finishTextAnm;

    void Awake() override;
    void Fields(FieldReader& r) override;
    void OnValidate(const ContentPlace& at) override;

  private:
};
