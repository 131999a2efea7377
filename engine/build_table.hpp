// BuildTable: which layout file each build index loads, read from {"scenes": ["menu.json", ...]},
// and the world's scene source made from it.
#pragma once

#include "engine/layout_error.hpp"
#include "engine/world.hpp"

#include <string>
#include <vector>

namespace engine {

class BuildTable {
  public:
    // Throws LayoutError when the file cannot be read or is not a table of file names.
    static BuildTable load(const std::string& path);

    // The layout file of the index, relative to the table's folder; throws LayoutError when the
    // table has no such index.
    const std::string& layout(int index) const;
    int size() const { return static_cast<int>(layouts_.size()); }
    const std::vector<std::string>& layouts() const { return layouts_; }
    const std::string& source() const { return source_; }

  private:
    std::string source_;
    std::vector<std::string> layouts_;
};

// Loads build index i from scenes_dir/table.layout(i), and tells the world the table's layouts
// (World::scene_names) for the hand-overs.
World::SceneSource scene_source(BuildTable table, std::string scenes_dir);
// The same with scenes_dir/build.json, read when the first scene is loaded (and kept).
World::SceneSource scene_source(std::string scenes_dir);

} // namespace engine
