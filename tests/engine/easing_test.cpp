// The easing curves against the closed forms of the standard Penner curves, and the family's ends.
#include "engine/easing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using engine::Ease;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The published closed forms, in double, written from the formulas rather than from the code.
double out_bounce(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return n * (t - 1.5 / d) * (t - 1.5 / d) + 0.75;
    if (t < 2.5 / d) return n * (t - 2.25 / d) * (t - 2.25 / d) + 0.9375;
    return n * (t - 2.625 / d) * (t - 2.625 / d) + 0.984375;
}
double out_elastic(double t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    return std::pow(2, -10 * t) * std::sin((10 * t - 0.75) * (2 * kPi / 3)) + 1;
}

double in_out_back(double t) {
    const double c = 1.70158 * 1.525;
    return t < 0.5 ? std::pow(2 * t, 2) * ((c + 1) * 2 * t - c) / 2
                   : (std::pow(2 * t - 2, 2) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
}
double in_out_elastic(double t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    const double s = std::sin((20 * t - 11.125) * (2 * kPi / 4.5));
    return t < 0.5 ? -(std::pow(2, 20 * t - 10) * s) / 2 : std::pow(2, -20 * t + 10) * s / 2 + 1;
}

struct Curve {
    const char* name;
    Ease ease;
    std::function<double(double)> closed_form;
};

TEST(Easing, NamedCurvesMatchTheirClosedForms) {
    const std::vector<Curve> curves = {
        {"linear", Ease::Linear, [](double t) { return t; }},
        {"out sine", Ease::OutSine, [](double t) { return std::sin(t * kPi / 2); }},
        {"out bounce", Ease::OutBounce, out_bounce},
        {"out elastic", Ease::OutElastic, out_elastic},
        {"in-out back", Ease::InOutBack, in_out_back},
        {"in-out elastic", Ease::InOutElastic, in_out_elastic},
    };
    // Points inside each of out bounce's four arcs and on both sides of elastic's overshoot.
    const double points[] = {0.05, 0.1, 0.2, 0.3, 0.45, 0.5, 0.6, 0.75, 0.8, 0.9, 0.95, 0.99};
    for (const Curve& c : curves)
        for (double t : points)
            EXPECT_NEAR(engine::ease(c.ease, static_cast<float>(t)), c.closed_form(t), 2e-6)
                << c.name << " at " << t;
    // A few values known by heart, so the closed forms above are checked too.
    EXPECT_FLOAT_EQ(engine::ease(Ease::OutBounce, 0.5f), 0.765625f);
    EXPECT_FLOAT_EQ(engine::ease(Ease::OutSine, 1.f / 3), 0.5f);
    EXPECT_NEAR(engine::ease(Ease::OutElastic, 0.1f), 1.25f, 1e-6); // 2^-1 * sin(pi/6) + 1
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto e = static_cast<Ease>(i);
        EXPECT_NEAR(engine::ease(e, 0.f), 0.f, 1e-6) << "curve " << i;
        EXPECT_NEAR(engine::ease(e, 1.f), 1.f, 1e-6) << "curve " << i;
    }
}

// An in-out curve runs its in curve over the first half and the mirrored out curve over the second:
// it is point-symmetric about the middle, where it passes through one half.
TEST(Easing, InOutCurvesAreSymmetricAboutTheMiddle) {
    for (Ease e :
         {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
          Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce}) {
        const int i = static_cast<int>(e);
        EXPECT_NEAR(engine::ease(e, 0.5f), 0.5f, 1e-6) << "curve " << i;
        for (float d : {0.05f, 0.125f, 0.3f, 0.45f})
            EXPECT_NEAR(engine::ease(e, 0.5f - d) + engine::ease(e, 0.5f + d), 1.f, 2e-6)
                << "curve " << i << " at " << d;
    }
}

} // namespace
