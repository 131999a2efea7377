// Cutting lines into runs of one face and one direction, and drawing them.
#include "platform/sdl/text_runs.hpp"

#include <algorithm>
#include <fstream>

namespace sdl {

namespace {
// Turns a UTF-8 string into surfaces by way of runs, pieces of a line that one font can shape in
// one go. line_runs() gives each letter a direction and a face, settles the neutral letters and
// joins neighbours that agree; measuring and drawing both start from it, so they cut a line alike.
// Faces is the shared state: it opens fonts lazily and remembers coverage, try orders and
// failures, and the fonts it hands out stay its own. LineDrawing keeps its place between calls, so
// step() is called until it returns true and surface() then stacks the finished lines.
enum class Dir { L, R, N };

// Decodes one UTF-8 letter at `at`, moving past it; a broken byte reads as U+FFFD.
char32_t next_letter(std::string_view s, std::size_t& at) {
    // `at` must lie inside `s`. The lead byte's high bits give the count of bytes that follow; a
    // stray continuation byte gets -1.
    const auto b = static_cast<unsigned char>(s[at]);
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= s.size()) {
        ++at;
        return 0xFFFD;
    }
    // The mask drops the length bits of the lead byte. For D7 90, `extra` is 1, D7 & 1F is 17, and
    // 17 shifted by six with 10 added gives U+05D0.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto cont = static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
        if ((cont & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read again as
            // a letter of its own.
            ++at;
            return 0xFFFD;
        }
        c = (c << 6) | (cont & 0x3F);
    }
    at += static_cast<std::size_t>(extra) + 1;
    return c;
}

Dir direction_of(char32_t c) {
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
        return Dir::R;
    if (c < 0x80) {
        const bool letter_or_digit =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        return letter_or_digit ? Dir::L : Dir::N;
    }
    // No-break spaces, Latin-1 punctuation and signs, the general punctuation block.
    if ((c >= 0xA0 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x206F)) return Dir::N;
    // U+FFFD lands here too, so a broken byte counts as a left-to-right letter.
    return Dir::L;
}

// HarfBuzz picks its shaper by the script: Arabic letters join only when told they are Arabic.
const char* script_of(char32_t c) {
    if (c >= 0x0600 && c <= 0x08FF) return "Arab";
    if (c >= 0x0590 && c <= 0x05FF) return "Hebr";
    if (c >= 0x0900 && c <= 0x097F) return "Deva";
    if (c >= 0x0400 && c <= 0x052F) return "Cyrl";
    if (c >= 0x3040 && c <= 0x30FF) return "Kana";
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x3130 && c <= 0x318F))
        return "Hang";
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF)) return "Hani";
    // Null means the letter does not settle the script, and run_script() looks on to the next one.
    return nullptr;
}

// The first letter with a script of its own decides for the whole run, so leading spaces or digits
// don't; a run without one is shaped as Latin.
const char* run_script(std::string_view run) {
    for (std::size_t at = 0; at < run.size();)
        if (const char* s = script_of(next_letter(run, at))) return s;
    return "Latn";
}

void append_letter(std::string& out, std::string_view s, std::size_t from, std::size_t to) {
    out.append(s.substr(from, to - from));
}
} // namespace

Faces::Faces(std::string folder, std::string fallback, LogFn log) : log_(std::move(log)) {
    std::ifstream list(folder + "/faces.txt");
    for (std::string file; std::getline(list, file);) {
        if (file.empty()) continue;
        files_.push_back(folder + "/" + file);
        // "abc.ttf" is known as "abc"; a name with no dot is kept whole.
        names_.push_back(file.substr(0, file.rfind('.')));
    }
    // A missing or empty list ends here as well, so there is at least one face and index 0 is
    // valid.
    if (files_.empty()) {
        files_.push_back(std::move(fallback));
        names_.emplace_back();
    }
    // A face is an index into `files_`, `names_`, `covers_` and `failed_` alike, so the four must
    // keep one length.
    covers_.resize(files_.size());
    failed_.resize(files_.size());
}

// Two passes put the matching faces first and leave the rest in list order: with names a, b, c,
// asking for b gives 1, 0, 2. An unknown name gives plain list order.
const std::vector<int>& Faces::chain(std::string_view face) {
    auto it = chains_.find(face);
    if (it != chains_.end()) return it->second;
    std::vector<int> order;
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == face) order.push_back(static_cast<int>(i));
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] != face) order.push_back(static_cast<int>(i));
    // Map nodes don't move, so a reference handed out earlier survives the adding of other chains.
    return chains_.emplace(std::string(face), std::move(order)).first->second;
}

TTF_Font* Faces::font(int face, int pixels) {
    // One failed opening bars the face at every size, so a bad file is logged once and not tried
    // again for each letter.
    if (failed_[static_cast<std::size_t>(face)]) return nullptr;
    FontPtr& f = fonts_[{face, pixels}];
    if (!f) {
        const std::string& path = files_[static_cast<std::size_t>(face)];
        f.reset(TTF_OpenFont(path.c_str(), pixels));
        if (!f) {
            failed_[static_cast<std::size_t>(face)] = true;
            log_("cannot open font " + path + ": " + TTF_GetError());
            return nullptr;
        }
    }
    return f.get();
}

bool Faces::has(int face, char32_t c) {
    auto& known = covers_[static_cast<std::size_t>(face)];
    if (auto it = known.find(c); it != known.end()) return it->second;
    // Coverage is the same at every size: any open size answers.
    TTF_Font* f = font(face, 16);
    // A face that cannot be opened covers nothing, and that answer is remembered too.
    return known[c] = f && TTF_GlyphIsProvided32(f, c);
}

std::vector<Run> line_runs(std::string_view line, const std::vector<int>& chain, bool rtl_paragraph,
                           Faces& faces) {
    // `from` and `to` bound the letter's bytes in the line, `to` excluded; a face of -1 is one not
    // chosen yet.
    struct Letter {
        std::size_t from, to;
        Dir dir;
        int face;
    };
    std::vector<Letter> letters;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t from = at;
        const char32_t c = next_letter(line, at);
        letters.push_back({from, at, direction_of(c), -1});
        // A space or a mark keeps to the face before it when that face has it, so runs stay whole.
        if (letters.size() > 1 && letters.back().dir == Dir::N) {
            const int before = letters[letters.size() - 2].face;
            if (before >= 0 && faces.has(before, c)) letters.back().face = before;
        }
        if (letters.back().face < 0)
            for (int f : chain)
                if (faces.has(f, c)) {
                    letters.back().face = f;
                    break;
                }
        // No face has the letter: it goes to the label's own face, so that each run carries a
        // usable index.
        if (letters.back().face < 0) letters.back().face = chain.empty() ? 0 : chain.front();
    }
    // Neutrals between letters of one direction take it; others the paragraph's.
    const Dir paragraph = rtl_paragraph ? Dir::R : Dir::L;
    for (std::size_t i = 0; i < letters.size();) {
        if (letters[i].dir != Dir::N) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < letters.size() && letters[j].dir == Dir::N) ++j;
        // The line's ends count as letters of the paragraph's direction. A space between a Hebrew
        // letter and "12" has R before and L after, so it takes the paragraph's.
        const Dir before = i == 0 ? paragraph : letters[i - 1].dir;
        const Dir after = j == letters.size() ? paragraph : letters[j].dir;
        for (std::size_t k = i; k < j; ++k) letters[k].dir = before == after ? before : paragraph;
        i = j;
    }
    std::vector<Run> runs;
    for (const Letter& l : letters) {
        const bool rtl = l.dir == Dir::R;
        if (runs.empty() || runs.back().face != l.face || runs.back().rtl != rtl)
            runs.push_back({l.face, rtl, {}});
        append_letter(runs.back().text, line, l.from, l.to);
    }
    // Only the order of the runs turns round; the bytes in each stay in reading order, as shaping
    // expects. A Hebrew word followed by "12" becomes "12", then the word.
    if (rtl_paragraph) std::reverse(runs.begin(), runs.end());
    return runs;
}

namespace {
// Letters rendered a step before a line is set down: the first rendering of a letter at a size
// (its outline loaded, hinted and filled) is most of what a line costs.
constexpr int kLettersAStep = 8;

// Tells HarfBuzz the run's direction and script, which pick its shaping.
TTF_Font* prepared(Faces& faces, const Run& run, int pixels) {
    // The font is shared by all runs of this face and size and keeps its last settings, so they
    // are set anew before each measuring or rendering.
    TTF_Font* f = faces.font(run.face, pixels);
    if (!f) return nullptr;
    TTF_SetFontDirection(f, run.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(f, run_script(run.text));
    return f;
}
} // namespace

int line_width(std::string_view line, std::string_view face, bool rtl, int pixels, Faces& faces) {
    int width = 0;
    for (const Run& run : line_runs(line, faces.chain(face), rtl, faces))
        if (TTF_Font* f = prepared(faces, run, pixels)) {
            int w = 0, h = 0;
            // A run that can't be measured adds nothing, as one that can't be rendered adds
            // nothing in step().
            if (TTF_SizeUTF8(f, run.text.c_str(), &w, &h) == 0) width += w;
        }
    return width;
}

int line_height(std::string_view face, int pixels, Faces& faces) {
    const std::vector<int>& chain = faces.chain(face);
    TTF_Font* f = chain.empty() ? nullptr : faces.font(chain.front(), pixels);
    // SDL_ttf's descent is negative below the baseline, so subtracting adds it: 30 and -8 make 38.
    // Only the first face counts here, while a drawn line grows to fit its tallest run.
    return f ? TTF_FontAscent(f) - TTF_FontDescent(f) : pixels;
}

LineDrawing::LineDrawing(std::string text, std::string face, bool rtl, engine::TextAlign align, int pixels,
                         SDL_Color color)
    : text_(std::move(text)), face_(std::move(face)), rtl_(rtl), align_(align), pixels_(pixels),
      color_(color) {}

bool LineDrawing::step(Faces& faces, bool letters_first) {
    const std::vector<int>& chain = faces.chain(face_);
    // Ends the drawing at once, and keeps chain.front() below from being reached with an empty
    // chain.
    if (chain.empty()) next_ = std::string::npos;
    // Equal to the size is not yet the end: "a\n" has size 2, and `next_` at 2 still owes an empty
    // second line. Empty text likewise makes one line.
    if (next_ > text_.size()) return true;
    const std::string_view text(text_);
    const std::size_t end = std::min(text.find('\n', next_), text.size());
    // A step may return in the middle of a line's letters, so the cut and the place in it are kept
    // until the line is set down.
    if (!cut_) {
        runs_ = line_runs(text.substr(next_, end - next_), chain, rtl_, faces);
        cut_ = true;
        run_ = 0;
        letter_ = 0;
    }
    // The line's letters new to this drawing go into the font's own cache of rendered letters,
    // a few a step; the line is then set down from there.
    for (int n = 0; letters_first && run_ < runs_.size();) {
        const Run& run = runs_[run_];
        if (letter_ >= run.text.size()) {
            ++run_;
            letter_ = 0;
            continue;
        }
        // Checked before the letter is read, so the next step resumes at it. With 20 new letters,
        // steps render 8, 8, then 4 and the line itself; letters met before don't count.
        if (n == kLettersAStep) return false;
        const char32_t c = next_letter(run.text, letter_);
        const std::pair<int, char32_t> key{run.face, c};
        if (std::find(letters_.begin(), letters_.end(), key) != letters_.end()) continue;
        letters_.push_back(key);
        // The surface is freed at once; what is wanted is the glyph left in the font's cache.
        if (TTF_Font* f = faces.font(run.face, pixels_)) SurfacePtr(TTF_RenderGlyph32_Blended(f, c, color_));
        ++n;
    }
    Line& line = lines_.emplace_back();
    for (const Run& run : runs_) {
        TTF_Font* f = prepared(faces, run, pixels_);
        if (!f) continue;
        SurfacePtr s(TTF_RenderUTF8_Blended(f, run.text.c_str(), color_));
        // Taken before the surface is checked, so a run that fails to render still gives the line
        // its height.
        line.ascent = std::max(line.ascent, TTF_FontAscent(f));
        line.descent = std::max(line.descent, -TTF_FontDescent(f));
        if (!s) continue;
        line.width += s->w;
        line.pieces.push_back({std::move(s), TTF_FontAscent(f)});
    }
    // An empty line, or one whose fonts did not open, takes the height of the label's own face, so
    // blank lines keep their space.
    if (line.ascent == 0)
        if (TTF_Font* f = faces.font(chain.front(), pixels_)) {
            line.ascent = TTF_FontAscent(f);
            line.descent = -TTF_FontDescent(f);
        }
    cut_ = false;
    // Steps over the newline; after the last line this is one past the size, which marks the end.
    next_ = end + 1;
    return next_ > text_.size();
}

SurfacePtr LineDrawing::surface() const {
    int width = 0, height = 0;
    for (const Line& l : lines_) {
        width = std::max(width, l.width);
        height += l.ascent + l.descent;
    }
    if (width == 0 || height == 0) return nullptr;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    // Clear pixels carry the text's colour, so edges smoothed by later scaling don't darken
    // towards black.
    SDL_FillRect(out.get(), nullptr, SDL_MapRGBA(out->format, color_.r, color_.g, color_.b, 0));
    int y = 0;
    for (const Line& l : lines_) {
        int x = align_ == engine::TextAlign::Left    ? 0
                : align_ == engine::TextAlign::Right ? width - l.width
                                                     : (width - l.width) / 2;
        for (const Piece& p : l.pieces) {
            // Copied, not blended: the runs sit side by side on a clear surface.
            SDL_SetSurfaceBlendMode(p.surface.get(), SDL_BLENDMODE_NONE);
            // Puts all runs on one baseline: in a line of ascent 30, a piece of ascent 24 starts 6
            // pixels lower.
            SDL_Rect at{x, y + l.ascent - p.ascent, p.surface->w, p.surface->h};
            SDL_BlitSurface(p.surface.get(), nullptr, out.get(), &at);
            x += p.surface->w;
        }
        y += l.ascent + l.descent;
    }
    return out;
}

SurfacePtr render_text(std::string_view text, std::string_view face, bool rtl, engine::TextAlign align,
                       int pixels, SDL_Color color, Faces& faces) {
    LineDrawing drawing{std::string(text), std::string(face), rtl, align, pixels, color};
    // Without `letters_first` each call finishes a whole line, so the loop runs once a line.
    while (!drawing.step(faces, false)) {
    }
    return drawing.surface();
}

} // namespace sdl
