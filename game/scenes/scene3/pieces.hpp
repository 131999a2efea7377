// The pieces of scene 3: shared-target pieces that go into "ff3".
#pragma once

#include "game/interaction/shared_target_piece.hpp"

namespace game {

class s3_drag : public SharedTargetPiece {
public:
    static constexpr std::string_view type_name = "s3_drag";
    static void describe(engine::Reflect<s3_drag>& r) { describe_piece(r); }
    s3_drag() : SharedTargetPiece({"s3", "ff3"}) {}
};

class s33_drag : public SharedTargetPiece {
public:
    static constexpr std::string_view type_name = "s33_drag";
    static void describe(engine::Reflect<s33_drag>& r) { describe_piece(r); }
    s33_drag() : SharedTargetPiece({"s33", "ff3"}) {}
};

} // namespace game
