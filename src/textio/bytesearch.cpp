#include "textio/bytesearch.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// The loops below are written so that the compiler turns them into wide compares. On x86-64 with
// GCC they are built for the widest vectors of the processor as well, picked at the first call
// from what the C library found out at start-up (asking the processor again costs a short run its
// time). Other compilers build the plain loops only.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define KXVALID_VECTOR_CHOICE 1
#else
#define KXVALID_VECTOR_CHOICE 0
#endif

namespace textio {
namespace {

constexpr std::ptrdiff_t kBlock = 64;     // bytes compared side by side
constexpr std::ptrdiff_t kStretch = 1024;  // bytes searched before a look at the marks
constexpr int kTallyRounds = 255;         // blocks a byte-sized tally can count

// Candidates are the places where both the first and the last byte of the needle match. They are
// marked over a stretch of blocks at a time in a loop without branches; a needle's two end bytes
// together are rare in text, so few stretches need a closer look, block by block.
[[gnu::always_inline]] inline const char* find_bytes_loop(const char* from, const char* to, std::string_view needle) {
  const std::size_t size = needle.size();
  const auto last = static_cast<std::ptrdiff_t>(size - 1);
  const char* p = from;
  if (size >= 2) {
    const char first_byte = needle.front();
    const char last_byte = needle.back();
    for (; to - p >= kStretch + last; p += kStretch) {
      unsigned char marks[kBlock] = {};
      for (std::ptrdiff_t b = 0; b < kStretch; b += kBlock) {
        for (std::ptrdiff_t i = 0; i < kBlock; ++i) {
          marks[i] = static_cast<unsigned char>(marks[i] | ((p[b + i] == first_byte) & (p[b + i + last] == last_byte)));
        }
      }
      uint64_t any = 0;
      for (std::ptrdiff_t i = 0; i < kBlock; i += 8) {
        uint64_t word;
        std::memcpy(&word, marks + i, sizeof word);
        any |= word;
      }
      if (any == 0) continue;
      for (const char* q = p; q < p + kStretch; q += kBlock) {
        unsigned char both[kBlock];
        uint64_t in_block = 0;
        for (std::ptrdiff_t i = 0; i < kBlock; ++i) {
          both[i] = (q[i] == first_byte) & (q[i + last] == last_byte);
          in_block |= both[i];
        }
        if (in_block == 0) continue;
        for (std::ptrdiff_t i = 0; i < kBlock; ++i) {
          if (both[i] != 0 && std::memcmp(q + i + 1, needle.data() + 1, size - 2) == 0) return q + i;
        }
      }
    }
  }
  // The rest, shorter than a stretch and the needle, and one-byte needles.
  if (to - p < static_cast<std::ptrdiff_t>(size)) return nullptr;
  return static_cast<const char*>(::memmem(p, static_cast<std::size_t>(to - p), needle.data(), size));
}

// A byte-sized tally per block of 255 bytes.
[[gnu::always_inline]] inline int64_t count_bytes_loop(const char* from, const char* to, char byte) {
  int64_t count = 0;
  while (to - from >= kTallyRounds) {
    unsigned char block = 0;
    for (int i = 0; i < kTallyRounds; ++i) block = static_cast<unsigned char>(block + (from[i] == byte));
    count += block;
    from += kTallyRounds;
  }
  for (; from < to; ++from) count += *from == byte;
  return count;
}

// A byte-sized tally per column of a block, over up to 255 blocks at a time, with a mark of the
// columns that met the stop byte; a stretch where the stop byte stands is counted again up to it.
[[gnu::always_inline]] inline CountedSpan count_bytes_before_loop(const char* from, const char* to, char byte,
                                                                  char stop) {
  CountedSpan span;
  const char* p = from;
  while (to - p >= kBlock) {
    const int rounds = static_cast<int>(std::min<std::ptrdiff_t>(kTallyRounds, (to - p) / kBlock));
    unsigned char tally[kBlock] = {};
    unsigned char stopped[kBlock] = {};
    for (int r = 0; r < rounds; ++r) {
      const char* q = p + static_cast<std::ptrdiff_t>(r) * kBlock;
      for (std::ptrdiff_t i = 0; i < kBlock; ++i) {
        tally[i] = static_cast<unsigned char>(tally[i] + (q[i] == byte));
        stopped[i] = static_cast<unsigned char>(stopped[i] | (q[i] == stop));
      }
    }
    unsigned any_stop = 0;
    int64_t count = 0;
    for (std::ptrdiff_t i = 0; i < kBlock; ++i) {
      any_stop |= stopped[i];
      count += tally[i];
    }
    if (any_stop != 0) break;
    span.count += count;
    p += static_cast<std::ptrdiff_t>(rounds) * kBlock;
  }
  const void* at = std::memchr(p, stop, static_cast<std::size_t>(to - p));
  span.end = at != nullptr ? static_cast<const char*>(at) : to;
  span.count += count_bytes_loop(p, span.end, byte);
  return span;
}

// Each loop built for one width of vectors.
#define KXVALID_LOOPS(suffix)                                                                  \
  const char* find_bytes_##suffix(const char* from, const char* to, std::string_view needle) { \
    return find_bytes_loop(from, to, needle);                                                  \
  }                                                                                            \
  int64_t count_bytes_##suffix(const char* from, const char* to, char byte) {                  \
    return count_bytes_loop(from, to, byte);                                                   \
  }                                                                                            \
  CountedSpan count_bytes_before_##suffix(const char* from, const char* to, char b, char stop) { \
    return count_bytes_before_loop(from, to, b, stop);                                         \
  }

KXVALID_LOOPS(plain)

#if KXVALID_VECTOR_CHOICE
#pragma GCC push_options
#pragma GCC target("avx2")
KXVALID_LOOPS(avx2)
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl")
KXVALID_LOOPS(avx512)
#pragma GCC pop_options

enum class Width { kPlain, kAvx2, kAvx512 };

Width vector_width() {
  static const Width width = CPU_FEATURE_ACTIVE(AVX512BW) && CPU_FEATURE_ACTIVE(AVX512VL) ? Width::kAvx512
                             : CPU_FEATURE_ACTIVE(AVX2)                                    ? Width::kAvx2
                                                                                           : Width::kPlain;
  return width;
}

#define KXVALID_PICK(name, ...)                             \
  switch (vector_width()) {                                 \
    case Width::kAvx512:                                    \
      return name##_avx512(__VA_ARGS__);                    \
    case Width::kAvx2:                                      \
      return name##_avx2(__VA_ARGS__);                      \
    case Width::kPlain:                                     \
      break;                                                \
  }                                                         \
  return name##_plain(__VA_ARGS__)
#else
#define KXVALID_PICK(name, ...) return name##_plain(__VA_ARGS__)
#endif

}  // namespace

const char* find_bytes(const char* from, const char* to, std::string_view needle) {
  KXVALID_PICK(find_bytes, from, to, needle);
}

int64_t count_bytes(const char* from, const char* to, char byte) { KXVALID_PICK(count_bytes, from, to, byte); }

CountedSpan count_bytes_before(const char* from, const char* to, char byte, char stop) {
  KXVALID_PICK(count_bytes_before, from, to, byte, stop);
}

}  // namespace textio
