// The pieces of scene 4: the items at the till go into "ff3" (shared target); the payment pieces
// go onto their outlines in the drawer.
#pragma once

#include "engine/sprite.hpp"
#include "game/interaction/outline_piece.hpp"
#include "game/interaction/shared_target_piece.hpp"

namespace game {

// A bagged item is drawn at this order inside the holder.
inline constexpr int kBaggedOrder = 5;

class ItemPiece : public SharedTargetPiece {
public:
    using SharedTargetPiece::SharedTargetPiece;

protected:
    void after_match(engine::Object& piece) override {
        piece.transform().set_parent(&find(row().placed_under).transform());
        piece.require<engine::Sprite>().order = kBaggedOrder;
    }
};

class s4_drag : public ItemPiece {
public:
    static constexpr std::string_view type_name = "s4_drag";
    static void describe(engine::Reflect<s4_drag>& r) { describe_piece(r); }
    s4_drag() : ItemPiece({"s4", "ff3"}) {}
};

class s44_drag : public ItemPiece {
public:
    static constexpr std::string_view type_name = "s44_drag";
    static void describe(engine::Reflect<s44_drag>& r) { describe_piece(r); }
    s44_drag() : ItemPiece({"s44", "ff3"}) {}
};

class s4_drag2 : public OutlinePiece {
public:
    static constexpr std::string_view type_name = "s4_drag2";
    static void describe(engine::Reflect<s4_drag2>& r) { describe_piece(r); }
    s4_drag2() : OutlinePiece({"s4", true, "draw", 0}) {}
};

class s44_drag2 : public OutlinePiece {
public:
    static constexpr std::string_view type_name = "s44_drag2";
    static void describe(engine::Reflect<s44_drag2>& r) { describe_piece(r); }
    s44_drag2() : OutlinePiece({"s44", true, "draw", 0}) {}
};

} // namespace game
