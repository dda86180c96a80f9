// Colour for diagnostics: only on a terminal unless asked for, and never under NO_COLOR
// unless asked for.
#pragma once

#include <string>
#include <string_view>

#include "explain/options.h"

namespace explain {

enum class Tone : uint8_t { kPlain, kLocation, kError, kWarning, kNote, kMarker, kBold };

struct Style {
  bool colour = false;
};

// Whether to colour: `is_terminal` tells whether the output is a terminal, `no_color` is the
// value of NO_COLOR (null when unset).
bool decide_colour(ColorMode mode, bool is_terminal, const char* no_color);

// The text in the tone's colour, or unchanged without colour.
std::string paint(const Style& style, Tone tone, std::string_view text);

}  // namespace explain
