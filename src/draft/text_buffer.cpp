#include "draft/text_buffer.h"

#include <charconv>

namespace draft {

void TextBuffer::put_number(int64_t n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void TextBuffer::grow(std::size_t more) {
  // Doubling keeps the copies of a growing text to about its length; the new room is left
  // as it is until a piece is put there.
  const std::size_t size = std::max({room_size_ * 2, size_ + more, std::size_t{256}});
  std::unique_ptr<char[]> room(new char[size]);
  if (size_ > 0) std::memcpy(room.get(), room_.get(), size_);
  room_ = std::move(room);
  room_size_ = size;
}

}  // namespace draft
