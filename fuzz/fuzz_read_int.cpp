// Free-form reading of a 32-bit integer from arbitrary text.
//
// Each text is read twice, into targets that start out different, which shows whether the
// target was assigned or kept. The status must be one of 0, -1, 59 and 64 and must not depend
// on the target; -1 and 59 keep the target; 64 keeps it or leaves 0; 0 assigns a value or keeps
// the target (a null value or a slash). A text that is a plain signed run of digits is checked
// against its exact value.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "require.h"
#include "textio/numread.h"

namespace {

using fuzzing::require;

constexpr int32_t kOldA = 4321;
constexpr int32_t kOldB = -98765;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool ends_field(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/' || c == ')'; }

// The value of a text that is blanks, tabs or line feeds, an optional sign and digits, then the
// end of the text or a character that ends a number field; saturated just past the 32-bit range.
std::optional<int64_t> plain_integer(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n')) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  const std::size_t first_digit = pos;
  int64_t magnitude = 0;
  for (; pos < text.size() && is_digit(text[pos]); ++pos) {
    magnitude = std::min<int64_t>(magnitude * 10 + (text[pos] - '0'), int64_t{1} << 40);
  }
  if (pos == first_digit) return std::nullopt;
  if (pos < text.size() && !ends_field(text[pos])) return std::nullopt;
  return negative ? -magnitude : magnitude;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int32_t a = kOldA;
  int32_t b = kOldB;
  const textio::NumStatus status = textio::read_int(text, a);
  require(textio::read_int(text, b) == status, "the status does not depend on the target");

  const bool kept = a == kOldA && b == kOldB;
  switch (status) {
    case textio::NumStatus::kOk:
      require(kept || a == b, "a value read is the same whatever the target held");
      break;
    case textio::NumStatus::kEndOfText:
    case textio::NumStatus::kSyntax:
      require(kept, "end of data and a syntax error keep the target");
      break;
    case textio::NumStatus::kConversion:
      require(kept || (a == 0 && b == 0), "a conversion error keeps the target or leaves 0");
      break;
    default:
      require(false, "the status is 0, -1, 59 or 64");
  }

  if (const std::optional<int64_t> exact = plain_integer(text)) {
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if (*exact >= kMin && *exact <= kMax) {
      require(status == textio::NumStatus::kOk && a == *exact, "a 32-bit integer reads exactly");
    } else {
      require(status == textio::NumStatus::kConversion && a == 0, "an integer beyond 32 bits reads 0 with status 64");
    }
  }
  return 0;
}
