// The easing curves against the closed forms of the standard Penner curves, and the family's ends.
#include "engine/easing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using engine::Ease;

namespace {

// Checks engine::ease, which works in float, against formulas evaluated in double, then checks the
// two ends of each curve and the symmetry of the in-out ones. all_curves() pairs each Ease value
// with a name and a formula, and the first test requires the position in that list to equal the
// enumeration value. Ease::InOutBounce serves as the end of the enumeration in the size check and
// in the loop over the ends, so a curve added after it would go untested.
constexpr double kPi = 3.14159265358979323846;

// The published closed forms, in double, written from the formulas rather than from the code.
double out_bounce(double t) {
    // n is d squared, so the first arc reaches exactly 1 at t = 1/d. The later arcs are the same
    // parabola moved to their own low points. At t = 0.5 the second applies: (1.375 - 1.5)^2 +
    // 0.75 = 0.765625, the value the first test also states outright.
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return n * (t - 1.5 / d) * (t - 1.5 / d) + 0.75;
    if (t < 2.5 / d) return n * (t - 2.25 / d) * (t - 2.25 / d) + 0.9375;
    return n * (t - 2.625 / d) * (t - 2.625 / d) + 0.984375;
}
double out_elastic(double t) {
    // The ends are pinned because the decaying sine does not land on them: at t = 1 the formula
    // gives 1 + 2^-10 * 0.5, about 1.00049.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    return std::pow(2, -10 * t) * std::sin((10 * t - 0.75) * (2 * kPi / 3)) + 1;
}
// Equal to 1 - out_elastic(1 - t), written out on its own.
double in_elastic(double t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    return -std::pow(2, 10 * t - 10) * std::sin((10 * t - 10.75) * (2 * kPi / 3));
}

double in_out_back(double t) {
    // The enlarged overshoot makes the curve leave the 0 to 1 range: at t = 0.25 it is about
    // -0.0997. Both branches give 0.5 at the middle.
    const double c = 1.70158 * 1.525;
    return t < 0.5 ? std::pow(2 * t, 2) * ((c + 1) * 2 * t - c) / 2
                   : (std::pow(2 * t - 2, 2) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
}
double in_out_elastic(double t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    // At t = 0.5 the angle is -pi/2 and s is -1, so the second branch yields -1/2 + 1 = 0.5 and
    // the halves join.
    const double s = std::sin((20 * t - 11.125) * (2 * kPi / 4.5));
    return t < 0.5 ? -(std::pow(2, 20 * t - 10) * s) / 2 : std::pow(2, -20 * t + 10) * s / 2 + 1;
}

// The name only labels failures. closed_form is a std::function because some entries are plain
// functions and others are lambdas that carry constants.
struct Curve {
    Ease ease;
    const char* name;
    std::function<double(double)> closed_form;
};

// Every curve of the family, in the order of the enumeration.
std::vector<Curve> all_curves() {
    // Captured by copy in the back curves, so the lambdas stay valid after this function returns.
    // c3 - c1 = 1 is what brings "in back" to 1 at its end.
    const double c1 = 1.70158, c3 = c1 + 1;
    return {
        {Ease::Linear, "linear", [](double t) { return t; }},
        {Ease::InSine, "in sine", [](double t) { return 1 - std::cos(t * kPi / 2); }},
        {Ease::OutSine, "out sine", [](double t) { return std::sin(t * kPi / 2); }},
        {Ease::InOutSine, "in-out sine", [](double t) { return -(std::cos(kPi * t) - 1) / 2; }},
        {Ease::InQuad, "in quad", [](double t) { return t * t; }},
        {Ease::OutQuad, "out quad", [](double t) { return 1 - (1 - t) * (1 - t); }},
        {Ease::InOutQuad, "in-out quad",
         [](double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }},
        {Ease::InCubic, "in cubic", [](double t) { return t * t * t; }},
        {Ease::OutCubic, "out cubic", [](double t) { return 1 - std::pow(1 - t, 3); }},
        {Ease::InOutCubic, "in-out cubic",
         [](double t) { return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; }},
        {Ease::InQuart, "in quart", [](double t) { return std::pow(t, 4); }},
        {Ease::OutQuart, "out quart", [](double t) { return 1 - std::pow(1 - t, 4); }},
        {Ease::InOutQuart, "in-out quart",
         [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2; }},
        {Ease::InQuint, "in quint", [](double t) { return std::pow(t, 5); }},
        {Ease::OutQuint, "out quint", [](double t) { return 1 - std::pow(1 - t, 5); }},
        {Ease::InOutQuint, "in-out quint",
         [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2; }},
        {Ease::InExpo, "in expo", [](double t) { return t == 0 ? 0 : std::pow(2, 10 * t - 10); }},
        {Ease::OutExpo, "out expo", [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
        {Ease::InOutExpo, "in-out expo",
         [](double t) {
             // Without the first two cases the ends would miss by 2^-10 / 2, about 0.0005.
             return t == 0    ? 0
                    : t == 1  ? 1
                    : t < 0.5 ? std::pow(2, 20 * t - 10) / 2
                              : (2 - std::pow(2, -20 * t + 10)) / 2;
         }},
        {Ease::InCirc, "in circ", [](double t) { return 1 - std::sqrt(1 - t * t); }},
        {Ease::OutCirc, "out circ", [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
        {Ease::InOutCirc, "in-out circ",
         [](double t) {
             // For t below 0.5, 4 * t * t stays below 1, so the root never gets a negative
             // argument.
             return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
         }},
        {Ease::InBack, "in back", [=](double t) { return c3 * t * t * t - c1 * t * t; }},
        {Ease::OutBack, "out back",
         [=](double t) { return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2); }},
        {Ease::InOutBack, "in-out back", in_out_back},
        {Ease::InElastic, "in elastic", in_elastic},
        {Ease::OutElastic, "out elastic", out_elastic},
        {Ease::InOutElastic, "in-out elastic", in_out_elastic},
        {Ease::InBounce, "in bounce", [](double t) { return 1 - out_bounce(1 - t); }},
        {Ease::OutBounce, "out bounce", out_bounce},
        {Ease::InOutBounce, "in-out bounce",
         [](double t) {
             // Each half is squeezed to half the time and height. At t = 0.25: (1 - 0.765625) / 2
             // = 0.1171875.
             return t < 0.5 ? (1 - out_bounce(1 - 2 * t)) / 2 : (1 + out_bounce(2 * t - 1)) / 2;
         }},
    };
}

// Every curve a layout or a script may name, used by the shipped scenes or not, against its
// published closed form.
TEST(Easing, EveryCurveMatchesItsClosedForm) {
    const std::vector<Curve> curves = all_curves();
    ASSERT_EQ(curves.size(), static_cast<std::size_t>(Ease::InOutBounce) + 1) << "a curve without its form";
    // Points inside each of out bounce's four arcs and on both sides of elastic's overshoot.
    const double points[] = {0.05, 0.1, 0.2, 0.3, 0.45, 0.5, 0.6, 0.75, 0.8, 0.9, 0.95, 0.99};
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const Curve& c = curves[i];
        // Together with the size check this proves that each value up to InOutBounce appears
        // exactly once.
        ASSERT_EQ(static_cast<std::size_t>(c.ease), i) << c.name << " is out of its place";
        // The engine gets t rounded to float while the formula gets the double, hence the small
        // allowance.
        for (double t : points)
            EXPECT_NEAR(engine::ease(c.ease, static_cast<float>(t)), c.closed_form(t), 2e-6)
                << c.name << " at " << t;
    }
    // A few values known by heart, so the closed forms above are checked too.
    EXPECT_FLOAT_EQ(engine::ease(Ease::OutBounce, 0.5f), 0.765625f);
    // sin(pi/6) = 0.5.
    EXPECT_FLOAT_EQ(engine::ease(Ease::OutSine, 1.f / 3), 0.5f);
    EXPECT_NEAR(engine::ease(Ease::OutElastic, 0.1f), 1.25f, 1e-6); // 2^-1 * sin(pi/6) + 1
    EXPECT_FLOAT_EQ(engine::ease(Ease::InOutCubic, 0.25f), 0.0625f);
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto e = static_cast<Ease>(i);
        // The tolerance is far below the 2^-10 or so by which an unpinned expo or elastic curve
        // would miss its end.
        EXPECT_NEAR(engine::ease(e, 0.f), 0.f, 1e-6) << "curve " << i;
        EXPECT_NEAR(engine::ease(e, 1.f), 1.f, 1e-6) << "curve " << i;
    }
}

// An in-out curve runs its in curve over the first half and the mirrored out curve over the second:
// it is point-symmetric about the middle, where it passes through one half.
TEST(Easing, InOutCurvesAreSymmetricAboutTheMiddle) {
    // Listed by hand: a new in-out curve has to be added here too, as the size check does not
    // cover this list.
    for (Ease e :
         {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
          Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce}) {
        const int i = static_cast<int>(e);
        EXPECT_NEAR(engine::ease(e, 0.5f), 0.5f, 1e-6) << "curve " << i;
        // The allowance is twice that of the middle because the rounding of two results adds up.
        for (float d : {0.05f, 0.125f, 0.3f, 0.45f})
            EXPECT_NEAR(engine::ease(e, 0.5f - d) + engine::ease(e, 0.5f + d), 1.f, 2e-6)
                << "curve " << i << " at " << d;
    }
}

} // namespace
