/*
 * Eases progress by a switch that picks a formula for each curve. Most curves need just their "in"
 * form: the "out" form is that turned half a turn, and the "in-out" form joins two half-size
 * copies. Sine out, bounce out, and the in-out forms of back and elastic have formulas of their
 * own. Nothing here holds state or clamps progress in general, so keeping it within 0..1 is up to
 * the caller.
 */
#include "engine/easing.hpp"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

float out_bounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float in_out(float (*in)(float), float t) {
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float in_sine(float t) {
    return 1 - std::cos(t * kPi / 2);
}
float in_quad(float t) {
    return t * t;
}
float in_cubic(float t) {
    return t * t * t;
}
float in_quart(float t) {
    return t * t * t * t;
}
float in_quint(float t) {
    return t * t * t * t * t;
}
// The power alone would start at 2^-10, about 0.001, so the start is pinned to 0.
float in_expo(float t) {
    return t <= 0 ? 0 : std::pow(2.f, 10 * t - 10);
}
// Past 1 the root is of a negative number and the result is NaN.
float in_circ(float t) {
    return 1 - std::sqrt(1 - t * t);
}
// Dips below 0 before rising: 0.5 gives about -0.088.
float in_back(float t) {
    constexpr float c = 1.70158f;
    return (c + 1) * t * t * t - c * t * t;
}
float in_elastic(float t) {
    // The formula misses 0 slightly at the start, so both ends are pinned.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
}
float in_bounce(float t) {
    return 1 - out_bounce(1 - t);
}
// Penner's in-out back overshoots further and his in-out elastic swings slower than mirrored in
// curves would.
float in_out_back(float t) {
    // The halves meet at 0.5 whatever c is, since it cancels out there.
    constexpr float c = 1.70158f * 1.525f;
    const float u = 2 * t;
    if (t < 0.5f) return u * u * ((c + 1) * u - c) / 2;
    const float v = u - 2;
    return (v * v * ((c + 1) * v + c) + 2) / 2;
}
float in_out_elastic(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    const float s = std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f));
    return t < 0.5f ? -std::pow(2.f, 20 * t - 10) * s / 2 : std::pow(2.f, 10 - 20 * t) * s / 2 + 1;
}
// With in_quad, 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
float out_of(float (*in)(float), float t) {
    return 1 - in(1 - t);
}
} // namespace

float ease(Ease curve, float t) {
    switch (curve) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return in_sine(t);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return in_out(in_sine, t);
    case Ease::InQuad:
        return in_quad(t);
    case Ease::OutQuad:
        return out_of(in_quad, t);
    case Ease::InOutQuad:
        return in_out(in_quad, t);
    case Ease::InCubic:
        return in_cubic(t);
    case Ease::OutCubic:
        return out_of(in_cubic, t);
    case Ease::InOutCubic:
        return in_out(in_cubic, t);
    case Ease::InQuart:
        return in_quart(t);
    case Ease::OutQuart:
        return out_of(in_quart, t);
    case Ease::InOutQuart:
        return in_out(in_quart, t);
    case Ease::InQuint:
        return in_quint(t);
    case Ease::OutQuint:
        return out_of(in_quint, t);
    case Ease::InOutQuint:
        return in_out(in_quint, t);
    case Ease::InExpo:
        return in_expo(t);
    case Ease::OutExpo:
        return t >= 1 ? 1 : out_of(in_expo, t);
    case Ease::InOutExpo:
        return in_out(in_expo, t);
    case Ease::InCirc:
        return in_circ(t);
    case Ease::OutCirc:
        return out_of(in_circ, t);
    case Ease::InOutCirc:
        return in_out(in_circ, t);
    case Ease::InBack:
        return in_back(t);
    case Ease::OutBack:
        return out_of(in_back, t);
    case Ease::InOutBack:
        return in_out_back(t);
    case Ease::InElastic:
        return in_elastic(t);
    case Ease::OutElastic:
        return out_of(in_elastic, t);
    case Ease::InOutElastic:
        return in_out_elastic(t);
    case Ease::InBounce:
        return in_bounce(t);
    case Ease::OutBounce:
        return out_bounce(t);
    case Ease::InOutBounce:
        return in_out(in_bounce, t);
    }
    // A value that is no named curve eases linearly.
    return t;
}

} // namespace engine
