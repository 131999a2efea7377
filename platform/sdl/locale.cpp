// Asking the system which language it speaks.
#include "platform/sdl/locale.hpp"

#include <algorithm>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sdl {

#ifdef __EMSCRIPTEN__
namespace {
// clang-format off
EM_JS(char*, page_languages, (), {
    var list = (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language];
    var v = list.join(" ");
    var size = lengthBytesUTF8(v) + 1;
    var out = _malloc(size);
    stringToUTF8(v, out, size);
    return out;
});
// clang-format on
} // namespace
#endif

std::vector<std::string> system_languages() {
    std::vector<std::string> out;
#ifdef __EMSCRIPTEN__
    char* joined = page_languages();
    const std::string all = joined ? joined : "";
    std::free(joined);
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = std::min(all.find(' ', at), all.size());
        if (end > at) out.push_back(all.substr(at, end - at));
        at = end + 1;
    }
#else
    // The first one set wins, as for the C library: LC_ALL over LC_MESSAGES over LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) {
            out.emplace_back(v);
            break;
        }
#endif
    return out;
}

} // namespace sdl
