#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "toolkit/Singleton.h"

class RectTransform;

// The master UI rectangle and the screens laid out around it: screens sit on a three-column
// grid and the one being looked at is brought to the origin.
class MasterCanvasInstance : public Component, public Singleton<MasterCanvasInstance> {
  public:
    // The toolkit's own name for `instance`.
    static inline Ref<MasterCanvasInstance>& _instance = instance;

    Ref<RectTransform> rect;
    float distanceWidth = 25.5f;
    float distanceHeight = 15;
    std::vector<Ref<RectTransform>> screens;
    Ref<RectTransform> currentTransform;
    // "auto" in content; the word is taken in C++.
    bool auto_ = false;

    static constexpr float kScreenZ = 90;

    // The live master canvas in the scene (null when there is none), and its rectangle.
    static MasterCanvasInstance* Instance();
    static RectTransform* Rect();

    // Screen i of `screens` to its grid cell: three columns, rows going down.
    void Reset();
    // Shifts every screen so that t lands on the origin.
    void TranslateAllScreens(RectTransform* t);
    void Center(RectTransform* t);
    // Centres t if it is one of the screens and not already the current one, and makes it fill
    // the canvas at scale 1.
    void AutoCenter(RectTransform* t);
    void ManualCenter(RectTransform* t);
    void SetAuto(bool b);

    void Awake() override;
    void Fields(FieldReader& r) override;
};
