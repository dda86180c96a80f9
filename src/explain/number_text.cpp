// Number texts by std::to_chars, which is exact: its shortest form reads back as the same double.
#include "explain/number_text.h"

#include <charconv>
#include <cmath>

namespace explain {

std::string shortest(double x) {
  if (x == 0) x = 0.0;  // a zero is written without its sign: rounding 0 gives -0
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

std::string approx(double x, int digits) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, digits);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

bool has_fraction(double x) { return std::isfinite(x) && x != std::trunc(x); }

}  // namespace explain
