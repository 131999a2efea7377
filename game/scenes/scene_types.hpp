// SceneTypes: how a scene folder makes its components (its script and its drag pieces) known to
// layouts from within the folder, with one of these at namespace scope in its register.cpp; the
// game runs them all in register_types(). The game is linked whole (an object library), so each
// folder's registration is in every program.
#pragma once

#include <vector>

namespace game {

class SceneTypes {
  public:
    using Register = void (*)();
    explicit SceneTypes(Register fn) { all().push_back(fn); }

    static void register_all() {
        for (Register fn : all()) fn();
    }

  private:
    static std::vector<Register>& all() {
        static std::vector<Register> fns;
        return fns;
    }
};

} // namespace game
