// Shortest texts for doubles, tidied for the instruction file and checked by reading back.
#include "draft/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <array>

#include "textio/numread.h"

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

std::optional<std::string> shortest(double value, bool period) {
  char buf[kNumberRoom];
  for (int precision : {-1, 17}) {
    const auto [end, ec] = precision < 0 ? std::to_chars(buf, buf + sizeof buf - 1, value)
                                         : std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::general, precision);
    if (ec != std::errc()) return std::nullopt;
    const std::size_t length = tidy(buf, static_cast<std::size_t>(end - buf), period);
    const std::string_view text(buf, length);
    const auto back = read_back(text);
    if (back && *back == value) return std::string(text);
  }
  return std::nullopt;
}

}  // namespace

std::string integer_target(double value) { return std::to_string(static_cast<int64_t>(value)); }

std::optional<std::string> real_target(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return shortest(value, true);
}

std::optional<std::string> rounded_real_target(double value, int digits) {
  if (!std::isfinite(value)) return std::nullopt;
  char buf[kNumberRoom];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::general, digits);
  if (ec != std::errc()) return std::nullopt;
  const auto rounded = read_back(std::string_view(buf, tidy(buf, static_cast<std::size_t>(end - buf), true)));
  if (!rounded) return std::nullopt;
  return shortest(*rounded, true);
}

std::optional<NumberText> tolerance_number(double value) {
  if (!std::isfinite(value) || !(value > 0)) return std::nullopt;
  // A tolerance needs no last bit: 15 digits drop the noise of REL x |value| (1.247e-5, not
  // 1.2470000000000001e-5). The caller checks the references against what reads back.
  char buf[kNumberRoom];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  if (ec == std::errc()) {
    if (const auto rounded = read_back(std::string_view(buf, end)); rounded && *rounded > 0) {
      auto text = shortest(*rounded, false);
      if (!text) return std::nullopt;
      return NumberText{std::move(*text), *rounded};
    }
  }
  auto text = shortest(value, false);
  if (!text) return std::nullopt;
  return NumberText{std::move(*text), value};
}

PrintedForm printed_form(std::string_view number) {
  PrintedForm form;
  std::size_t i = 0;
  if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
  int decimals = 0;
  bool period = false, nonzero = false;
  for (; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '.' && !period) {
      period = true;
    } else if (c >= '0' && c <= '9') {
      if (period) ++decimals;
      nonzero = nonzero || c != '0';
      if (nonzero) ++form.digits;
    } else {
      break;  // the exponent letter, or the sign that starts an exponent
    }
  }
  int exponent = 0;
  const bool has_exponent = i < number.size() && number[i] != ',' && number[i] != '/' && number[i] != ')' && number[i] != '\t';
  if (has_exponent) {
    std::size_t e = i;
    if (number[e] != '+' && number[e] != '-') ++e;  // the letter
    const bool negative = e < number.size() && number[e] == '-';
    if (e < number.size() && (number[e] == '+' || number[e] == '-')) ++e;
    for (; e < number.size() && number[e] >= '0' && number[e] <= '9' && exponent < 10000; ++e) {
      exponent = exponent * 10 + (number[e] - '0');
    }
    if (negative) exponent = -exponent;
  }
  form.decimals = decimals;
  form.exponent = has_exponent;
  form.whole_with_period = period && decimals == 0 && !has_exponent;
  form.step = power_of_ten(exponent - decimals);
  return form;
}

std::optional<double> read_back(std::string_view text) {
  double value = std::nan("");
  if (textio::read_real(text, value) != textio::NumStatus::kOk || std::isnan(value)) return std::nullopt;
  return value;
}

}  // namespace draft
