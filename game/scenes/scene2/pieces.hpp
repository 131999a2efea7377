// The pieces of scene 2: shared-target pieces that go into "ff3".
#pragma once

#include "game/interaction/shared_target_piece.hpp"

namespace game {

class s2_drag : public SharedTargetPiece {
public:
    static constexpr std::string_view type_name = "s2_drag";
    static void describe(engine::Reflect<s2_drag>& r) { describe_piece(r); }
    s2_drag() : SharedTargetPiece({"s2", "ff3"}) {}
};

class s22_drag : public SharedTargetPiece {
public:
    static constexpr std::string_view type_name = "s22_drag";
    static void describe(engine::Reflect<s22_drag>& r) { describe_piece(r); }
    s22_drag() : SharedTargetPiece({"s22", "ff3"}) {}
};

} // namespace game
