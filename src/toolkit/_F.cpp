/*
 * Turns floats into saturated ints or decimal places, wraps indices, cuts UTF-8 text and edits the
 * offsets of UI rectangles. The integer rounding functions work in double and end in ToInt, while
 * the decimal-place versions scale by a power of ten, round, and divide back. The text functions
 * count code points first and convert those counts into byte offsets before cutting. Apart from
 * the random draws and the locale lookup, results depend on the arguments and the objects they
 * point to.
 */
#include "toolkit/_F.h"

#include <climits>
#include <cmath>
#include <locale>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/platform/Trace.h"
#include "engine/ui/RectTransform.h"

namespace {

// Saturating conversion: a float past the int range must not be undefined behaviour.
int ToInt(double x) {
    // NaN fails both range checks below, so without this line it would reach the cast, which is
    // undefined for it.
    if (std::isnan(x)) return 0;
    if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(x);
}

// Banker's rounding. Worked in double so that x + 0.5 is exact: in float, 0.49999997 + 0.5
// already rounds up to 1 and would round the value up.
double RoundHalfEven(double x) {
    double whole;
    // The fraction keeps the sign of x: -2.5 splits into -2 and -0.5, which is why ties are tested
    // against both 0.5 and -0.5.
    double frac = std::modf(x, &whole);
    if (x >= 0 && frac != 0.5) return std::floor(x + 0.5);
    if (x < 0 && frac != -0.5) return std::ceil(x - 0.5);
    // Only ties get here. An odd whole part moves away from zero (3.5 to 4, -3.5 to -4), an even
    // one stays (2.5 to 2).
    if (std::fmod(whole, 2.0) != 0) return whole + (x >= 0 ? 1.0 : -1.0);
    return whole;
}

float PowerOfTen(int digits) {
    // Negative digits give a fraction: -2 yields about 0.01, so 1234 scales to about 12.34, floors
    // to 12 and divides back to about 1200.
    return std::pow(10.0f, static_cast<float>(digits));
}

bool IsContinuation(unsigned char c) {
    // UTF-8 bytes after the first of a character have the bit pattern 10xxxxxx.
    return (c & 0xC0) == 0x80;
}

size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

// Byte offset of the start of code point number `chars` (or the end of the text).
size_t ByteOffset(const std::string& s, size_t chars) {
    size_t i = 0;
    // Each pass steps over one lead byte and its continuation bytes. In "aéb" two characters end
    // at byte 3, because é takes two bytes.
    while (i < s.size() && chars > 0) {
        ++i;
        while (i < s.size() && IsContinuation(static_cast<unsigned char>(s[i]))) ++i;
        --chars;
    }
    return i;
}

size_t NonNegative(int v) {
    // A negative count cast directly would wrap to a huge size_t and select the whole text.
    return v < 0 ? 0 : static_cast<size_t>(v);
}

}  // namespace

float _F::Rand() {
    return Random::value();
}

bool _F::Rand(float _percent) {
    if (_percent > 1) Debug::Log("_percent > 1");
    // _percent is a fraction: 0.25 succeeds on about a quarter of draws. A value above 1 is logged
    // but still drawn.
    return Random::value() < _percent;
}

int _F::Rounddown(float num) {
    return ToInt(std::floor(static_cast<double>(num)));
}
int _F::Roundup(float num) {
    return ToInt(std::ceil(static_cast<double>(num)));
}
int _F::Round(float num) {
    return ToInt(RoundHalfEven(num));
}

float _F::Rounddown(float num, int num_digits) {
    float p = PowerOfTen(num_digits);
    return std::floor(num * p) / p;
}

float _F::Roundup(float num, int num_digits) {
    float p = PowerOfTen(num_digits);
    // Ceiling moves towards positive infinity, so -1.25 at one digit becomes -1.2.
    return std::ceil(num * p) / p;
}

float _F::Round(float num, int num_digits) {
    float p = PowerOfTen(num_digits);
    // The tie is judged on the scaled value: 0.125 at two digits gives 12.5, then 12, then 0.12.
    return static_cast<float>(RoundHalfEven(num * p)) / p;
}

std::string _F::AddComma(int _num) {
    const auto& punct = std::use_facet<std::numpunct<char>>(std::locale());
    std::string grouping = punct.grouping();
    char sep = punct.thousands_sep();
    // The classic "C" locale groups nothing; the game then shows the invariant style.
    if (grouping.empty()) {
        grouping.push_back(3);
        sep = ',';
    }
    // Widened first because negating INT_MIN does not fit in an int.
    long long v = _num;
    bool negative = v < 0;
    std::string digits = std::to_string(negative ? -v : v);
    std::string out;
    size_t group = 0, inGroup = 0;
    // Digits are taken from the right, so 1234567 builds up as "765,432,1" and is reversed on
    // return.
    for (size_t i = digits.size(); i-- > 0;) {
        out.push_back(digits[i]);
        ++inGroup;
        unsigned char size = static_cast<unsigned char>(grouping[group]);
        // The i > 0 test prevents a separator before the leading digit, as in 123456.
        if (i > 0 && size > 0 && size != CHAR_MAX && inGroup == size) {
            out.push_back(sep);
            inGroup = 0;
            // The last group size repeats for all remaining digits.
            if (group + 1 < grouping.size()) ++group;
        }
    }
    if (negative) out.push_back('-');
    return {out.rbegin(), out.rend()};
}

Vec2 _F::ReverseVectorX(Vec2 v) {
    return {-v.x, v.y};
}

Vec2 _F::CalculatePerpendicularVector(Vec2 v, bool turnRight) {
    // Turning (1, 0) right gives (0, -1), left gives (0, 1); the length is kept.
    return turnRight ? Vec2{v.y, -v.x} : Vec2{-v.y, v.x};
}

Vec2 _F::CalculateVector(Vec3 current, Vec3 target) {
    return {target.x - current.x, target.y - current.y};
}

Vec2 _F::CalculateVector(float angleDegrees) {
    float r = angleDegrees * kDegToRad;
    return {std::cos(r), std::sin(r)};
}

Vec2 _F::CalculateVector(const Transform& t) {
    return CalculateVector(t.rotation());
}

Vec2 _F::GetRandomVector() {
    // The components are drawn independently, so the result is not a unit vector.
    return {Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
}

float _F::CalculateAngle(Vec2 direction) {
    return std::atan2(direction.y, direction.x) * kRadToDeg;
}

float _F::CalculateAngle(const Transform& t) {
    return t.rotation();
}

int _F::NextIndex(int index, int count) {
    if (index > count) {
        Debug::Log("NextIndex: index > count");
        return 0;
    }
    if (index == count) {
        Debug::Log("NextIndex: index == count");
        return 0;
    }
    if (index < 0) {
        Debug::Log("NextIndex: index < 0");
        return 0;
    }
    int next = index + 1;
    return next == count ? 0 : next;
}

int _F::PrevIndex(int index, int count) {
    if (index == 0) return count - 1;
    if (index > 0) return index - 1;
    if (index == count) Debug::Log("PrevIndex: index == count");
    if (index > count) Debug::Log("PrevIndex: index > count");
    Debug::Log("PrevIndex: index <= -1");
    return count - 1;
}

int _F::Index(int index, int count) {
    // No item to point at: 0 rather than a division by zero.
    if (count == 0) return 0;
    // % keeps the sign of index, so -1 of 3 gives -1, and adding count makes it 2.
    int r = index % count;
    if (r != 0 && ((r < 0) != (count < 0))) r += count;
    return r;
}

void _F::TwoBoolSwitcher(bool& a, bool& b, bool& last_is_a) {
    // Equal flags hand the turn over: with last_is_a true, a goes off, b goes on and last_is_a
    // becomes false.
    if (a == b) {
        a = !last_is_a;
        b = last_is_a;
        last_is_a = !last_is_a;
    } else if (a && !last_is_a) {
        last_is_a = true;
    }
}

std::string _F::ScenePath(const GameObject* object) {
    if (!object) return "";
    std::string path = object->name;
    for (const Transform* p = object->transform().parent(); p; p = p->parent())
        path = p->gameObject()->name + "/" + path;
    return path;
}

std::string _F::SiblingIndexString(const GameObject* object) {
    std::string indent;
    if (!object) return indent;
    for (const Transform* p = object->transform().parent(); p; p = p->parent()) indent += "----";
    return indent;
}

std::string _F::Left(const std::string& value, int maxLength) {
    if (value.empty() || CodePoints(value) <= NonNegative(maxLength)) return value;
    return value.substr(0, ByteOffset(value, NonNegative(maxLength)));
}

std::string _F::Mid(const std::string& value, int startNum, int maxLength) {
    if (value.empty() || CodePoints(value) <= NonNegative(maxLength)) return value;
    size_t from = ByteOffset(value, NonNegative(startNum));
    // The second offset is measured within the tail, hence the added from. A start past the end
    // leaves an empty tail.
    size_t to = from + ByteOffset(value.substr(from), NonNegative(maxLength));
    return value.substr(from, to - from);
}

void _F::Zero(RectTransform* rect) {
    if (!rect) return;
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
}

void _F::SetLeft(RectTransform* rect, float left) {
    if (rect) rect->SetOffsetMin({left, rect->offsetMin().y});
}

void _F::SetRight(RectTransform* rect, float right) {
    if (rect) rect->SetOffsetMax({-right, rect->offsetMax().y});
}

void _F::SetTop(RectTransform* rect, float top) {
    if (rect) rect->SetOffsetMax({rect->offsetMax().x, -top});
}

void _F::SetBottom(RectTransform* rect, float bottom) {
    if (rect) rect->SetOffsetMin({rect->offsetMin().x, bottom});
}
