// Shortest texts for doubles, tidied for the instruction file and checked by reading back, or
// written from the digits a value was printed with where those are its shortest text.
#include "draft/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <array>
#include <bit>

#include "textio/numread.h"
#include "textio/powers.h"

namespace draft {
namespace {

// Room for any double that to_chars writes, tidied.
constexpr std::size_t kNumberRoom = 64;

// "1e+20" -> "1e20", "1.5e-07" -> "1.5e-7"; with `period`, the mantissa gets one if it lacks it.
// Tidies text[0, length) in place in a buffer of kNumberRoom bytes and returns the new length.
std::size_t tidy(char* text, std::size_t length, bool period) {
  const std::string_view written(text, length);
  const std::size_t e = std::min(written.find('e'), length);
  const bool has_period = written.substr(0, e).find('.') != std::string_view::npos;
  char out[kNumberRoom];
  std::size_t n = 0;
  for (std::size_t i = 0; i < e; ++i) out[n++] = text[i];
  if (period && !has_period) out[n++] = '.';
  if (e < length) {
    out[n++] = 'e';
    std::size_t i = e + 1;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
      if (text[i] == '-') out[n++] = '-';
      ++i;
    }
    while (i + 1 < length && text[i] == '0') ++i;  // leading zeros of the exponent, not its last digit
    if (i == length) {
      out[n++] = '0';
    }
    for (; i < length; ++i) out[n++] = text[i];
  }
  std::memcpy(text, out, n);
  return n;
}

// `text` with the value it reads as, held in place; false when it does not fit.
bool hold(std::string_view text, double value, NumberText& out) {
  if (text.size() > out.bytes.size()) return false;
  std::memcpy(out.bytes.data(), text.data(), text.size());
  out.size = text.size();
  out.value = value;
  return true;
}

std::optional<NumberText> shortest(double value, bool period) {
  char buf[kNumberRoom];
  for (int precision : {-1, 17}) {
    const auto [end, ec] = precision < 0 ? std::to_chars(buf, buf + sizeof buf - 1, value)
                                         : std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::general, precision);
    if (ec != std::errc()) return std::nullopt;
    const std::size_t length = tidy(buf, static_cast<std::size_t>(end - buf), period);
    const std::string_view text(buf, length);
    const auto back = read_back(text);
    NumberText out;
    if (back && *back == value && hold(text, value, out)) return out;
  }
  return std::nullopt;
}

// The power of ten of the first digit of a decimal that has digits.
int leading_power(const ShownDecimal& d) { return d.exponent + d.count - 1; }

// Writes a decimal as std::to_chars writes the shortest text of a double with those digits, in
// fixed notation unless the exponent notation is shorter, then tidied (see tidy). False for a
// whole number of more than kShownDigits digits in fixed notation: to_chars writes all the
// digits of the double's exact value there (...992 for ...000), which the decimal does not show.
bool write_shortest(const ShownDecimal& d, bool period, NumberText& out) {
  char* p = out.bytes.data();
  if (d.negative) *p++ = '-';
  std::array<char, kShownDigits> shown{};
  std::size_t count = 0;
  for (const char c : d.significant) {
    if (c != '.') shown[count++] = c;
  }
  const auto digits = [&](int from, int to) {
    for (int k = from; k < to; ++k) *p++ = shown[static_cast<std::size_t>(k)];
  };
  if (d.count == 0) {
    *p++ = '0';
    if (period) *p++ = '.';
    out.size = static_cast<std::size_t>(p - out.bytes.data());
    return true;
  }
  const int last = d.exponent;
  const int lead = leading_power(d);
  constexpr int kLeastExponentDigits = 2;  // "1e+05"
  const int exponent_digits = std::abs(lead) >= 100 ? 3 : kLeastExponentDigits;
  const int scientific = d.count + (d.count > 1 ? 1 : 0) + 2 + exponent_digits;
  const int fixed = last >= 0 ? d.count + last : lead >= 0 ? d.count + 1 : 2 - last;
  if (fixed <= scientific) {
    if (last >= 0) {
      if (d.count + last > kShownDigits) return false;
      digits(0, d.count);
      for (int k = 0; k < last; ++k) *p++ = '0';
      if (period) *p++ = '.';
    } else if (lead >= 0) {
      digits(0, lead + 1);
      *p++ = '.';
      digits(lead + 1, d.count);
    } else {
      *p++ = '0';
      *p++ = '.';
      for (int k = 0; k < -lead - 1; ++k) *p++ = '0';
      digits(0, d.count);
    }
  } else {
    digits(0, 1);
    if (d.count > 1 || period) *p++ = '.';
    digits(1, d.count);
    *p++ = 'e';
    if (lead < 0) *p++ = '-';
    p = std::to_chars(p, out.bytes.data() + out.bytes.size(), std::abs(lead)).ptr;
  }
  out.size = static_cast<std::size_t>(p - out.bytes.data());
  return true;
}

// The double nearest a decimal, as the validator's reading rounds it (correctly): with both its
// digits and its power of ten exact doubles, one operation rounds correctly; otherwise the
// library reads its digits with their exponent, and `text` is read where even that fails.
std::optional<double> nearest_double(const ShownDecimal& d, std::string_view text) {
  if (textio::kExactOperationsRoundOnce && std::abs(d.exponent) <= textio::kLargestExactPower) {
    int64_t digits = 0;
    for (const char c : d.significant) {
      if (c != '.') digits = digits * 10 + (c - '0');
    }
    const auto whole = static_cast<double>(digits);  // at most kShownDigits digits: exact
    const double power = textio::kExactPowersOfTen[std::abs(d.exponent)];
    const double magnitude = d.exponent < 0 ? whole / power : whole * power;
    return d.negative ? -magnitude : magnitude;
  }
  char form[kNumberTextRoom];  // "-123456789012345e-300"
  char* p = form;
  if (d.negative) *p++ = '-';
  for (const char c : d.significant) {
    if (c != '.') *p++ = c;
  }
  *p++ = 'e';
  p = std::to_chars(p, form + sizeof form, d.exponent).ptr;
  double value = 0;
  if (const auto [end, ec] = std::from_chars(form, p, value); ec == std::errc() && end == p) return value;
  return read_back(text);
}

// Whether the digits of a decimal are the shortest text of the double it reads as.
bool is_shortest(const ShownDecimal& d) { return d.count == 0 || std::abs(leading_power(d)) <= kShownDecades; }

}  // namespace

std::string integer_target(double value) { return std::to_string(static_cast<int64_t>(value)); }

std::optional<std::string> real_target(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const auto text = shortest(value, true);
  if (!text) return std::nullopt;
  return std::string(text->text());
}

std::optional<NumberText> rounded_real_target(double value, int digits) {
  if (!std::isfinite(value)) return std::nullopt;
  char buf[kNumberRoom];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::general, digits);
  if (ec != std::errc()) return std::nullopt;
  const auto rounded = read_back(std::string_view(buf, tidy(buf, static_cast<std::size_t>(end - buf), true)));
  if (!rounded || !std::isfinite(*rounded)) return std::nullopt;
  return shortest(*rounded, true);
}

std::optional<NumberText> shown_target(const ShownDecimal& printed, double value) {
  if (!printed.taken || !std::isfinite(value) || !is_shortest(printed)) return std::nullopt;
  // A zero keeps the sign of its double ("-0." for -0.0), as the written-out text does.
  if (printed.count == 0 ? value != 0 : printed.negative != std::signbit(value)) return std::nullopt;
  ShownDecimal d = printed;
  d.negative = std::signbit(value);
  NumberText out;
  if (!write_shortest(d, true, out)) return std::nullopt;
  out.value = value;
  return out;
}

std::optional<NumberText> printed_target(const ShownDecimal& printed, double value) {
  if (auto shown = shown_target(printed, value)) return shown;
  if (!std::isfinite(value)) return std::nullopt;
  return shortest(value, true);
}

std::optional<NumberText> tolerance_number(double value) {
  if (!std::isfinite(value) || !(value > 0)) return std::nullopt;
  // A tolerance needs no last bit: 15 digits drop the noise of REL x |value| (1.247e-5, not
  // 1.2470000000000001e-5). The caller checks the references against what reads back.
  char buf[kNumberRoom];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, kShownDigits);
  if (ec == std::errc()) {
    const std::string_view rounded_text(buf, static_cast<std::size_t>(end - buf));
    // Fifteen digits are the shortest text of the double they read as: written as they are.
    if (const ShownDecimal d = shown_decimal(rounded_text); d.taken && d.count > 0 && is_shortest(d)) {
      NumberText out;
      const auto rounded = write_shortest(d, false, out) ? read_back(out.text()) : std::nullopt;
      if (rounded && *rounded > 0) {
        out.value = *rounded;
        return out;
      }
    }
    if (const auto rounded = read_back(rounded_text); rounded && *rounded > 0) return shortest(*rounded, false);
  }
  return shortest(value, false);
}

std::optional<NumberText> scaled_tolerance_number(double value, const ShownDecimal& printed, double magnitude,
                                                  DecimalScale scale) {
  // The product is within 3e-16 of the printed decimal times the power (both roundings and the
  // factor's own), less than half a unit in the 15th digit: the rounding gives the decimal back.
  if (!(value > 0) || !std::isfinite(value) || value != scale.factor * magnitude) return std::nullopt;
  // The printed value itself must be well inside the range too: a double far below it (1e-318)
  // keeps fewer digits than the decimal shows.
  if (!printed.taken || printed.count == 0 || !is_shortest(printed)) return std::nullopt;
  ShownDecimal d = printed;
  d.negative = false;
  d.exponent += scale.exponent;
  NumberText out;
  if (!is_shortest(d) || !write_shortest(d, false, out)) return std::nullopt;
  const auto back = nearest_double(d, out.text());
  if (!back || !(*back > 0)) return std::nullopt;
  out.value = *back;
  return out;
}

std::optional<NumberText> tolerance_number(double value, ToleranceMemo& memo) {
  static_assert((ToleranceMemo::kSlots & (ToleranceMemo::kSlots - 1)) == 0);
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  constexpr uint64_t kSpread = 0x9E3779B97F4A7C15ull;  // mixes the low bits of the mantissa into the top
  constexpr int kSlotBits = std::countr_zero(ToleranceMemo::kSlots);
  const auto slot = static_cast<std::size_t>((bits * kSpread) >> (64 - kSlotBits));
  if (memo.values[slot] == value && value > 0) return memo.texts[slot];
  auto text = tolerance_number(value);
  if (text) {
    memo.values[slot] = value;
    memo.texts[slot] = *text;
  }
  return text;
}

std::optional<double> read_back(std::string_view text) {
  double value = std::nan("");
  if (textio::read_real(text, value) != textio::NumStatus::kOk || std::isnan(value)) return std::nullopt;
  return value;
}

}  // namespace draft
