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
  // Find the pattern's text up to its last non-blank among the stored bytes of s; its trailing
  // blanks must then be matched by blanks of s, stored or implied.
  const std::string_view head = trim(p);
  const auto tail = static_cast<int32_t>(m - static_cast<int32_t>(head.size()));
  if (head.empty()) {
    // An all-blank pattern: the first run of m blanks.
    int32_t run = 0;
    for (int32_t c = 1; c <= n; ++c) {
      run = s.at(c) == kBlank ? run + 1 : 0;
      if (run == m) return c - m + 1;
    }
    return 0;
  }
  std::size_t from = 0;
  for (;;) {
    const std::size_t hit = s.bytes.find(head, from);
    if (hit == std::string_view::npos) return 0;
    const auto c = static_cast<int32_t>(hit) + 1;
    if (c + m - 1 > n) return 0;
    bool blanks = true;
    for (int32_t i = 0; i < tail && blanks; ++i) blanks = s.at(c + static_cast<int32_t>(head.size()) + i) == kBlank;
    if (blanks) return c;
    from = hit + 1;
  }
}

bool member(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

std::string_view trim(TextView t) {
  std::string_view b = t.bytes;
  const auto last = b.find_last_not_of(kBlank);
  return last == std::string_view::npos ? std::string_view() : b.substr(0, last + 1);
}

void append_padded(std::string& to, TextView t) {
  to.append(t.bytes);
  to.append(static_cast<std::size_t>(t.pad), kBlank);
}

}  // namespace textio
