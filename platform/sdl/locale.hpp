// The languages the system asks for, most wanted first: on the desktop the locale of messages
// (LC_ALL, else LC_MESSAGES, else LANG, as the C library reads them), in a browser the page's
// navigator.languages.
#pragma once

#include <string>
#include <vector>

namespace sdl {

std::vector<std::string> system_languages();

} // namespace sdl
