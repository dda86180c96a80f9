// Shortest texts for doubles, tidied for the instruction file and checked by reading back.
#include "draft/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "textio/numread.h"

namespace draft {
namespace {

// "1e+20" -> "1e20", "1.5e-07" -> "1.5e-7"; with `period`, the mantissa gets one if it lacks it.
std::string tidy(std::string text, bool period) {
  std::string mantissa = text;
  std::string exponent;
  if (const auto e = text.find('e'); e != std::string::npos) {
    mantissa = text.substr(0, e);
    std::string digits = text.substr(e + 1);
    std::string sign;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
      if (digits[0] == '-') sign = "-";
      digits.erase(0, 1);
    }
    const auto first = digits.find_first_not_of('0');
    digits = first == std::string::npos ? "0" : digits.substr(first);
    exponent = "e" + sign + digits;
  }
  if (period && mantissa.find('.') == std::string::npos) mantissa += '.';
  return mantissa + exponent;
}

std::optional<std::string> shortest(double value, bool period) {
  char buf[64];
  for (int precision : {-1, 17}) {
    const auto [end, ec] = precision < 0 ? std::to_chars(buf, buf + sizeof buf, value)
                                         : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    if (ec != std::errc()) return std::nullopt;
    std::string text = tidy(std::string(buf, end), period);
    const auto back = read_back(text);
    if (back && *back == value) return text;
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
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  if (ec != std::errc()) return std::nullopt;
  const auto rounded = read_back(tidy(std::string(buf, end), true));
  if (!rounded) return std::nullopt;
  return shortest(*rounded, true);
}

std::optional<std::string> tolerance_text(double value) {
  if (!std::isfinite(value) || !(value > 0)) return std::nullopt;
  // A tolerance needs no last bit: 15 digits drop the noise of REL x |value| (1.247e-5, not
  // 1.2470000000000001e-5). The caller checks the references against what reads back.
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  if (ec == std::errc()) {
    if (const auto rounded = read_back(std::string(buf, end)); rounded && *rounded > 0) {
      return shortest(*rounded, false);
    }
  }
  return shortest(value, false);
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
  form.whole_with_period = period && decimals == 0 && !has_exponent;
  form.step = std::pow(10.0, exponent - decimals);
  return form;
}

std::optional<double> read_back(const std::string& text) {
  double value = std::nan("");
  if (textio::read_real(text, value) != textio::NumStatus::kOk || std::isnan(value)) return std::nullopt;
  return value;
}

}  // namespace draft
