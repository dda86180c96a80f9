// Finding a text in what a run wrote. std::string_view::find compares each place where the
// first byte matches with memcmp, whose interceptor hands both texts to libFuzzer as if they
// had come from the input: over a report of many lines that took a tenth of a draft target's
// time, and filled libFuzzer's table of compared texts with the report's words instead of the
// input's. The searcher below compares byte by byte and calls no memcmp.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>

namespace fuzzing {

class TextSearch {
 public:
  explicit TextSearch(std::string_view needle) : size_(needle.size()), searcher_(needle.begin(), needle.end()) {}

  // Where the text first stands in `text` at or after `from`; npos when it does not.
  std::size_t find_in(std::string_view text, std::size_t from = 0) const {
    if (from > text.size()) return std::string_view::npos;
    const auto [hit, end] = searcher_(text.begin() + static_cast<std::ptrdiff_t>(from), text.end());
    if (hit == text.end() && size_ > 0) return std::string_view::npos;
    return static_cast<std::size_t>(hit - text.begin());
  }
  bool is_in(std::string_view text) const { return find_in(text) != std::string_view::npos; }

 private:
  std::size_t size_;
  std::boyer_moore_horspool_searcher<std::string_view::const_iterator> searcher_;
};

}  // namespace fuzzing
