// Text put together from many small pieces (the commands and comments of the draft): each piece
// is copied into room kept from use to use, without a call of the string's own for each piece,
// which for pieces of one to twenty bytes cost more than the copy.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace draft {

// Copies n bytes, from one to two words' worth, as a word at each end (the two overlap).
template <typename Word>
[[gnu::always_inline]] inline void copy_ends(char* to, const char* from, std::size_t n) {
  Word head, tail;
  std::memcpy(&head, from, sizeof(Word));
  std::memcpy(&tail, from + n - sizeof(Word), sizeof(Word));
  std::memcpy(to, &head, sizeof(Word));
  std::memcpy(to + n - sizeof(Word), &tail, sizeof(Word));
}

// Copies n bytes: up to 16 by two moves of a word (or a half word, or bytes), which the
// compiler keeps in line, and more by the C library.
[[gnu::always_inline]] inline void copy_bytes(char* to, const char* from, std::size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    copy_ends<uint64_t>(to, from, n);
  } else if (n >= 4) {
    copy_ends<uint32_t>(to, from, n);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

class TextBuffer {
 public:
  void clear() { size_ = 0; }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {room_.get(), size_}; }

  [[gnu::always_inline]] void put(char c) {
    if (size_ == room_size_) grow(1);
    room_[size_++] = c;
  }
  [[gnu::always_inline]] void put(std::string_view piece) {
    if (room_size_ - size_ < piece.size()) grow(piece.size());
    copy_bytes(room_.get() + size_, piece.data(), piece.size());
    size_ += piece.size();
  }
  template <typename... Pieces>
  void put(std::string_view first, const Pieces&... rest) {
    put(first);
    (put(rest), ...);
  }
  // A number in decimal (a count, a field's ordinal).
  void put_number(int64_t n);

 private:
  void grow(std::size_t more);

  std::unique_ptr<char[]> room_;  // the text is its first size_ bytes; the rest is not yet written
  std::size_t room_size_ = 0;
  std::size_t size_ = 0;
};

}  // namespace draft
