// Text put together from many small pieces (the commands and comments of the draft): each piece
// is copied into room kept from use to use, without a call of the string's own for each piece,
// which for pieces of one to twenty bytes cost more than the copy.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace draft {

class TextBuffer {
 public:
  void clear() { size_ = 0; }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {room_.data(), size_}; }
  char back() const { return room_[size_ - 1]; }

  void put(char c) {
    if (size_ == room_.size()) grow(1);
    room_[size_++] = c;
  }
  void put(std::string_view piece) {
    if (room_.size() - size_ < piece.size()) grow(piece.size());
    if (!piece.empty()) std::memcpy(room_.data() + size_, piece.data(), piece.size());
    size_ += piece.size();
  }
  template <typename... Pieces>
  void put(std::string_view first, const Pieces&... rest) {
    put(first);
    (put(rest), ...);
  }
  // A number in decimal (a count, a field's ordinal).
  void put_number(int64_t n);
  // Keeps only the first `size` bytes.
  void cut(std::size_t size) { size_ = std::min(size, size_); }

 private:
  void grow(std::size_t more);

  std::string room_;  // the text is its first size_ bytes
  std::size_t size_ = 0;
};

}  // namespace draft
