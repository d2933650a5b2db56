/*
 * Maps a linear fraction through the chosen curve and direction, passes the result to DOExecute,
 * and reads both settings from content.
 */
#include "toolkit/Smooth.h"

#include "engine/content/FieldReader.h"
#include "toolkit/Easing.h"

void Smooth::DefaultAttributes() {
    inOutType = InOutType::Out;
    easingType = EasingType::Quadratic_3;
}

void Smooth::Execute(float _percent) {
    float e;
    switch (inOutType) {
        case InOutType::In:
            e = Easing::EaseIn(_percent, easingType);
            break;
        case InOutType::Out:
            // With the default Quadratic_3, 0.5 comes out as 0.75: -1 * (0.25 - 1).
            e = Easing::EaseOut(_percent, easingType);
            break;
        // InOut lands here, as would a number outside the enum, so e is set on every path.
        default:
            e = Easing::EaseInOut(_percent, easingType);
            break;
    }
    DOExecute(e);
}

void Smooth::Fields(FieldReader& r) {
    int inOut = static_cast<int>(inOutType);
    int easing = static_cast<int>(easingType);
    // The name lists follow the enums' numeric order: Linear_1 is 0 and Step_0 is 1, despite their
    // digits.
    r.Enum("inOutType", inOut, {"InOut", "Out", "In"});
    r.Enum("easingType", easing,
           {"Linear_1", "Step_0", "Sine_2", "Quadratic_3", "Cubic_4", "Quartic_5", "Quintic_6"});
    inOutType = static_cast<InOutType>(inOut);
    easingType = static_cast<EasingType>(easing);
}
