// Labels taking their words from the language tables.
#include "engine/text.hpp"

#include "engine/world.hpp"

namespace engine {

void Text::set_key(std::string key_, std::string arg_) {
    key = std::move(key_);
    arg = std::move(arg_);
    refresh();
}

void Text::refresh() {
    if (!key.empty()) text = fill(world().texts().get(key), arg);
}

} // namespace engine
