/*
 * Holds compile-time colour constants in red, green, blue, alpha order, with no state. The shades
 * are written out as numbers rather than computed, so changing a plain colour means changing its
 * light and dark neighbours by hand. A light channel is (c + 1) / 2 and a dark one c / 2, with
 * alpha kept at 1: carrot's green of 0.25 gives 0.625 and 0.125.
 */
#pragma once
#include "engine/core/MathTypes.h"

// The named palette. Each hue has a light shade (halfway to white), the plain colour and a dark
// shade (halfway to black).
class _Color {
  public:
    static constexpr Color black{0, 0, 0, 1};
    static constexpr Color clear{0, 0, 0, 0};
    static constexpr Color white{1, 1, 1, 1};
    // White with no opacity: blending from here to white changes alpha alone, while starting from
    // clear would also pass through greys.
    static constexpr Color alpha_zero{1, 1, 1, 0};

    static constexpr Color light_gray{0.75f, 0.75f, 0.75f, 1};
    // The second spelling copies the first, so the two cannot drift apart.
    static constexpr Color light_grey = light_gray;
    static constexpr Color gray{0.5f, 0.5f, 0.5f, 1};
    static constexpr Color grey = gray;
    static constexpr Color dark_gray{0.25f, 0.25f, 0.25f, 1};
    static constexpr Color dark_grey = dark_gray;

    static constexpr Color light_red{1, 0.5f, 0.5f, 1};
    static constexpr Color red{1, 0, 0, 1};
    static constexpr Color dark_red{0.5f, 0, 0, 1};

    static constexpr Color light_carrot{1, 0.625f, 0.5f, 1};
    static constexpr Color carrot{1, 0.25f, 0, 1};
    static constexpr Color dark_carrot{0.5f, 0.125f, 0, 1};

    static constexpr Color light_orange{1, 0.75f, 0.5f, 1};
    static constexpr Color orange{1, 0.5f, 0, 1};
    static constexpr Color dark_orange{0.5f, 0.25f, 0, 1};
    // Orange scaled by 0.375, which makes it darker than dark_orange at 0.5.
    static constexpr Color brown{0.375f, 0.1875f, 0, 1};

    static constexpr Color light_ease_yellow{1, 0.875f, 0.5f, 1};
    static constexpr Color ease_yellow{1, 0.75f, 0, 1};
    static constexpr Color dark_ease_yellow{0.5f, 0.375f, 0, 1};

    static constexpr Color light_yellow{1, 0.9607843f, 0.5078431f, 1};
    // Not the pure 1, 1, 0: green is slightly below full and blue slightly above zero, hence the
    // uneven fractions in both shades, such as 0.92156863 / 2 = 0.46078432.
    static constexpr Color yellow{1, 0.92156863f, 0.015686275f, 1};
    static constexpr Color dark_yellow{0.5f, 0.46078432f, 0.007843138f, 1};

    static constexpr Color light_banana_green{0.875f, 1, 0.5f, 1};
    static constexpr Color banana_green{0.75f, 1, 0, 1};
    static constexpr Color dark_banana_green{0.375f, 0.5f, 0, 1};

    static constexpr Color light_green{0.5f, 1, 0.5f, 1};
    static constexpr Color green{0, 1, 0, 1};
    static constexpr Color dark_green{0, 0.5f, 0, 1};
    // Already muted, with no channel at 0 or 1; it has a dark shade at half its values but no
    // light one.
    static constexpr Color pale_green{0.5f, 0.75f, 0.5f, 1};
    static constexpr Color dark_pale_green{0.25f, 0.375f, 0.25f, 1};

    static constexpr Color light_cyan{0.5f, 1, 1, 1};
    static constexpr Color cyan{0, 1, 1, 1};
    static constexpr Color dark_cyan{0, 0.5f, 0.5f, 1};

    static constexpr Color light_cloud_blue{0.5f, 0.875f, 1, 1};
    static constexpr Color cloud_blue{0, 0.75f, 1, 1};
    static constexpr Color dark_cloud_blue{0, 0.375f, 0.5f, 1};
    // One more step toward white from light_pale_blue: 0.5 becomes 0.75 and 0.75 becomes 0.875.
    static constexpr Color ice{0.75f, 0.875f, 1, 1};

    static constexpr Color light_pale_blue{0.5f, 0.75f, 1, 1};
    static constexpr Color pale_blue{0, 0.5f, 1, 1};
    static constexpr Color dark_pale_blue{0, 0.25f, 0.5f, 1};

    static constexpr Color light_blue{0.5f, 0.5f, 1, 1};
    static constexpr Color blue{0, 0, 1, 1};
    static constexpr Color dark_blue{0, 0, 0.5f, 1};

    static constexpr Color light_violet{0.625f, 0.5f, 1, 1};
    static constexpr Color violet{0.25f, 0, 1, 1};
    static constexpr Color dark_violet{0.125f, 0, 0.5f, 1};

    static constexpr Color light_purple{0.75f, 0.5f, 1, 1};
    static constexpr Color purple{0.5f, 0, 1, 1};
    static constexpr Color dark_purple{0.25f, 0, 0.5f, 1};

    static constexpr Color light_magenta{1, 0.5f, 1, 1};
    static constexpr Color magenta{1, 0, 1, 1};
    static constexpr Color dark_magenta{0.5f, 0, 0.5f, 1};

    static constexpr Color light_rose{1, 0.5f, 0.75f, 1};
    static constexpr Color rose{1, 0, 0.5f, 1};
    static constexpr Color dark_rose{0.5f, 0, 0.25f, 1};

    static constexpr Color light_pink{1, 0.875f, 0.9f, 1};
    // Green and blue differ slightly, so the shades do too: 0.875 and 0.9 when light, 0.375 and
    // 0.4 when dark.
    static constexpr Color pink{1, 0.75f, 0.8f, 1};
    static constexpr Color dark_pink{0.5f, 0.375f, 0.4f, 1};
};
