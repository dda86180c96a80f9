// The draft as a whole: header, the planned lines, the report command and the end.
#include "draft/draft.h"

#include "draft/align.h"
#include "draft/commands.h"
#include "draft/line_choice.h"
#include "draft/line_view.h"
#include "draft/structure.h"
#include "draft/suite.h"
#include "draft/tokens.h"
#include "draft/tolerance.h"
#include "textio/field.h"

namespace draft {
namespace {

// The draft is handed on in pieces of about this size, so that memory stays flat.
constexpr std::size_t kPieceSize = 1 << 20;


// The coarse shape of a line and the column of its first token when that is a word: rows of
// one table share it, and so do lines whose words differ between runs (a date, a host).
// Folded to 32 bits: a rare collision only joins two kinds of rows.
uint32_t row_key(const LineTokens& toks) {
  uint64_t key = coarse_hash(toks);
  if (!toks.tokens.empty() && toks.tokens[0].number_start == 0) {
    key ^= static_cast<uint64_t>(toks.tokens[0].start) * uint64_t{0x9E3779B97F4A7C15};
  }
  return static_cast<uint32_t>(key ^ (key >> 32));
}

struct Shapes {
  std::vector<uint64_t> exact;
  std::vector<uint32_t> coarse;  // row keys
};

Shapes shapes(const Reference& ref) {
  Shapes s;
  LineTokens toks;
  LineReader reader(ref);
  std::string_view line;
  while (reader.next(line)) {
    tokenize(line, toks);
    s.exact.push_back(shape_hash(line, toks));
    s.coarse.push_back(row_key(toks));
  }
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

// The R command that reports the benchmark `name`, on a line of its own.
std::string report_command(const std::string& name) {
  const std::string safe = one_line(std::string_view(name).substr(0, static_cast<std::size_t>(textio::kNameColumns)));
  std::string_view shown = safe;
  char d = choose_delimiter(shown);
  if (d == 0) {
    shown = "benchmark";
    d = '/';
  }
  std::string r(1, 'R');
  r.append(1, d).append(shown).append(1, d).append("\n");
  return r;
}

std::string footer(const Tally& t, const std::string& name) {
  std::string f("\n! ");
  f.append(std::to_string(t.checks)).append(t.checks == 1 ? " check" : " checks").append(" on ");
  f.append(std::to_string(t.lines)).append(t.lines == 1 ? " line" : " lines");
  if (t.counted > 0) f.append(", ").append(std::to_string(t.counted)).append(" of them reached by a line count");
  f.append(".\n");
  f.append(report_command(name)).append("X\n");
  return f;
}

// A line that matching leaves out says why, when it holds something a check could take.
void note_left_out_line(Planner& p, std::string_view line, LeftOut why, const std::vector<LeftOut>& left_out,
                        int64_t i, bool words) {
  if (why == LeftOut::kUnmatched) return;
  const auto at = static_cast<std::size_t>(i);
  if (why == LeftOut::kTable && at > 0 && left_out[at - 1] == LeftOut::kTable) return;  // once per table
  LineTokens& toks = p.scratch[0];
  tokenize(line, toks);
  std::size_t numbers = 0;
  for (const Token& t : toks.tokens) numbers += t.number_start > 0 ? 1 : 0;
  if (why == LeftOut::kWanders && numbers == 0 && !(words && !toks.tokens.empty())) return;
  p.draft += "\n! ";
  p.draft += visible(line);
  if (why == LeftOut::kWanders) {
    p.draft += "\n!   left out: a line of this kind stands at other places or other times in each run\n";
  } else {
    std::size_t rows = 0;
    while (at + rows < left_out.size() && left_out[at + rows] == LeftOut::kTable) ++rows;
    p.draft += "\n!   left out with its table (" + std::to_string(rows) +
               " lines): its rows differ or come in another order between the references\n";
  }
}

}  // namespace

DraftResult write_draft(std::span<Reference> refs, const Options& options, const DraftSink& sink) {
  DraftResult result;
  LineChoice choice;
  if (!compile_choice(options.lines, options.skip, choice, result.detail)) {
    result.status = DraftStatus::kBadPattern;
    return result;
  }

  // Match every other reference's lines with the first one's.
  std::vector<std::vector<int32_t>> matches;
  std::vector<LeftOut> left_out;
  if (refs.size() > 1) {
    auto too_long = [&](const Shapes& s, const Reference& ref) {
      if (static_cast<int64_t>(s.exact.size()) <= kMaxMatchedLines) return false;
      result.status = DraftStatus::kTooManyLines;
      result.detail = ref.name;
      return true;
    };
    const Shapes base = shapes(refs[0]);
    if (too_long(base, refs[0])) return result;
    StructureScan scan(base.exact, base.coarse);
    for (std::size_t r = 1; r < refs.size(); ++r) {
      const Shapes other = shapes(refs[r]);
      if (too_long(other, refs[r])) return result;
      Alignment a = align(base.exact, other.exact);
      refine(a, base.coarse, other.coarse);
      if (a.gave_up) {
        result.warnings.push_back(refs[r].name + ": differs from " + refs[0].name + " in more than " +
                                  std::to_string(kMaxEdits) + " lines in one stretch; that stretch is left out");
      }
      scan.add(other.exact, other.coarse, a.match);
      matches.push_back(std::move(a.match));
    }
    left_out = scan.finish();
    bool shared = false;
    for (std::size_t i = 0; i < left_out.size() && !shared; ++i) {
      shared = std::all_of(matches.begin(), matches.end(), [&](const std::vector<int32_t>& m) { return m[i] >= 0; });
    }
    if (!shared) {
      result.status = DraftStatus::kNoSharedLine;
      return result;
    }
  }

  Planner p(options.settings, refs.size());
  for (std::size_t r = 0; r < refs.size(); ++r) p.refs[r].source = &refs[r];
  bool written = true;
  auto flush = [&](bool always) {
    if (written && (always || p.draft.size() >= kPieceSize)) {
      written = sink(p.draft);
      p.draft.clear();
    }
  };
  p.draft = header(refs, options);

  std::vector<LineReader> readers;
  for (const Reference& r : refs) readers.emplace_back(r);
  std::vector<int64_t> next_index(refs.size(), 0);
  std::vector<std::string_view> row(refs.size());
  // Without --name, a log of several benchmarks gets an R for each.
  const bool suite = options.name.empty();
  SuiteScan benchmarks;
  std::string_view line;
  for (int64_t i = 0; readers[0].next(line); ++i) {
    ++next_index[0];
    if (suite && benchmarks.starts_benchmark(line)) p.draft += "\n" + report_command(benchmarks.finished_name());
    p.offsets[0] = readers[0].offset();
    const LeftOut why = left_out.empty() ? LeftOut::kNo : left_out[static_cast<std::size_t>(i)];
    if (why != LeftOut::kNo) {
      if (choice.all() || choice.chosen(line)) note_left_out_line(p, line, why, left_out, i, options.settings.words);
      pass_line(p, 0, line, p.offsets[0], true);
      continue;
    }
    row[0] = line;
    for (std::size_t r = 1; r < refs.size(); ++r) {
      const int64_t want = matches[r - 1][static_cast<std::size_t>(i)];
      std::string_view other;
      while (next_index[r] <= want && readers[r].next(other)) {
        if (next_index[r]++ < want) pass_line(p, r, other, readers[r].offset(), true);
      }
      row[r] = other;
      p.offsets[r] = readers[r].offset();
    }
    if (choice.all() || choice.chosen(line)) {
      plan_row(p, row);
    } else {
      for (std::size_t r = 0; r < refs.size(); ++r) pass_line(p, r, row[r], p.offsets[r]);
    }
    flush(false);
  }
  std::string name = options.name;
  if (name.empty()) name = benchmarks.current_name();
  if (name.empty()) name = name_from_path(refs[0].name);
  p.draft += footer(p.tally, name);
  flush(true);
  result.tally = p.tally;
  result.checked = std::move(p.checked);
  if (!written) result.status = DraftStatus::kWriteFailed;
  for (const Reference& r : refs) {
    if (r.changed) {
      result.status = DraftStatus::kChanged;
      result.detail = r.name;
    }
  }
  if (p.tally.checks == 0) {
    result.warnings.push_back(std::string("nothing to check: the draft holds no check") +
                              (options.settings.words ? "" : " (--words checks the words as well)"));
  }
  return result;
}

}  // namespace draft
