/*
 * Alpha receives its colour by value, so the caller's own colour keeps its alpha.
 */
#include "toolkit/__Color.h"

Color __Color::AlphaZero(Color color) {
    return Alpha(color, 0);
}
Color __Color::AlphaHalf(Color color) {
    return Alpha(color, 0.5f);
}
Color __Color::AlphaMax(Color color) {
    return Alpha(color, 1);
}

Color __Color::Alpha(Color color, float alpha) {
    color.a = alpha;
    return color;
}
