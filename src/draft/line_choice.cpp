// Matching with the system's <regex.h>: its matcher needs no stack per character, and only
// the visible columns are looked at, so a line of any length costs at most one line width.
#include "draft/line_choice.h"

#include <algorithm>
#include <string>

#include "draft/line_view.h"

namespace draft {
namespace {

bool matches(const LineChoice::Pattern& p, std::string_view line) {
  // REG_STARTEND bounds the match by the offsets: the line needs no terminating NUL.
  regmatch_t range[1];
  range[0].rm_so = 0;
  range[0].rm_eo = static_cast<regoff_t>(line.size());
  return ::regexec(&p.compiled, line.data(), 1, range, REG_STARTEND) == 0;
}

bool compile(const std::vector<std::string>& patterns, std::vector<std::unique_ptr<LineChoice::Pattern>>& out,
             std::string& bad) {
  for (const std::string& pattern : patterns) {
    auto p = std::make_unique<LineChoice::Pattern>();
    p->ready = ::regcomp(&p->compiled, pattern.c_str(), REG_EXTENDED | REG_NOSUB) == 0;
    if (!p->ready) {
      bad = pattern;
      return false;
    }
    out.push_back(std::move(p));
  }
  return true;
}

}  // namespace

bool LineChoice::chosen(std::string_view line) const {
  if (lines.empty() && skip.empty()) return true;
  // The matcher is bounded by the offsets, but a checking build's interceptor of regexec reads
  // the string up to a NUL: the visible columns are handed over as a terminated copy.
  const std::string text(visible(line));
  auto hit = [&](const std::unique_ptr<Pattern>& p) { return matches(*p, text); };
  if (!lines.empty() && std::none_of(lines.begin(), lines.end(), hit)) return false;
  return std::none_of(skip.begin(), skip.end(), hit);
}

bool compile_choice(const std::vector<std::string>& lines, const std::vector<std::string>& skip,
                    LineChoice& choice, std::string& bad) {
  return compile(lines, choice.lines, bad) && compile(skip, choice.skip, bad);
}

}  // namespace draft
