// Owning handles for the SDL objects we create, so every one is released exactly once.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>

#include <memory>

namespace sdl {

// Each SDL type has its own overload, so the pointer's static type picks the release call; a new
// handle type needs its overload here before Owned can use it.
struct SdlDeleter {
    void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
    void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
    void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
    void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
    void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
    void operator()(Mix_Chunk* p) const { Mix_FreeChunk(p); }
    void operator()(Mix_Music* p) const { Mix_FreeMusic(p); }
};

// Destroying a renderer in SDL 2 frees its textures too, so each TexturePtr must go before the
// RendererPtr it was made with.
template <class T> using Owned = std::unique_ptr<T, SdlDeleter>;

using WindowPtr = Owned<SDL_Window>;
using RendererPtr = Owned<SDL_Renderer>;
using TexturePtr = Owned<SDL_Texture>;
using SurfacePtr = Owned<SDL_Surface>;
using FontPtr = Owned<TTF_Font>;
using ChunkPtr = Owned<Mix_Chunk>;
using MusicPtr = Owned<Mix_Music>;

} // namespace sdl
