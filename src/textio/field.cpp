#include "textio/field.h"

#include <algorithm>

namespace textio {

TextView part(TextView t, int32_t a, int32_t b) {
  if (b < a) return TextView();
  const auto stored = static_cast<int32_t>(t.bytes.size());
  if (a > stored) return TextView(std::string_view(), b - a + 1);
  const int32_t last = std::min(b, stored);
  return TextView(t.bytes.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(last - a + 1)),
                  b - last);
}

bool equal(TextView a, TextView b) {
  std::string_view x = trim(a);
  std::string_view y = trim(b);
  return x == y;
}

bool is_blank(TextView t) { return trim(t).empty(); }

int32_t search(TextView s, TextView p) {
  const int32_t n = s.length();
  const int32_t m = p.length();
  if (m == 0) return 1;
  if (m > n) return 0;
  // The pattern's stored bytes must match stored bytes or implied blanks; its own implied
  // blanks must match blanks. Scan candidates with the stored bytes first.
  const std::string_view pb = p.bytes;
  for (int32_t c = 1; c + m - 1 <= n; ++c) {
    bool match = true;
    for (int32_t i = 1; i <= m && match; ++i) match = s.at(c + i - 1) == p.at(i);
    if (match) return c;
    // Past the stored bytes of s only blanks remain: a pattern with a non-blank cannot match there.
    if (c > static_cast<int32_t>(s.bytes.size()) && !is_blank(TextView(pb))) return 0;
  }
  return 0;
}

bool member(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

std::string_view trim(TextView t) {
  std::string_view b = t.bytes;
  const auto last = b.find_last_not_of(kBlank);
  return last == std::string_view::npos ? std::string_view() : b.substr(0, last + 1);
}

TextView left_adjust(TextView t) {
  const auto first = t.bytes.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return TextView(std::string_view(), t.length());
  return TextView(t.bytes.substr(first), t.pad + static_cast<int32_t>(first));
}

std::string concat(std::initializer_list<TextView> texts) {
  std::string out;
  for (const TextView& t : texts) {
    out.append(t.bytes);
    out.append(static_cast<std::size_t>(t.pad), kBlank);
  }
  return out;
}

}  // namespace textio
