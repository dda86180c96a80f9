// Plain decimals of any length: their digits are read in a loop, eight at a time, and the limits
// checked on the way.
#include "textio/plain_decimal.h"

namespace textio::numfield {
namespace {

using digit_chunk::kChunkBytes;

// With at most this many digits (leading zeros included) the digits fit 64 bits; a text with
// more is left to the general reading, which reads it alike.
constexpr int kMostDigits = 19;
static_assert(kMostDigits <= kLargestExactPower, "a plain decimal has no more decimals than digits");

// At most 15 significant digits: the digits stay below 10^15 and so are an exact double.
constexpr uint64_t kBeyond15 = 1'000'000'000'000'000;

// Appends the digits at `pos` to `digits` and returns how many there were. It stops once they
// are more than kMostDigits; `digits` then no longer counts (the caller refuses the text).
int append_digits(std::string_view text, std::size_t pos, uint64_t& digits) {
  int count = 0;
  for (;;) {
    const uint64_t chunk = digit_chunk::load(text, pos);
    const int run = digit_chunk::leading_digits(chunk);
    digits = digits * kSmallPowersOfTen[run] + digit_chunk::leading_number(chunk, run);  // wraps only past kMostDigits
    count += run;
    if (run < kChunkBytes || count > kMostDigits) return count;
    pos += kChunkBytes;
  }
}

}  // namespace

bool read_plain_decimal(std::string_view text, std::size_t pos, double& value) {
  bool negative = false;
  if (pos < text.size() && is_sign(text[pos])) negative = text[pos++] == '-';
  uint64_t digits = 0;
  int count = append_digits(text, pos, digits);
  pos += static_cast<std::size_t>(count);
  int decimals = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    decimals = append_digits(text, pos, digits);
    pos += static_cast<std::size_t>(decimals);
    count += decimals;
  }
  if (pos < text.size() && !is_terminator(text[pos])) return false;
  if (count == 0 || count > kMostDigits || digits >= kBeyond15) return false;
  const double magnitude = static_cast<double>(static_cast<int64_t>(digits)) / kExactPowersOfTen[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace textio::numfield
