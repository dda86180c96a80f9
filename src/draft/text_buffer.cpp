#include "draft/text_buffer.h"

#include <charconv>

namespace draft {

void TextBuffer::put_number(int64_t n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void TextBuffer::grow(std::size_t more) {
  // Doubling keeps the copies of a growing text to about its length.
  room_.resize(std::max({room_.size() * 2, size_ + more, std::size_t{256}}));
}

}  // namespace draft
