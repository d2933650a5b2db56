#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

class GameObject;
class RectTransform;
class Transform;

// Small static helpers shared by the game: callback types, random draws, rounding, indices,
// text and UI offsets.
class _F {
  public:
    // Callbacks: Void<> takes nothing, Void<int> one int, and so on.
    template <class... T>
    using Void = std::function<void(T...)>;

    // Random: a uniform float in [0, 1]; true with the given chance.
    static float Rand();
    static bool Rand(float _percent);

    // Rounding to integers: floor, ceiling, and half to even (2.5 -> 2, 3.5 -> 4). Results past
    // the int range saturate, NaN gives 0.
    static int Rounddown(float num);
    static int Roundup(float num);
    static int Round(float num);
    // The same at num_digits decimal places (negative: tens, hundreds...).
    static float Rounddown(float num, int num_digits);
    static float Roundup(float num, int num_digits);
    static float Round(float num, int num_digits);

    // The number with the current locale's group separators, no decimals (1,234,567 in the
    // default locale).
    static std::string AddComma(int _num);

    // 2D directions and angles (degrees, counter-clockwise).
    static Vec2 ReverseVectorX(Vec2 v);
    static Vec2 CalculatePerpendicularVector(Vec2 v, bool turnRight);
    static Vec2 CalculateVector(Vec3 current, Vec3 target);
    static Vec2 CalculateVector(float angleDegrees);
    static Vec2 CalculateVector(const Transform& t);
    static Vec2 GetRandomVector();
    static float CalculateAngle(Vec2 direction);
    static float CalculateAngle(const Transform& t);

    // Indices over count items. Out-of-range input is logged and gives a safe index.
    static int NextIndex(int index, int count);
    static int PrevIndex(int index, int count);
    static int Index(int index, int count);
    static void TwoBoolSwitcher(bool& a, bool& b, bool& last_is_a);

    // Debug descriptions of objects.
    static std::string ScenePath(const GameObject* object);
    static std::string SiblingIndexString(const GameObject* object);

    // Text, counted in characters (UTF-8 code points), never splitting one.
    static std::string Left(const std::string& value, int maxLength);
    static std::string Mid(const std::string& value, int startNum, int maxLength);

    // Drops null entries (pointers, Ref<> handles of destroyed objects), keeping the order.
    template <class T>
    static void ClearNull(std::vector<T>& list) {
        std::erase_if(list, [](const T& e) { return !e; });
    }

    // UI offsets. Left and bottom are the lower-left offset; right and top are stored negated in
    // the upper-right offset, so positive values always move the edge inward.
    static void Zero(RectTransform* rect);
    static void SetLeft(RectTransform* rect, float left);
    static void SetRight(RectTransform* rect, float right);
    static void SetTop(RectTransform* rect, float top);
    static void SetBottom(RectTransform* rect, float bottom);
};
