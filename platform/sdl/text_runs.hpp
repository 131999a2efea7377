// Text in any of the game's scripts, drawn with SDL_ttf and shaped by HarfBuzz: a line is cut into
// runs of one face and one direction, and the runs are laid out in the order the eye reads them.
//
// Faces: the subset fonts of the build (fonts/faces.txt), one a script. A label is drawn with its
// language's face first and the others behind it, so that a letter its face lacks (the digits of
// an Arabic total, the address on a store card) comes from the next face that has it.
//
// Direction: letters of the right-to-left scripts (Arabic, Hebrew) run right to left, all other
// letters and the digits left to right; spaces and punctuation take the direction of the letters
// on both sides when they agree, else the paragraph's. In a right-to-left paragraph the runs are
// laid from the right. That is the part of the Unicode bidirectional algorithm the game's texts
// need: no embeddings, no mirrored brackets.
#pragma once

#include "engine/text.hpp"
#include "platform/sdl/debug_log.hpp"
#include "platform/sdl/sdl_ptr.hpp"

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sdl {

class Faces {
  public:
    // `folder` holds faces.txt, listing the face files in the order they are tried after a
    // label's own; `fallback` is a font file used alone when the folder has none.
    Faces(std::string folder, std::string fallback, LogFn log);

    // The faces to try for a language drawn in `face` (engine::Language::font): its own first.
    const std::vector<int>& chain(std::string_view face);
    TTF_Font* font(int face, int pixels);
    bool has(int face, char32_t c);
    std::size_t count() const { return files_.size(); }

  private:
    std::vector<std::string> files_, names_;
    LogFn log_;
    std::map<std::pair<int, int>, FontPtr> fonts_;
    std::vector<std::unordered_map<char32_t, bool>> covers_;
    std::map<std::string, std::vector<int>, std::less<>> chains_;
    std::vector<bool> failed_;
};

struct Run {
    int face = -1;
    bool rtl = false;
    std::string text;
};

// One line's runs, left to right as drawn.
std::vector<Run> line_runs(std::string_view line, const std::vector<int>& chain, bool rtl_paragraph,
                           Faces& faces);

// The width in pixels of one line drawn with letters `pixels` high, and from one line to the next.
int line_width(std::string_view line, std::string_view face, bool rtl, int pixels, Faces& faces);
int line_height(std::string_view face, int pixels, Faces& faces);

// A text drawn in `color` a line at a time, so that a label made ahead of need can take a frame a
// line or less: step() renders the next line's runs, surface() sets the lines down together.
class LineDrawing {
  public:
    LineDrawing(std::string text, std::string face, bool rtl, engine::TextAlign align, int pixels,
                SDL_Color color);
    // Renders the next line; true once every line is. With `letters_first`, the line's letters
    // new to this drawing are rendered first, a few a step, and the line once they all are.
    bool step(Faces& faces, bool letters_first);
    // The lines rendered, each aligned against the widest; null when nothing can be drawn.
    SurfacePtr surface() const;

  private:
    struct Piece {
        SurfacePtr surface;
        int ascent;
    };
    struct Line {
        std::vector<Piece> pieces;
        int width = 0, ascent = 0, descent = 0;
    };
    std::string text_, face_;
    bool rtl_;
    engine::TextAlign align_;
    int pixels_;
    SDL_Color color_;
    std::size_t next_ = 0; // where the next line starts; past the end once all are rendered
    std::vector<Line> lines_;
    // The next line cut into runs (when `cut_`), and the run and byte its letters have come to.
    bool cut_ = false;
    std::vector<Run> runs_;
    std::size_t run_ = 0, letter_ = 0;
    std::vector<std::pair<int, char32_t>> letters_; // rendered so far, by face
};

// The text drawn in `color`, each line aligned against the widest; null when nothing can be drawn.
SurfacePtr render_text(std::string_view text, std::string_view face, bool rtl, engine::TextAlign align,
                       int pixels, SDL_Color color, Faces& faces);

} // namespace sdl
