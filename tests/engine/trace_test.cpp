// Trace lines: compact JSON, keys in the order given, numbers to six significant digits, any
// name made safe, and nothing at all when no one is listening.
#include "engine/trace.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Trace, LinesAreCompactOrderedJsonWithSixDigitNumbersAndSafeNames) {
    engine::Trace trace;
    double now = 0;
    trace.set_clock(&now);
    trace.event("scene").num("index", 3);
    trace.record(true);
    trace.event("scene").num("index", 3);
    now = 1.0 / 60;
    trace.event("tween").str("object", "chr").vec("to", {-3.72f, -1.27f, 0}).num("big", 86400);
    now = 12.5;
    trace.event("call").str("object", "a\"b\\c\nd\te\x01").flag("on", true).num("tiny", 5e-5);
    trace.event("name").str("object", "caf\xc3\xa9 \xff");
    const std::vector<std::string> expected = {
        R"({"t":0,"ev":"scene","index":3})",
        R"({"t":0.0166667,"ev":"tween","object":"chr","to":[-3.72,-1.27,0],"big":86400})",
        R"({"t":12.5,"ev":"call","object":"a\"b\\c\nd\te\u0001","on":true,"tiny":5e-05})",
        "{\"t\":12.5,\"ev\":\"name\",\"object\":\"caf\xc3\xa9 \xef\xbf\xbd\"}",
    };
    EXPECT_EQ(trace.lines(), expected) << "the line before recording began is not kept";
}

} // namespace
