// The include graph of the tree, read from the sources: headers include one another without a
// circle, the folders depend on one another without a circle (engine, each folder of game/ and of
// platform/, app), and no folder of game/ includes a header of game/ itself, which assembles the
// whole game above them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Graph = std::map<std::string, std::set<std::string>>;

// Every source file of the layers, by its path from the root, and the sources it includes.
Graph includes() {
    const fs::path root = STORYGAME_SOURCE_DIR;
    const std::regex line(R"re(^\s*#\s*include\s*"([^"]+)")re");
    Graph g;
    for (const char* top : {"engine", "game", "platform", "app"})
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = e.path().extension().string();
            if (ext != ".hpp" && ext != ".cpp") continue;
            const std::string file = fs::relative(e.path(), root).generic_string();
            auto& out = g[file];
            std::ifstream in(e.path());
            std::smatch m;
            for (std::string text; std::getline(in, text);)
                if (std::regex_search(text, m, line) && fs::exists(root / m[1].str())) out.insert(m[1].str());
        }
    return g;
}

// One circle of the graph as "a -> b -> a", or empty when there is none.
std::string a_circle(const Graph& g) {
    std::map<std::string, int> state; // 1: on the path, 2: done
    std::vector<std::string> path;
    std::string found;
    std::function<bool(const std::string&)> visit = [&](const std::string& v) {
        state[v] = 1;
        path.push_back(v);
        if (const auto it = g.find(v); it != g.end())
            for (const std::string& w : it->second) {
                if (state[w] == 1) {
                    auto from = std::find(path.begin(), path.end(), w);
                    for (; from != path.end(); ++from) found += *from + " -> ";
                    found += w;
                    return true;
                }
                if (state[w] == 0 && visit(w)) return true;
            }
        path.pop_back();
        state[v] = 2;
        return false;
    };
    for (const auto& [v, _] : g)
        if (state[v] == 0 && visit(v)) return found;
    return {};
}

std::string folder_of(const std::string& file) {
    return fs::path(file).parent_path().generic_string();
}

} // namespace

TEST(Layering, HeadersIncludeOneAnotherWithoutACircle) {
    Graph headers;
    for (const auto& [file, used] : includes())
        if (file.ends_with(".hpp"))
            for (const std::string& h : used) headers[file].insert(h);
    EXPECT_EQ(a_circle(headers), "");
}

TEST(Layering, FoldersDependOnOneAnotherWithoutACircle) {
    Graph folders;
    for (const auto& [file, used] : includes())
        for (const std::string& h : used)
            if (folder_of(h) != folder_of(file)) folders[folder_of(file)].insert(folder_of(h));
    EXPECT_EQ(a_circle(folders), "");
    EXPECT_TRUE(folders.count("game/shared")) << "the graph was read";
}

TEST(Layering, NoFolderOfTheGameIncludesTheGameAboveIt) {
    for (const auto& [file, used] : includes()) {
        if (!file.starts_with("game/") || folder_of(file) == "game") continue;
        for (const std::string& h : used) EXPECT_NE(folder_of(h), "game") << file << " includes " << h;
    }
}
