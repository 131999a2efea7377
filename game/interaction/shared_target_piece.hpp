// SharedTargetPiece: every piece of the scene goes to the one target "sami"; while a piece is held
// the hint "i1" lights up. The piece's origin sits exactly under the finger.
#pragma once

#include "game/interaction/piece.hpp"

namespace game {

struct SharedTargetSetup {
    const char* controller;   // the object named like the scene ("s2")
    const char* placed_under; // the holder a matched piece goes into ("ff3", "fff")
};

class SharedTargetPiece : public Piece {
  public:
    explicit SharedTargetPiece(SharedTargetSetup setup) : setup_(setup) {}

    void on_pointer_down() override;
    void on_pointer_drag() override;

    void place_sprites(const std::string& first, const std::string& second);
    std::string place_name() const override { return "sami"; }

  protected:
    void test_place() override { place_sprites(object().name(), "sami"); }
    void let_go() override;
    // The scene's part of a match, around the kind's own steps (remove, star, chime, colours).
    virtual void before_match(engine::Object& /*piece*/) {}
    // Right after the drag component is removed, before the star and the chime.
    virtual void after_removal(engine::Object& /*piece*/) {}
    // By default the piece goes into its holder keeping its rest sorting order.
    virtual void after_match(engine::Object& piece);
    const SharedTargetSetup& setup() const { return setup_; }
    // Puts the matched piece into its holder and slides it to `at` there (the holder's own
    // units) while it spins upright, replacing any rocking.
    void settle_into_holder(engine::Object& piece, engine::Vec2 at) const;

  private:
    SharedTargetSetup setup_;
};

} // namespace game
