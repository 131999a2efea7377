// Layouts with a base: a layout that names another and lists only how it differs from it. The
// differences are applied to the base's JSON, and the one layout that results is read and checked
// as any other; each of its parts remembers the file and the JSON path it was written at, so a
// problem names the place to mend it.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace engine {

// Where the parts of a layout were written, by their JSON pointer in the layout as read.
class Origins {
  public:
    // Every part from one file, at the pointer it has.
    explicit Origins(std::string file);

    // The part at `pointer` (and all below it, unless noted deeper) comes from `file` at `at`.
    void note(const std::string& pointer, const std::string& file, const std::string& at);
    // "file: /pointer", or "file" for the top level; for a part from the base, "layout: base: /pointer".
    std::string where(const std::string& pointer) const;

  private:
    struct Place {
        std::string file, at;
    };
    std::string file_;
    std::map<std::string, Place, std::less<>> places_;
};

struct ResolvedLayout {
    nlohmann::json root;
    Origins origins;
};

// The layout itself when it names no base; otherwise its base, read from the layout's folder, with
// its differences applied. Throws LayoutError when the differences cannot be applied.
ResolvedLayout resolve_base(nlohmann::json root, const std::string& name);

} // namespace engine
