// Fixed-length, blank-padded text fields and the operations the validator performs on them.
//
// A field of N columns always holds exactly N one-byte characters. A field keeps
// only its leading bytes: the columns after them are blanks that are implied, never stored, so a
// 60-byte line in a 1024-column field costs 60 bytes, not 1024.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "textio/chars.h"

namespace textio {

// The widths of the fields the validator keeps.
inline constexpr int32_t kLineColumns = 1024;  // a line of either file, a command's text and argument
inline constexpr int32_t kNameColumns = 32;    // a benchmark's name
inline constexpr int32_t kPathColumns = 260;   // a file's name as given

// A text of any length: `bytes` followed by `pad` implied blanks. Parts of fields are seen
// through it without copying their padding.
struct TextView {
  std::string_view bytes;
  int32_t pad = 0;

  TextView() = default;
  TextView(std::string_view b, int32_t p = 0) : bytes(b), pad(p) {}
  TextView(const char* literal) : bytes(literal) {}
  TextView(const std::string& s) : bytes(s) {}

  int32_t length() const { return static_cast<int32_t>(bytes.size()) + pad; }
  // The character in column `col`, counted from 1. Columns outside the stored bytes, column 0
  // and below among them, read as blanks.
  char at(int32_t col) const {
    if (col < 1 || col > static_cast<int32_t>(bytes.size())) return kBlank;
    return bytes[static_cast<std::size_t>(col - 1)];
  }
};

// A field of N columns. `bytes` is never longer than N; the columns after it are blanks.
template <int32_t N>
struct Field {
  static constexpr int32_t kColumns = N;
  std::string bytes;

  TextView view() const { return TextView(bytes, N - static_cast<int32_t>(bytes.size())); }
  char at(int32_t col) const { return view().at(col); }
};

// Columns a to b of a text, both included; the empty text when b < a.
// The caller keeps a non-empty part within columns 1 to t.length().
TextView part(TextView t, int32_t a, int32_t b);

// Blank-padded equality: the shorter text counts as extended with blanks.
bool equal(TextView a, TextView b);

// True when every column is a blank (the empty text included).
bool is_blank(TextView t);

// Column at which the leftmost occurrence of p in s begins, 0 when there is none.
// An empty p is found at column 1, also in an empty s.
int32_t search(TextView s, TextView p);

// Whether the character c is one of the characters of `set`.
bool member(char c, std::string_view set);

// The text without its trailing blanks; leading blanks stay.
std::string_view trim(TextView t);

// Appends the text with its padding written out: exactly t.length() bytes.
void append_padded(std::string& to, TextView t);

// The first min(N, length) columns of t into the field, blanks after them.
// The source may be a part of the field itself.
template <int32_t N>
void assign(Field<N>& field, TextView t) {
  const auto keep = std::min<std::size_t>(t.bytes.size(), static_cast<std::size_t>(N));
  std::string_view src = t.bytes.substr(0, keep);
  // The source may lie in another object: std::less orders any two pointers.
  const char* begin = field.bytes.data();
  const std::less<const char*> before;
  if (!before(src.data(), begin) && before(src.data(), begin + field.bytes.size())) {
    field.bytes.erase(0, static_cast<std::size_t>(src.data() - begin));
    field.bytes.resize(keep);
  } else {
    field.bytes.assign(src);
  }
}

}  // namespace textio
