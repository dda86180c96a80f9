// The printed form of a number field and the decimal it shows.
#include "draft/printed_number.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "textio/chars.h"
#include "textio/numfield.h"

namespace draft {
namespace {

// 10 to the power n, as std::pow gives it: the common powers are worked out once.
double power_of_ten(int n) {
  constexpr int kTabled = 64;  // powers from 10^-kTabled to 10^kTabled
  static const std::array<double, 2 * kTabled + 1> kPowers = [] {
    std::array<double, 2 * kTabled + 1> powers{};
    for (int k = -kTabled; k <= kTabled; ++k) powers[static_cast<std::size_t>(k + kTabled)] = std::pow(10.0, k);
    return powers;
  }();
  if (n < -kTabled || n > kTabled) return std::pow(10.0, n);
  return kPowers[static_cast<std::size_t>(n + kTabled)];
}

// An exponent of more digits than this is not taken apart (see ShownDecimal).
constexpr int kExponentDigits = 4;

}  // namespace

PrintedForm printed_form(std::string_view number, ShownDecimal& shown) {
  constexpr std::size_t kNone = std::string_view::npos;
  PrintedForm form;
  shown = ShownDecimal{};
  std::size_t i = 0;
  const std::size_t n = number.size();
  if (i < n && textio::is_sign(number[i])) shown.negative = number[i++] == '-';
  // Where the first and the last nonzero digit stand, and the period.
  std::size_t first = kNone, last = 0, period = kNone;
  bool digit = false;
  for (; i < n; ++i) {
    const char c = number[i];
    if (textio::is_digit(c)) {
      digit = true;
      if (c != '0') {
        if (first == kNone) first = i;
        last = i;
      }
    } else if (c == '.' && period == kNone) {
      period = i;
    } else {
      break;  // the exponent letter, or the sign that starts an exponent
    }
  }
  const std::size_t end = i;
  const std::size_t point = period == kNone ? end : period;  // where the whole digits end
  form.decimals = period == kNone ? 0 : static_cast<int>(end - period - 1);
  if (first != kNone) form.digits = static_cast<int>(end - first) - (period != kNone && period > first ? 1 : 0);
  int exponent = 0;
  bool taken = digit;
  const bool has_exponent = i < n && number[i] != ',' && number[i] != '/' && number[i] != ')' && number[i] != '\t';
  if (has_exponent) {
    std::size_t e = i;
    if (!textio::is_sign(number[e])) {
      taken = taken && textio::numfield::is_exponent_letter(number[e]);
      ++e;  // the letter
    }
    const bool negative = e < n && number[e] == '-';
    if (e < n && textio::is_sign(number[e])) ++e;
    const std::size_t exponent_start = e;
    for (; e < n && textio::is_digit(number[e]) && exponent < 10000; ++e) exponent = exponent * 10 + (number[e] - '0');
    if (negative) exponent = -exponent;
    const std::size_t exponent_digits = e - exponent_start;
    taken = taken && exponent_digits > 0 && exponent_digits <= kExponentDigits &&
            (e == n || textio::numfield::is_terminator(number[e]));
  }
  form.exponent = has_exponent;
  form.whole_with_period = period != kNone && form.decimals == 0 && !has_exponent;
  form.step = power_of_ten(exponent - form.decimals);
  if (first != kNone) {
    shown.significant = number.substr(first, last - first + 1);
    shown.count = static_cast<int>(last - first + 1) - (period > first && period < last ? 1 : 0);
    const int last_power = last < point ? static_cast<int>(point - last - 1) : -static_cast<int>(last - point);
    shown.exponent = exponent + last_power;
  }
  shown.taken = taken && shown.count <= kShownDigits;
  if (!shown.taken) shown = ShownDecimal{};
  return form;
}

PrintedForm printed_form(std::string_view number) {
  ShownDecimal ignored;
  return printed_form(number, ignored);
}

ShownDecimal shown_decimal(std::string_view number) {
  ShownDecimal shown;
  printed_form(number, shown);
  return shown;
}

}  // namespace draft
