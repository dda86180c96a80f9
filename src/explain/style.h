// Colour for diagnostics: decided as in every companion program (textio/colour.h), painted here.
#pragma once

#include <string>
#include <string_view>

#include "explain/options.h"

namespace explain {

enum class Tone : uint8_t { kPlain, kLocation, kError, kWarning, kNote, kMarker, kBold };

struct Style {
  bool colour = false;
};

using textio::decide_colour;

// The text in the tone's colour, or unchanged without colour.
std::string paint(const Style& style, Tone tone, std::string_view text);

}  // namespace explain
