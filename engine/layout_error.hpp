// LayoutError: what is wrong with a layout or build table, one line per problem, each naming the
// file and the JSON path ("assets/scenes/menu.json: /objects/3/name: the name is empty").
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class LayoutError : public std::runtime_error {
  public:
    explicit LayoutError(std::vector<std::string> problems);
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    std::vector<std::string> problems_;
};

} // namespace engine
