// Free-form reading of a double from arbitrary text.
//
// Each text is read twice, into targets that start out different, which shows whether the
// target was assigned or kept. The status must be one of 0, -1, 59 and 64 and must not depend
// on the target; -1 and 59 keep the target; 0 assigns a finite value or keeps the target (a null
// value or a slash). A text that is a plain decimal number in the syntax the C library also
// knows is checked bit for bit against strtod, which rounds correctly: the same double, or
// status 64 where strtod overflows.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "require.h"
#include "textio/numread.h"

namespace {

using fuzzing::require;

constexpr double kOldA = 777.25;
constexpr double kOldB = -0.0625;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }
bool ends_field(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/' || c == ')'; }
bool is_exponent_letter(char c) { return c != '\0' && std::strchr("EeDdQq", c) != nullptr; }
bool same(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

// A text that is blanks, tabs or line feeds, then a number field of an optional sign, digits
// with at most one point, and an optional exponent (a letter with an optional sign and digits,
// or a sign with digits), then the end or a character that ends a field: its spelling for
// strtod.
std::optional<std::string> plain_decimal(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n')) ++pos;
  std::string spelled;
  if (pos < text.size() && is_sign(text[pos])) spelled += text[pos++];
  bool digit = false;
  bool point = false;
  for (; pos < text.size(); ++pos) {
    if (is_digit(text[pos])) {
      digit = true;
    } else if (text[pos] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    spelled += text[pos];
  }
  if (!digit) return std::nullopt;
  const bool letter = pos < text.size() && is_exponent_letter(text[pos]);
  if (letter) ++pos;
  std::string exponent;
  if (pos < text.size() && is_sign(text[pos])) exponent += text[pos++];
  const std::size_t first_exponent_digit = pos;
  for (; pos < text.size() && is_digit(text[pos]); ++pos) exponent += text[pos];
  const bool exponent_digits = pos > first_exponent_digit;
  if (!exponent.empty() && !exponent_digits) return std::nullopt;  // a sign without digits
  if (exponent_digits) spelled += "e" + exponent;
  if (pos < text.size() && !ends_field(text[pos])) return std::nullopt;
  return spelled;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double a = kOldA;
  double b = kOldB;
  const textio::NumStatus status = textio::read_real(text, a);
  require(textio::read_real(text, b) == status, "the status does not depend on the target");

  const bool kept = same(a, kOldA) && same(b, kOldB);
  switch (status) {
    case textio::NumStatus::kOk:
      require(kept || same(a, b), "a value read is the same whatever the target held");
      require(std::isfinite(a), "a value read is finite");
      break;
    case textio::NumStatus::kEndOfText:
    case textio::NumStatus::kSyntax:
      require(kept, "end of data and a syntax error keep the target");
      break;
    case textio::NumStatus::kConversion:
      break;
    default:
      require(false, "the status is 0, -1, 59 or 64");
  }

  if (const std::optional<std::string> spelled = plain_decimal(text)) {
    errno = 0;
    const double expected = std::strtod(spelled->c_str(), nullptr);
    if (errno == ERANGE && std::isinf(expected)) {
      require(status == textio::NumStatus::kConversion, "a number beyond the doubles has status 64");
    } else {
      require(status == textio::NumStatus::kOk, "a plain decimal number reads with status 0");
      require(same(a, expected), "a plain decimal number reads as the nearest double");
    }
  }
  return 0;
}
