/*
 * Forwards colour constants from _Color under the same names, so code using this class needs no
 * second palette, and adds fixed colours of its own. A value edited in _Color carries over here on
 * the next build, while a constant renamed or removed there stops this header compiling. The alpha
 * helpers take any Color, from either class, and return a changed copy.
 */
#pragma once
#include "engine/core/MathTypes.h"
#include "toolkit/_Color.h"

// The palette of the menus and the garage: the same names and values as _Color, a few
// translucent whites, and helpers that swap a colour's alpha.
class __Color {
  public:
    // Each alias is a compile-time constant, so its counterpart in _Color must be one too. Change
    // a shared shade there rather than here, or the two palettes drift apart.
    static constexpr Color black = _Color::black;
    static constexpr Color clear = _Color::clear;
    static constexpr Color white = _Color::white;
    static constexpr Color alpha_zero = _Color::alpha_zero;
    static constexpr Color light_gray = _Color::light_gray;
    static constexpr Color light_grey = _Color::light_grey;
    static constexpr Color gray = _Color::gray;
    static constexpr Color grey = _Color::grey;
    static constexpr Color dark_gray = _Color::dark_gray;
    static constexpr Color dark_grey = _Color::dark_grey;
    static constexpr Color light_red = _Color::light_red;
    static constexpr Color red = _Color::red;
    static constexpr Color dark_red = _Color::dark_red;
    static constexpr Color light_carrot = _Color::light_carrot;
    static constexpr Color carrot = _Color::carrot;
    static constexpr Color dark_carrot = _Color::dark_carrot;
    static constexpr Color light_orange = _Color::light_orange;
    static constexpr Color orange = _Color::orange;
    static constexpr Color dark_orange = _Color::dark_orange;
    static constexpr Color brown = _Color::brown;
    static constexpr Color light_ease_yellow = _Color::light_ease_yellow;
    static constexpr Color ease_yellow = _Color::ease_yellow;
    static constexpr Color dark_ease_yellow = _Color::dark_ease_yellow;
    static constexpr Color light_yellow = _Color::light_yellow;
    static constexpr Color yellow = _Color::yellow;
    static constexpr Color dark_yellow = _Color::dark_yellow;
    static constexpr Color light_banana_green = _Color::light_banana_green;
    static constexpr Color banana_green = _Color::banana_green;
    static constexpr Color dark_banana_green = _Color::dark_banana_green;
    static constexpr Color light_green = _Color::light_green;
    static constexpr Color green = _Color::green;
    static constexpr Color dark_green = _Color::dark_green;
    static constexpr Color pale_green = _Color::pale_green;
    static constexpr Color dark_pale_green = _Color::dark_pale_green;
    static constexpr Color light_cyan = _Color::light_cyan;
    static constexpr Color cyan = _Color::cyan;
    static constexpr Color dark_cyan = _Color::dark_cyan;
    static constexpr Color light_cloud_blue = _Color::light_cloud_blue;
    static constexpr Color cloud_blue = _Color::cloud_blue;
    static constexpr Color dark_cloud_blue = _Color::dark_cloud_blue;
    static constexpr Color ice = _Color::ice;
    static constexpr Color light_pale_blue = _Color::light_pale_blue;
    static constexpr Color pale_blue = _Color::pale_blue;
    static constexpr Color dark_pale_blue = _Color::dark_pale_blue;
    static constexpr Color light_blue = _Color::light_blue;
    static constexpr Color blue = _Color::blue;
    static constexpr Color dark_blue = _Color::dark_blue;
    static constexpr Color light_violet = _Color::light_violet;
    static constexpr Color violet = _Color::violet;
    static constexpr Color dark_violet = _Color::dark_violet;
    static constexpr Color light_purple = _Color::light_purple;
    static constexpr Color purple = _Color::purple;
    static constexpr Color dark_purple = _Color::dark_purple;
    static constexpr Color light_magenta = _Color::light_magenta;
    static constexpr Color magenta = _Color::magenta;
    static constexpr Color dark_magenta = _Color::dark_magenta;
    static constexpr Color light_rose = _Color::light_rose;
    static constexpr Color rose = _Color::rose;
    static constexpr Color dark_rose = _Color::dark_rose;

    // The numbered whites lose a tenth of opacity per step, 0.9, 0.8, then 0.7, so a higher number
    // is more transparent. They are unrelated to AlphaMax, which sets alpha to 1.
    static constexpr Color alpha_max1{1, 1, 1, 0.9f};
    static constexpr Color alpha_max2{1, 1, 1, 0.8f};
    static constexpr Color alpha_max3{1, 1, 1, 0.7f};
    // White at half opacity; AlphaHalf(white) gives the same value at run time.
    static constexpr Color alpha_half{1, 1, 1, 0.5f};
    // Fully opaque, unlike the whites above: the channels are lowered to 0.9 instead of the alpha,
    // so nothing behind shows through.
    static constexpr Color dark_white{0.9f, 0.9f, 0.9f, 1};
    static constexpr Color beige{0.96f, 0.96f, 0.86f, 1};

    // The colour with its alpha replaced.
    static Color AlphaZero(Color color);
    // Sets alpha to 0.5 whatever it was and does not halve it: a colour at 0.2 becomes more
    // opaque.
    static Color AlphaHalf(Color color);
    // Sets alpha to 1, which also discards any translucency the colour already had.
    static Color AlphaMax(Color color);
    // Red, green and blue pass through untouched, and alpha is stored as given, with no clamping
    // to the 0 to 1 range.
    static Color Alpha(Color color, float alpha);
};
