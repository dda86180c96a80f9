#include "textio/bytesearch.h"

#include <cstddef>
#include <cstring>

namespace textio {

// Candidates are the places where both the first and the last byte of the needle match. They are
// marked for a whole block at a time in a loop without branches, which the compiler turns into
// wide compares; a needle's two end bytes together are rare in text, so few places need a look.
const char* find_bytes(const char* from, const char* to, std::string_view needle) {
  const std::size_t size = needle.size();
  const std::size_t last = size - 1;
  constexpr std::ptrdiff_t kBlock = 64;
  const char* p = from;
  if (size >= 2) {
    const char first_byte = needle.front();
    const char last_byte = needle.back();
    for (; to - p >= kBlock + static_cast<std::ptrdiff_t>(last); p += kBlock) {
      unsigned char both[kBlock];
      for (std::ptrdiff_t i = 0; i < kBlock; ++i) both[i] = (p[i] == first_byte) & (p[i + static_cast<std::ptrdiff_t>(last)] == last_byte);
      uint64_t any = 0;
      for (std::ptrdiff_t i = 0; i < kBlock; i += 8) {
        uint64_t word;
        std::memcpy(&word, both + i, sizeof word);
        any |= word;
      }
      if (any == 0) continue;
      for (std::ptrdiff_t i = 0; i < kBlock; ++i) {
        if (both[i] != 0 && std::memcmp(p + i + 1, needle.data() + 1, last - 1) == 0) return p + i;
      }
    }
  }
  // The rest, shorter than a block and the needle, and one-byte needles.
  if (to - p < static_cast<std::ptrdiff_t>(size)) return nullptr;
  return static_cast<const char*>(::memmem(p, static_cast<std::size_t>(to - p), needle.data(), size));
}

// A byte-sized tally per block of 255 bytes lets the compiler turn the inner loop into wide
// compares.
int64_t count_bytes(const char* from, const char* to, char byte) {
  int64_t count = 0;
  while (to - from >= 255) {
    unsigned char block = 0;
    for (int i = 0; i < 255; ++i) block = static_cast<unsigned char>(block + (from[i] == byte));
    count += block;
    from += 255;
  }
  for (; from < to; ++from) count += *from == byte;
  return count;
}

}  // namespace textio
