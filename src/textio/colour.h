// Whether a companion program colours what it prints, decided the same way in each of them:
// --color=WHEN names the mode; "auto" colours only a terminal, and neither when NO_COLOR is set
// (non-empty) nor when TERM says the terminal is dumb. An explicit "always" or "never" wins.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace textio {

enum class ColorMode : uint8_t { kAuto, kAlways, kNever };

// The mode a --color=WHEN value names, with the synonyms GNU tools take; nothing for others.
inline std::optional<ColorMode> color_mode_named(std::string_view when) {
  if (when == "auto" || when == "tty" || when == "if-tty") return ColorMode::kAuto;
  if (when == "always" || when == "yes" || when == "force") return ColorMode::kAlways;
  if (when == "never" || when == "no" || when == "none") return ColorMode::kNever;
  return std::nullopt;
}

// `is_terminal`: whether the stream written is a terminal; `no_color` and `term`: the values of
// NO_COLOR and TERM, null when unset.
inline bool decide_colour(ColorMode mode, bool is_terminal, const char* no_color, const char* term) {
  switch (mode) {
    case ColorMode::kAlways: return true;
    case ColorMode::kNever: return false;
    case ColorMode::kAuto: break;
  }
  const bool no_color_set = no_color != nullptr && *no_color != '\0';
  const bool dumb = term != nullptr && std::string_view(term) == "dumb";
  return is_terminal && !no_color_set && !dumb;
}

}  // namespace textio
