// Terminal colours by ANSI escape sequences, in the tones compilers use for their diagnostics.
#include "explain/style.h"

namespace explain {
namespace {

// An empty result means no escape: kPlain and values outside the enum end there, and paint tests
// for it.
std::string_view escape_of(Tone tone) {
  switch (tone) {
    case Tone::kLocation: return "\x1b[1m";
    case Tone::kError: return "\x1b[1;31m";
    case Tone::kWarning: return "\x1b[1;35m";
    case Tone::kNote: return "\x1b[1;36m";
    case Tone::kMarker: return "\x1b[1;32m";
    case Tone::kBold: return "\x1b[1m";
    case Tone::kPlain: break;
  }
  return {};
}

// Clears bold as well as colour, so painted text nested in other painted text ends the outer tone
// too.
constexpr std::string_view kReset = "\x1b[0m";

}  // namespace

std::string paint(const Style& style, Tone tone, std::string_view text) {
  const std::string_view escape = escape_of(tone);
  if (!style.colour || escape.empty() || text.empty()) return std::string(text);
  std::string painted;
  // "error" as kError takes 7 + 5 + 4 = 16 bytes.
  painted.reserve(escape.size() + text.size() + kReset.size());
  painted.append(escape).append(text).append(kReset);
  return painted;
}

}  // namespace explain
