// The numeric slots of fixed-layout lines: the integer slot of width w and the 17-column
// general real slot with 11 significant digits.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "textio/outline.h"

namespace textio {
namespace {

constexpr int kRealWidth = 17;     // columns of the general real slot
constexpr int kSignificant = 11;   // significant digits it shows
constexpr int kFixedWidth = 13;    // columns of the fixed-point form; 4 blanks follow it
constexpr std::string_view kFixedTail = "    ";

std::string asterisks(int width) { return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*'); }

// The number `body` (written without the "0" before the point of a number below 1) with its
// sign, right-aligned in `width` columns. The "0" of a number below 1 is written only when a
// column is left for it after the sign. Asterisks when the number does not fit.
std::string place(bool negative, bool below_one, std::string_view body, int width) {
  std::string number;
  if (negative) number += '-';
  if (below_one && static_cast<int>(number.size() + body.size()) + 1 <= width) number += '0';
  number += body;
  if (static_cast<int>(number.size()) > width) return asterisks(width);
  return std::string(static_cast<std::size_t>(width) - number.size(), ' ') + number;
}

// The exponent e of 0.ddddddddddd x 10^e: "E", sign, two digits for |e| <= 99; sign and three
// digits without the letter for 100 <= |e| <= 999. Empty when it cannot be written.
std::string exponent_text(int e) {
  const char sign = e < 0 ? '-' : '+';
  const int magnitude = e < 0 ? -e : e;
  std::string digits = std::to_string(magnitude);
  if (magnitude <= 99) {
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return std::string("E") + sign + digits;
  }
  if (magnitude <= 999) return sign + digits;
  return {};
}

}  // namespace

std::string int_slot(int32_t v, int w) {
  // Through 64 bits, so that -2147483648 has a magnitude.
  const int64_t wide = v;
  std::string text = std::to_string(wide < 0 ? -wide : wide);
  if (wide < 0) text.insert(0, 1, '-');
  if (w < 0) w = 0;
  if (static_cast<int>(text.size()) > w) return asterisks(w);
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// The digits come from std::to_chars in scientific form with 10 digits after the point: 11
// significant digits correctly rounded from the exact binary value of the double, so every
// finite double, subnormals and DBL_MAX included, prints right to its last digit. A value lying
// exactly halfway between two 11-digit results rounds to the one whose last digit is even
// (round-half-even on the exact value, which is what to_chars does): 100000000005 prints as
// 0.10000000000E+12, 100000000015 as 0.10000000002E+12, 12345678901.5 as 12345678902.
// The magnitude k comes from the rounded value, so a rounding that carries into a new digit
// (99999999999.6 -> 1.0000000000e+11) moves k up by one.
std::string real_slot(double x) {
  if (std::isnan(x) || std::isinf(x)) return asterisks(kRealWidth);  // never reaches the slot
  if (x == 0.0) {
    // Zero, and negative zero without its sign.
    return place(false, true, ".0000000000", kFixedWidth) + std::string(kFixedTail);
  }
  const bool negative = std::signbit(x);
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                    std::chars_format::scientific, kSignificant - 1);
  if (result.ec != std::errc{}) return asterisks(kRealWidth);
  // buffer holds "d.dddddddddde+XX" (or e-XXX): the 11 digits and the exponent of d.ddd.
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e_at = text.find('e');
  if (e_at != static_cast<std::size_t>(kSignificant) + 1) return asterisks(kRealWidth);
  std::string digits;
  digits += text[0];
  digits.append(text.substr(2, kSignificant - 1));
  const std::string_view exponent = text.substr(e_at + 1);
  int scientific_exponent = 0;
  const char* exp_begin = exponent.data() + (exponent.front() == '+' ? 1 : 0);
  std::from_chars(exp_begin, exponent.data() + exponent.size(), scientific_exponent);
  // 10^(k-1) <= rounded |x| < 10^k.
  const int k = scientific_exponent + 1;

  if (k >= 0 && k <= kSignificant) {
    // Fixed-point form: k integer digits, the point, 11 - k decimals.
    const auto whole = static_cast<std::size_t>(k);
    const std::string body = digits.substr(0, whole) + "." + digits.substr(whole);
    const std::string number = place(negative, k == 0, body, kFixedWidth);
    if (number.front() == '*') return asterisks(kRealWidth);
    return number + std::string(kFixedTail);
  }
  // Exponent form: 0.ddddddddddd and the exponent.
  const std::string exp_text = exponent_text(k);
  if (exp_text.empty()) return asterisks(kRealWidth);
  return place(negative, true, "." + digits + exp_text, kRealWidth);
}

}  // namespace textio
