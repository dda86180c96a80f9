// Which lines --lines and --skip let the draft use: POSIX extended expressions, matched
// against the columns of a line that the validator sees.
#pragma once

#include <regex.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace draft {

struct LineChoice {
  // A compiled expression, freed with it.
  struct Pattern {
    regex_t compiled{};
    bool ready = false;  // compiled: only then is there something to free
    Pattern() = default;
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;
    ~Pattern() {
      if (ready) ::regfree(&compiled);
    }
  };

  std::vector<std::unique_ptr<Pattern>> lines, skip;

  // Whether the draft may use `line` (as read, of any length).
  bool chosen(std::string_view line) const;
  bool all() const { return lines.empty() && skip.empty(); }
};

// Compiles the patterns of --lines and --skip; on failure, `bad` is the one that does not
// compile and the choice is incomplete.
bool compile_choice(const std::vector<std::string>& lines, const std::vector<std::string>& skip,
                    LineChoice& choice, std::string& bad);

}  // namespace draft
