// Checking asset files.
#include "platform/sdl/asset_check.hpp"

#include "engine/text_file.hpp"
#include "platform/sdl/sdl_ptr.hpp"
#include "platform/sdl/svg_frame.hpp"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>

#include <cctype>
#include <filesystem>
#include <optional>

namespace sdl {

namespace {
// A file larger than this is decoded from the disk as it is read, and never proven.
constexpr std::size_t kProvableBytes = 64u << 20;

bool is_svg(const std::string& path) {
    std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : path;
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".svg";
}
} // namespace

AssetCheck::AssetCheck(AssetDirs dirs, std::string proof_path)
    : dirs_(std::move(dirs)), proof_(std::move(proof_path)) {}

bool AssetCheck::open_mixer() {
    if (mixer_tried_) return mixer_;
    mixer_tried_ = true;
    // A hint rather than the environment: a driver the user chose for playing stays theirs.
    audio_was_up_ = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (!audio_was_up_) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    mixer_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
             Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 256) ==
                 0; // a short buffer: the silent driver sleeps a buffer at a time, and closing waits for it
    if (!audio_was_up_) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (mixer_ && !audio_was_up_) Mix_Init(MIX_INIT_OGG);
    return mixer_;
}

AssetCheck::~AssetCheck() {
    if (!mixer_tried_) return;
    if (mixer_) {
        Mix_CloseAudio();
        if (!audio_was_up_) Mix_Quit(); // the decoders stay for a mixer that was already playing
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string AssetCheck::problem(engine::AssetKind kind, const std::string& file) {
    auto [it, fresh] = known_.try_emplace({kind, file});
    if (!fresh) return it->second;
    const bool sound = kind == engine::AssetKind::Sound;
    const std::string& dir = sound ? dirs_.sound : dirs_.art;
    const std::string path = dir + "/" + file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return it->second = "no such file in " + dir;
    const std::optional<std::string> read = engine::read_text_file(path, kProvableBytes);
    if (!read) return it->second = "cannot read it";
    const bool provable = read->size() <= kProvableBytes;
    if (provable && proof_.holds(kind, file, *read)) return it->second = "";
    ++decoded_;
    const std::string* bytes = provable ? &*read : nullptr;
    it->second = sound ? decode_sound(path, bytes) : decode_art(path, bytes);
    SDL_ClearError();
    if (provable && it->second.empty()) proof_.add(kind, file, *read);
    return it->second;
}

namespace {
// The bytes as SDL reads them: those read already, or the file's as SDL reads it.
SDL_RWops* open(const std::string& path, const std::string* bytes) {
    return bytes ? SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()))
                 : SDL_RWFromFile(path.c_str(), "rb");
}
} // namespace

std::string AssetCheck::decode_art(const std::string& path, const std::string* bytes) const {
    const auto text = [&] { return engine::read_text_file(path, std::string::npos - 1).value_or(""); };
    if (is_svg(path) && !svg_has_picture(bytes ? *bytes : text()))
        return "not a picture SDL_image reads: no drawing in it";
    SDL_RWops* rw = open(path, bytes);
    if (!rw) return std::string("cannot open it: ") + SDL_GetError();
    // A drawing is read at a small size: the check is whether it parses, not how it looks.
    SurfacePtr s(is_svg(path) ? IMG_LoadSizedSVG_RW(rw, 16, 0) : IMG_Load_RW(rw, 0));
    SDL_RWclose(rw);
    if (!s || s->w <= 0 || s->h <= 0)
        return std::string("not a picture SDL_image reads") + (s ? "" : std::string(": ") + IMG_GetError());
    return "";
}

std::string AssetCheck::decode_sound(const std::string& path, const std::string* bytes) {
    if (!open_mixer()) return ""; // nothing to decode with; the game will play silent anyway
    SDL_RWops* rw = open(path, bytes);
    if (!rw) return std::string("cannot open it: ") + SDL_GetError();
    // Opened as music, which reads the header and leaves the decoding to playing: a minute of tune
    // would otherwise be decoded whole at every start.
    Mix_Music* music = Mix_LoadMUS_RW(rw, 0);
    const std::string why = music ? "" : std::string("not a sound SDL_mixer reads: ") + Mix_GetError();
    if (music) Mix_FreeMusic(music); // before the file it reads from goes
    SDL_RWclose(rw);
    return why;
}

} // namespace sdl
