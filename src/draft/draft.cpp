// The draft as a whole: header, the planned lines, the report command and the end.
#include "draft/draft.h"

#include <regex>

#include "draft/align.h"
#include "draft/commands.h"
#include "draft/tokens.h"
#include "draft/tolerance.h"

namespace draft {
namespace {

// The draft is handed on in pieces of about this size, so that memory stays flat.
constexpr std::size_t kPieceSize = 1 << 20;

struct LineChoice {
  std::vector<std::regex> lines, skip;

  bool chosen(std::string_view line) const {
    auto matches = [&](const std::regex& re) { return std::regex_search(line.begin(), line.end(), re); };
    if (!lines.empty() && std::none_of(lines.begin(), lines.end(), matches)) return false;
    return std::none_of(skip.begin(), skip.end(), matches);
  }
  bool all() const { return lines.empty() && skip.empty(); }
};


struct Shapes {
  std::vector<uint64_t> exact, coarse;
};

Shapes shapes(Reference& ref) {
  Shapes s;
  std::vector<uint64_t>& out = s.exact;
  LineTokens toks;
  LineWalker walker(ref.bytes);
  std::string_view line;
  while (walker.next(line)) {
    tokenize(line, toks);
    out.push_back(shape_hash(line, toks));
    s.coarse.push_back(coarse_hash(toks));
    if (static_cast<int64_t>(out.size()) % kReleaseEvery == 0) ref.release_before(line.data());
  }
  ref.release_before(ref.bytes.data() + ref.bytes.size());
  return s;
}

// A name on one line of the draft: control characters (a line feed would end a comment and
// make the rest commands) become "?".
std::string one_line(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return out;
}

std::string header(std::span<const Reference> refs, const Options& o) {
  std::string h = "! Instruction file for kxvalid, drafted by kxvalid-draft " KXVALID_VERSION " from";
  for (const Reference& r : refs) h.append(" ").append(one_line(r.name));
  h += ".\n! Real numbers pass " + tolerance_summary(o.settings, refs.size()) + "; whole numbers exactly";
  h += refs.size() > 1 ? ";\n! fields that differ more between the references are left out (\"varies\").\n"
                       : ".\n";
  h += "! Each checked line is quoted before its commands. Review, trim and edit before use.\n";
  return h;
}

std::string footer(const Tally& t, const std::string& name) {
  std::string f("\n! ");
  f.append(std::to_string(t.checks)).append(t.checks == 1 ? " check" : " checks").append(" on ");
  f.append(std::to_string(t.lines)).append(t.lines == 1 ? " line" : " lines");
  if (t.counted > 0) f.append(", ").append(std::to_string(t.counted)).append(" of them reached by a line count");
  f.append(".\n");
  const std::string safe = one_line(std::string_view(name).substr(0, 32));
  std::string_view shown = safe;
  char d = choose_delimiter(shown);
  if (d == 0) {
    shown = "benchmark";
    d = '/';
  }
  f.append(1, 'R').append(1, d).append(shown).append(1, d).append("\nX\n");
  return f;
}

}  // namespace

DraftResult write_draft(std::span<Reference> refs, const Options& options, const DraftSink& sink) {
  DraftResult result;
  LineChoice choice;
  for (const auto* list : {&options.lines, &options.skip}) {
    for (const std::string& pattern : *list) {
      try {
        (list == &options.lines ? choice.lines : choice.skip).emplace_back(pattern, std::regex::extended);
      } catch (const std::regex_error&) {
        result.status = DraftStatus::kBadPattern;
        result.detail = pattern;
        return result;
      }
    }
  }

  // Match every other reference's lines with the first one's.
  std::vector<std::vector<int64_t>> matches;
  int64_t rows = 0;
  if (refs.size() > 1) {
    const Shapes base = shapes(refs[0]);
    for (std::size_t r = 1; r < refs.size(); ++r) {
      const Shapes other = shapes(refs[r]);
      Alignment a = align(base.exact, other.exact);
      refine(a, base.coarse, other.coarse);
      if (a.gave_up) {
        result.warnings.push_back(refs[r].name + ": differs from " + refs[0].name + " in more than " +
                                  std::to_string(kMaxEdits) + " lines in one stretch; that stretch is left out");
      }
      matches.push_back(std::move(a.match));
    }
    for (std::size_t i = 0; i < base.exact.size(); ++i) {
      bool all = true;
      for (const auto& m : matches) all = all && m[i] >= 0;
      rows += all ? 1 : 0;
    }
    if (rows == 0) {
      result.status = DraftStatus::kNoSharedLine;
      return result;
    }
  }

  Planner p(options.settings, refs.size());
  p.base = refs[0].bytes.data();
  for (std::size_t r = 0; r < refs.size(); ++r) p.refs[r].source = &refs[r];
  bool written = true;
  auto flush = [&](bool always) {
    if (written && (always || p.draft.size() >= kPieceSize)) {
      written = sink(p.draft);
      p.draft.clear();
    }
  };
  p.draft = header(refs, options);

  std::vector<LineWalker> walkers;
  for (const Reference& r : refs) walkers.emplace_back(r.bytes);
  std::vector<int64_t> next_index(refs.size(), 0);
  std::vector<std::string_view> row(refs.size());
  std::string_view line;
  for (int64_t i = 0; walkers[0].next(line); ++i) {
    ++next_index[0];
    bool matched = true;
    for (const auto& m : matches) matched = matched && m[static_cast<std::size_t>(i)] >= 0;
    if (!matched) {
      pass_line(p, 0, line);
      continue;
    }
    row[0] = line;
    for (std::size_t r = 1; r < refs.size(); ++r) {
      const int64_t want = matches[r - 1][static_cast<std::size_t>(i)];
      std::string_view other;
      while (next_index[r] <= want && walkers[r].next(other)) {
        if (next_index[r]++ < want) pass_line(p, r, other);
      }
      row[r] = other;
    }
    if (choice.all() || choice.chosen(line)) {
      plan_row(p, row);
    } else {
      for (std::size_t r = 0; r < refs.size(); ++r) pass_line(p, r, row[r]);
    }
    if (i % kReleaseEvery == kReleaseEvery - 1) {
      // Pages before the current lines; a label tried later reads those it needs again.
      for (std::size_t r = 0; r < refs.size(); ++r) refs[r].release_before(row[r].data());
    }
    flush(false);
  }
  p.draft += footer(p.tally, options.name.empty() ? name_from_path(refs[0].name) : options.name);
  flush(true);
  result.tally = p.tally;
  result.checked = std::move(p.checked);
  if (!written) result.status = DraftStatus::kWriteFailed;
  if (p.tally.checks == 0) {
    result.warnings.push_back(std::string("nothing to check: the draft holds no check") +
                              (options.settings.words ? "" : " (--words checks the words as well)"));
  }
  return result;
}

}  // namespace draft
