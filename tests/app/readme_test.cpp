// The README shows `storygame --help` as the program prints it: a change to either shows here.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::string output_of(const std::string& cmd) {
    std::string out;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> chunk;
    for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) > 0;)
        out.append(chunk.data(), n);
    return out;
}

// The fenced block that follows the line ending in `mark`, without its fences.
std::string block_after(const std::string& readme, const std::string& mark) {
    const std::size_t at = readme.find(mark + "\n");
    if (at == std::string::npos) return "no line " + mark;
    const std::size_t open = readme.find("```\n", at);
    const std::size_t close = readme.find("\n```\n", open);
    if (open == std::string::npos || close == std::string::npos) return "no block after " + mark;
    return readme.substr(open + 4, close + 1 - (open + 4));
}

} // namespace

TEST(Readme, ItsCopyOfTheHelpIsWhatTheProgramPrints) {
    std::ifstream in(STORYGAME_SOURCE_DIR "/README.md");
    const std::string readme{std::istreambuf_iterator<char>(in), {}};
    const std::string help = output_of("'" STORYGAME_BINARY "' --help");
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(block_after(readme, "`storygame --help`:"), help);
}
