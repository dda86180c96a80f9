// Conversion of a scanned number field to a double or a 32-bit integer, in two stages: a value
// whose digits and power of ten are both exact doubles is one division or multiplication, which
// rounds correctly; any other goes the exact general way.
//
// The general way hands the field to std::from_chars, which rounds correctly for any number of
// digits: as it stands when the library reads its form, else rewritten as the mantissa's digits
// with an "e" exponent. The library reports both overflow and underflow as result_out_of_range
// and leaves the value unset, so the two are told apart here from the decimal exponent k of the
// first significant digit: magnitudes at 1e309 and above overflow, those below 1e-324 vanish to
// a signed zero, and only the edge decades go to the library.
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "textio/chars.h"
#include "textio/inlining.h"
#include "textio/numfield.h"
#include "textio/numread.h"
#include "textio/powers.h"

namespace textio::numfield {
namespace {

constexpr int64_t kLargestDecade = 308;   // DBL_MAX is about 1.8e308
constexpr int64_t kSmallestDecade = -324;  // the smallest subnormal is about 4.9e-324

// The digits of a mantissa (its point and leading zeros dropped) followed by "e" and `exponent`,
// written at `out`, which has room for them and 24 bytes more; returns the end.
char* write_library_form(std::string_view mantissa, int64_t exponent, char* out, char* limit) {
  bool leading = true;
  for (const char c : mantissa) {
    if (c == '.' || (leading && c == '0')) continue;
    leading = false;
    *out++ = c;
  }
  *out++ = 'e';
  return std::to_chars(out, limit, exponent).ptr;
}

}  // namespace

double round_exactly(std::string_view mantissa, std::size_t library_size, int64_t exponent, int64_t significant) {
  constexpr double kTooLarge = std::numeric_limits<double>::infinity();
  const int64_t decade = exponent + significant - 1;
  if (decade > kLargestDecade) return kTooLarge;
  if (decade < kSmallestDecade) return 0.0;
  double result = 0.0;
  std::errc error{};
  if (library_size != 0) {
    error = std::from_chars(mantissa.data(), mantissa.data() + library_size, result).ec;
  } else {
    // Another exponent letter, or none: the library reads the digits with an "e" exponent.
    constexpr std::size_t kExponentRoom = 24;
    char local[128];
    std::string long_form;
    char* out = local;
    const std::size_t room = mantissa.size() + kExponentRoom;
    if (room > sizeof local) {
      long_form.resize(room);
      out = long_form.data();
    }
    const char* const end = write_library_form(mantissa, exponent, out, out + room);
    error = std::from_chars(out, end, result).ec;
  }
  if (error == std::errc::result_out_of_range) {
    if (decade > 0) return kTooLarge;
    result = 0.0;  // rounds to below the smallest subnormal
  }
  return result;
}

NumStatus to_int(const FieldScan& field, int32_t& target) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  if (!field.integer_form) {
    if (field.status != NumStatus::kOk) return NumStatus::kConversion;
    double real = 0.0;
    const double truncated = to_double(field, real) ? std::trunc(real) : std::numeric_limits<double>::infinity();
    if (!(truncated >= static_cast<double>(kMin) && truncated <= static_cast<double>(kMax))) {
      target = 0;
      return NumStatus::kConversion;
    }
    target = static_cast<int32_t>(truncated);
    return NumStatus::kOk;
  }
  // Integer form: a sign may only come first; more than ten digits never fit.
  if (field.inner_sign || field.significant > 10) {
    target = 0;
    return NumStatus::kConversion;
  }
  const int64_t value = field.negative ? -static_cast<int64_t>(field.digits) : static_cast<int64_t>(field.digits);
  if (value < kMin || value > kMax) {
    target = 0;
    return NumStatus::kConversion;
  }
  target = static_cast<int32_t>(value);
  return NumStatus::kOk;
}

}  // namespace textio::numfield
