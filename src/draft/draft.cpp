// The draft as a whole: header, the planned lines, the report command and the end.
#include "draft/draft.h"


#include "draft/align.h"
#include "draft/commands.h"
#include "draft/line_choice.h"
#include "draft/line_view.h"
#include "draft/pipeline.h"
#include "draft/row_feed.h"
#include "draft/shapes.h"
#include "draft/structure.h"
#include "draft/suite.h"
#include "draft/tokens.h"
#include "draft/tolerance.h"
#include "textio/field.h"

namespace draft {
namespace {

// The draft is handed on in pieces of about this size, so that memory stays flat.
constexpr std::size_t kPieceSize = 1 << 20;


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

}  // namespace

DraftResult write_draft(std::span<Reference> refs, const Options& options, const DraftSink& sink) {
  DraftResult result;
  LineChoice choice;
  if (!compile_choice(options.lines, options.skip, choice, result.detail)) {
    result.status = DraftStatus::kBadPattern;
    return result;
  }

  // Large references are read on threads of their own: the shapes of the first two side by
  // side, and then their rows ahead of the planning.
  int64_t bytes = 0;
  for (const Reference& r : refs) bytes += r.size;
  const bool concurrent = !options.in_turn && bytes >= kConcurrentBytes;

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
    Shapes base, second;
    if (concurrent) {
      // Too many lines are refused before any is keyed.
      for (std::size_t r = 0; r < 2; ++r) {
        if (refs[r].lines <= kMaxMatchedLines) continue;
        result.status = DraftStatus::kTooManyLines;
        result.detail = refs[r].name;
        return result;
      }
      shapes_side_by_side(refs[0], refs[1], base, second);
    } else {
      base = shapes(refs[0]);
    }
    if (too_long(base, refs[0])) return result;
    StructureScan scan(base.exact, base.coarse);
    for (std::size_t r = 1; r < refs.size(); ++r) {
      const Shapes other = r == 1 && concurrent ? std::move(second) : shapes(refs[r]);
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
      written = sink(p.draft.view());
      p.draft.clear();
    }
  };
  p.draft.put(header(refs, options));

  // Without --name, a log of several benchmarks gets an R for each.
  const bool suite = options.name.empty();
  RowFeed feed(refs, matches, left_out, choice, suite, options.settings.words);
  RowClassifier classifier(options.settings);
  auto plan = [&](FeedBatch& batch) {
    for (const FeedStep& s : batch.steps) {
      switch (s.kind) {
        case FeedStep::Kind::kText:
          p.draft.put(std::string_view(batch.text).substr(static_cast<std::size_t>(s.offset), s.length));
          break;
        case FeedStep::Kind::kBenchmarkEnd:
          p.draft.put("\n", report_command(batch.text.substr(static_cast<std::size_t>(s.offset), s.length)));
          break;
        case FeedStep::Kind::kPass:
          pass_line(p, s.ref, s.offset, s.length, s.irregular);
          break;
        case FeedStep::Kind::kRow:
          plan_row(p, batch.rows[s.row]);
          flush(false);
          break;
      }
    }
    flush(false);  // the comments of lines left out, when no row follows them
  };
  // The rows of large references are read on a thread of their own, and classified on another,
  // while the rows already classified are planned.
  run_pipeline<FeedBatch>(
      concurrent, [&](FeedBatch& batch) { return feed.fill(batch); },
      [&](FeedBatch& batch) { classify_batch(classifier, batch); }, plan);
  std::string name = options.name;
  if (name.empty()) name = feed.benchmark_name();
  if (name.empty()) name = name_from_path(refs[0].name);
  p.draft.put(footer(p.tally, name));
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
