// The pieces of scene 5 and the finale: "t1" to "t3" go into "fff" and keep their held order;
// "t4" and the bag go onto their outlines without sparkle, the bag into the character's arms.
#pragma once

#include "game/interaction/outline_piece.hpp"
#include "game/interaction/shared_target_piece.hpp"

namespace game {

class ChestPiece : public SharedTargetPiece {
public:
    using SharedTargetPiece::SharedTargetPiece;

protected:
    // It stays drawn above the chest at the held order.
    void after_match(engine::Object& piece) override {
        piece.transform().set_parent(&find(row().placed_under).transform());
    }
};

class s5_drag : public ChestPiece {
public:
    static constexpr std::string_view type_name = "s5_drag";
    static void describe(engine::Reflect<s5_drag>& r) { describe_piece(r); }
    s5_drag() : ChestPiece({"s5", "fff"}) {}
};

class s55_drag : public ChestPiece {
public:
    static constexpr std::string_view type_name = "s55_drag";
    static void describe(engine::Reflect<s55_drag>& r) { describe_piece(r); }
    s55_drag() : ChestPiece({"s55", "fff"}) {}
};

// The bag is carried off by the character; "t4" stays where it was placed.
class CarriedPiece : public OutlinePiece {
public:
    using OutlinePiece::OutlinePiece;

protected:
    const char* placed_under(const engine::Object& piece) const override {
        return piece.name() == "bg" ? "chr" : nullptr;
    }
    int order_after_match(const engine::Object& piece) const override { return piece.name() == "bg" ? 6 : 0; }
};

class s5_drag2 : public CarriedPiece {
public:
    static constexpr std::string_view type_name = "s5_drag2";
    static void describe(engine::Reflect<s5_drag2>& r) { describe_piece(r); }
    s5_drag2() : CarriedPiece({"s5", false, nullptr, 0}) {}
};

class s55_drag2 : public CarriedPiece {
public:
    static constexpr std::string_view type_name = "s55_drag2";
    static void describe(engine::Reflect<s55_drag2>& r) { describe_piece(r); }
    s55_drag2() : CarriedPiece({"s55", false, nullptr, 0}) {}
};

} // namespace game
