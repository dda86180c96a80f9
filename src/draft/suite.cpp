// Where the benchmarks of a suite log start, and their names.
#include "draft/suite.h"

#include <algorithm>

#include "draft/line_view.h"
#include "textio/chars.h"

namespace draft {
namespace {

// The line's runs of characters between blanks, as W and B see them, in its visible columns.
void split(std::string_view line, std::vector<std::string_view>& out) {
  out.clear();
  const std::string_view shown = visible(line);
  std::size_t i = 0;
  while (i < shown.size()) {
    if (is_blank(shown[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < shown.size() && !is_blank(shown[i])) ++i;
    out.push_back(shown.substr(start, i - start));
  }
}

bool has_letter(std::string_view token) { return std::any_of(token.begin(), token.end(), textio::is_letter); }

// A benchmark's name: a word with a letter and no control character (a tab, a colour code).
bool is_name(std::string_view token) {
  return has_letter(token) && std::none_of(token.begin(), token.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
}

}  // namespace

bool SuiteScan::starts_benchmark(std::string_view line) {
  ++line_;
  if (banner_.empty()) {
    std::vector<std::string_view> tokens;
    split(line, tokens);
    if (std::count_if(tokens.begin(), tokens.end(), has_letter) < kMinBannerWords) return false;
    banner_.assign(tokens.begin(), tokens.end());
    last_start_ = line_;
    return false;
  }
  if (line_ - last_start_ < kMinBenchmarkLines) return false;
  // One word differs at most: the first or the second of the banner's tokens is in the line.
  if (line.find(banner_[0]) == std::string_view::npos && line.find(banner_[1]) == std::string_view::npos) {
    return false;
  }
  std::vector<std::string_view> tokens;
  split(line, tokens);
  if (tokens.size() != banner_.size()) return false;
  std::size_t differs = 0, at = 0;
  for (std::size_t k = 0; k < tokens.size() && differs < 2; ++k) {
    if (tokens[k] != banner_[k]) {
      ++differs;
      at = k;
    }
  }
  if (differs != 1 || !is_name(tokens[at]) || !is_name(banner_[at])) return false;
  if (several_ && at != name_at_) return false;
  if (!several_) {
    several_ = true;
    name_at_ = at;
    current_ = banner_[at];
  }
  finished_ = std::move(current_);
  current_ = std::string(tokens[at]);
  last_start_ = line_;
  return true;
}

}  // namespace draft
