// OutlinePiece: a piece with its own place, the outline named after it with "a" appended. While
// held the outline shows faintly; on a match the outline shows fully and the piece disappears, so
// the picture shows the piece completed in its place. The piece keeps the point it was grabbed by.
#pragma once

#include "game/interaction/piece.hpp"

namespace game {

// What a scene sets for its outline pieces: who they report to and how a match looks.
struct OutlinePieceSetup {
    const char* controller;     // the object named like the scene ("s1")
    bool star_and_chime = true; // the sparkle and the chime on a match
    const char* placed_under;   // a matched piece becomes a child of this object; null: stays put
    int order_after_match = 0;
};

class OutlinePiece : public Piece {
  public:
    explicit OutlinePiece(OutlinePieceSetup setup) : setup_(setup) {}

    void on_pointer_down() override;
    void on_pointer_drag() override;

    // The proximity test of the piece `first` against its place `second`, and the match.
    void place_sprites(const std::string& first, const std::string& second);
    std::string place_name() const override { return outline_name(); }

  protected:
    void test_place() override { place_sprites(object().name(), outline_name()); }
    void let_go() override;
    // What the match leads to in the scene, after the piece's own work.
    virtual void matched(engine::Object& /*piece*/) {}
    virtual const char* placed_under(const engine::Object& /*piece*/) const { return setup_.placed_under; }
    virtual int order_after_match(const engine::Object& /*piece*/) const { return setup_.order_after_match; }
    const char* controller() const { return setup_.controller; }

  private:
    std::string outline_name() const { return object().name() + "a"; }
    OutlinePieceSetup setup_;
};

} // namespace game
