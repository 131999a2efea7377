// Drag: a plain draggable that follows the finger, with no place, no snapping and no return.
#pragma once

#include "game/interaction/piece.hpp"

namespace game {

class Drag : public Piece {
  public:
    static constexpr std::string_view type_name = "Drag";
    static void describe(engine::Reflect<Drag>&) {}

    void start() override {}
    std::string place_name() const override { return {}; }
    void on_pointer_down() override {
        offset = transform().position() - pointer_world();
        ActionDownEvent.notify();
    }
    void on_pointer_drag() override {
        follow_pointer();
        ActionMoveEvent.notify();
    }
    void on_pointer_up() override { ActionUpEvent.notify(); }
    void on_pointer_cancel() override { ActionUpEvent.notify(); }
};

} // namespace game
