// Searching and counting bytes in large memory blocks, at the speed of reading them.
#pragma once

#include <cstdint>
#include <string_view>

namespace textio {

// The first occurrence of `needle` (not empty) in [from, to), or nullptr when there is none.
const char* find_bytes(const char* from, const char* to, std::string_view needle);

// The number of bytes equal to `byte` in [from, to).
int64_t count_bytes(const char* from, const char* to, char byte);

// Bytes equal to `byte` counted up to the first `stop` byte: their number, and where counting
// stopped (at that stop byte, or `to` when there is none).
struct CountedSpan {
  int64_t count = 0;
  const char* end = nullptr;
};
CountedSpan count_bytes_before(const char* from, const char* to, char byte, char stop);

}  // namespace textio
