// The type registry: a layout name stands for one type and a method name for one method, so a
// second of either stops the start instead of quietly replacing the first.
#include "engine/component.hpp"
#include "engine/types.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace one {
// Differs from two::Twin in nothing but its namespace. typeid tells the two apart, while the
// layout name "twin" can lead to only one of them, which is the clash the first test needs.
struct Twin : Component {
    static constexpr std::string_view type_name = "twin";
};
} // namespace one

namespace two {
struct Twin : Component {
    static constexpr std::string_view type_name = "twin";
};
} // namespace two

namespace {

struct Plain : Component {
    static constexpr std::string_view type_name = "plain";
    static void describe(Reflect<Plain>& r) { r.method("go", &Plain::go).method("say", &Plain::say); }
    void go() {}
    void say(const std::string&) {}
};

// Which picks the second binding of "go": Doubled<0> repeats the name with another method that
// takes nothing, Doubled<1> with one that takes a string, so the clash is tried within one
// signature and across two.
template <int Which> struct Doubled : Component {
    static constexpr std::string_view type_name = "doubled";
    static void describe(Reflect<Doubled>& r) {
        r.method("go", &Doubled::go);
        if constexpr (Which == 0)
            r.method("go", &Doubled::stop);
        else
            r.method("go", &Doubled::say);
    }
    void go() {}
    void stop() {}
    void say(const std::string&) {}
};

// Starts from a fresh registry, so one refusal cannot colour the next. Gives the text of the
// logic_error, or no text when add goes through; an exception of another kind is not caught here.
std::string refusal(void (*add)(TypeRegistry&)) {
    TypeRegistry registry;
    try {
        add(registry);
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(TypeRegistry, ASecondTypeUnderATakenNameIsRefusedNamingBoth) {
    TypeRegistry registry;
    const TypeInfo& first = registry.add<one::Twin>();
    EXPECT_EQ(&registry.add<one::Twin>(), &first); // the same type again is nothing
    try {
        registry.add<two::Twin>();
        FAIL() << "registered";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "two component types are named \"twin\": one::Twin and two::Twin");
    }
    // The refused add must leave the registry as it was: the name still leads to the first type,
    // and the second is not known by its typeid.
    EXPECT_EQ(registry.find("twin"), &first);
    EXPECT_EQ(registry.find(typeid(two::Twin)), nullptr);
}

TEST(TypeRegistry, AMethodNameBoundTwiceOnOneTypeIsRefused) {
    EXPECT_EQ(refusal([](TypeRegistry& r) { r.add<Plain>(); }), "");
    for (const std::string& refused : {refusal([](TypeRegistry& r) { r.add<Doubled<0>>(); }),
                                       refusal([](TypeRegistry& r) { r.add<Doubled<1>>(); })}) {
        EXPECT_NE(refused.find("\"doubled\""), std::string::npos) << refused;
        EXPECT_NE(refused.find("Doubled<"), std::string::npos) << refused;
        EXPECT_NE(refused.find("binds the method name \"go\" twice"), std::string::npos) << refused;
    }
}
