// The page: a header with the results, then the test file with its marks and findings. The CSS
// is written here, small; the page needs no script.
#include "explain/html_writer.h"

#include <algorithm>
#include <span>

#include "explain/coverage.h"
#include "explain/escape.h"
#include "explain/line_reader.h"
#include "explain/number_text.h"

namespace explain {
namespace {

// Lines off the screen are laid out only when scrolled to (content-visibility), each held at its
// height meanwhile: a page of 10,000 checks opens in about half the time, and find-in-page and
// the #L links still reach every line.
constexpr std::string_view kStyle = R"(
body{margin:0;font:14px/1.45 system-ui,sans-serif;color:#1d1d1f;background:#fff}
header{padding:12px 20px;border-bottom:1px solid #ccc;background:#f6f6f4}
h1{font-size:18px;margin:0 0 6px}
h1 small{font-weight:normal;color:#555}
.verdict{font-weight:bold;margin:4px 0}
.verdict.pass{color:#17692b}.verdict.fail{color:#b3141d}
table{border-collapse:collapse;margin:8px 16px 8px 0;display:inline-table;vertical-align:top}
th,td{border:1px solid #ccc;padding:2px 8px;text-align:left}
td.n{text-align:right;font-variant-numeric:tabular-nums}
tr.failed td:first-child,tr.failed .r{color:#b3141d;font-weight:bold}
tr.passed .r{color:#17692b}
tr.nochecks .r{color:#8a5a00}
.legend span{margin-right:14px}
main{font:13px/1.5 ui-monospace,Menlo,Consolas,monospace;padding:8px 0}
.l{display:flex;white-space:pre;content-visibility:auto;contain-intrinsic-size:auto 19.5px}
.l:target{background:#fff4c2}
.n{flex:none;width:7ch;padding-right:1.5ch;text-align:right;color:#999;user-select:none;text-decoration:none}
.t{flex:1}
.c,.k{border-radius:2px;padding:0 1px}
.c{cursor:help}
.c.p,.k.p{background:#d6f2dc;outline:1px solid #7cc68d}
.c.f,.k.f{background:#ffd9d9;outline:1px solid #e05a5a;font-weight:bold}
sup.c{font-size:10px;margin-left:1px}
.b{color:#b3141d;font-size:12px;margin-left:1.5ch}
.u{color:#9a9a9a}
.x{color:#a0a;font-size:11px}
.fd{white-space:pre-wrap;margin:2px 0 6px 8.5ch;padding:3px 8px;border-left:4px solid;font:12px/1.4 ui-monospace,Menlo,Consolas,monospace}
.fd.e{border-color:#d33;background:#fff0f0}
.fd.w{border-color:#c60;background:#fff7e8}
.fd.o{border-color:#36c;background:#eef4ff}
.top .fd{margin-left:0}
)";

// kNoChecks leaves the switch for the return below, so every value gets a text; without a default
// label a compiler can still warn when an enumerator is added and not handled.
std::string_view outcome_text(BenchmarkOutcome o) {
  switch (o) {
    case BenchmarkOutcome::kPassed: return "PASSED";
    case BenchmarkOutcome::kFailed: return "FAILED";
    case BenchmarkOutcome::kNoChecks: break;
  }
  return "no checks";
}

// These become the class of a benchmark's table row and must match the selectors tr.passed,
// tr.failed and tr.nochecks in kStyle, or the result loses its colour.
std::string_view outcome_class(BenchmarkOutcome o) {
  switch (o) {
    case BenchmarkOutcome::kPassed: return "passed";
    case BenchmarkOutcome::kFailed: return "failed";
    case BenchmarkOutcome::kNoChecks: break;
  }
  return "nochecks";
}

// The second class of a note's block, matched by .fd.e, .fd.w and .fd.o in kStyle.
std::string_view severity_class(Severity s) {
  switch (s) {
    case Severity::kError: return "e";
    case Severity::kWarning: return "w";
    case Severity::kNote: break;
  }
  return "o";
}

// Columns first..last of a stored line, blanks implied past its end.
std::string columns_of(std::string_view line, int32_t first, int32_t last) {
  std::string text;
  // A first column below 1 is raised to 1, because col - 1 becomes an unsigned index. Columns 4 to
  // 6 of "abcd" give "d" and two blanks; a last column before the first gives an empty string.
  for (int32_t col = std::max(first, 1); col <= last; ++col) {
    const auto at = static_cast<std::size_t>(col - 1);
    text += at < line.size() ? line[at] : ' ';
  }
  return text;
}

std::string field_words(const CheckRecord& check) {
  return columns_of(check.line_text, check.first_column, check.last_column);
}

// Neither id nor label is escaped here, so pass only fixed words without markup characters, and an
// id used nowhere else on the page.
void append_counter(std::string& out, std::string_view id, std::string_view label, int64_t n) {
  out += "<tr><th>";
  out += label;
  out += "</th><td class=n id=\"";
  out += id;
  out += "\">";
  out += std::to_string(n);
  out += "</td></tr>";
}

void append_note(std::string& out, const HtmlNote& note) {
  out += "<div class=\"fd ";
  out += severity_class(note.severity);
  out += "\">";
  // The line breaks inside the text need no tags: .fd is styled pre-wrap, which keeps them.
  append_markup(out, note.text, MarkupPlace::kText);
  out += "</div>\n";
}

// `element` is "span" for a field marked in place and "sup" for a sign after the line. The title
// stands inside a quoted attribute and the text between tags, so the two are escaped for different
// places. What is shown beside a failed check follows the closing tag, outside the mark itself.
void append_mark(std::string& out, const HtmlMark& mark, std::string_view element, std::string_view text) {
  out += '<';
  out += element;
  out += mark.passed ? " class=\"c p\" title=\"" : " class=\"c f\" title=\"";
  append_markup(out, mark.title);
  out += "\">";
  append_markup(out, text, MarkupPlace::kText);
  out += "</";
  out += element;
  out += '>';
  if (!mark.beside.empty()) {
    out += "<span class=b>";
    append_markup(out, mark.beside);
    out += "</span>";
  }
}

// Columns from..to of a line, with the numbers no mark covers shown faintly.
void append_unmarked(std::string& out, std::string_view text, int32_t from, int32_t to,
                     std::span<const FieldSpan> numbers) {
  for (const FieldSpan& n : numbers) {
    // A number that reaches outside the range, such as one partly under a mark, is left to the
    // plain text. `from` moves past each number written: for columns 1 to 10 with a number at 3 to
    // 5, columns 1-2 are plain, 3-5 faint and 6-10 plain. The numbers must therefore come in
    // column order.
    if (n.first < from || n.last > to) continue;
    append_markup(out, columns_of(text, from, n.first - 1), MarkupPlace::kText);
    out += "<span class=u>";
    append_markup(out, columns_of(text, n.first, n.last), MarkupPlace::kText);
    out += "</span>";
    from = n.last + 1;
  }
  append_markup(out, columns_of(text, from, to), MarkupPlace::kText);
}

// One test-file line with its marks: fields that do not overlap an earlier one are marked in
// place; the others (the same field checked again, or no field on this line) as a sign after it.
// Numbers that no check read are shown faintly.
void append_line(std::string& out, int64_t number, std::string_view text, std::span<const HtmlMark> marks) {
  const std::vector<FieldSpan> numbers = number_fields(text, number);
  const std::string n = std::to_string(number);
  out += "<div class=l id=L";
  out += n;
  out += "><a class=n href=\"#L";
  out += n;
  out += "\">";
  out += n;
  out += "</a><span class=t>";
  int32_t done = 0;  // columns written
  std::string signs;
  for (const HtmlMark& mark : marks) {
    // `done` keeps a column from being written twice. After a mark on columns 8-12, a second one
    // on 8-12 or one on 10-15 becomes a sign, while one starting at 13 is marked in place. This
    // relies on the marks coming sorted by first column, as html_page sorts them.
    if (mark.last >= mark.first && mark.first > done) {
      append_unmarked(out, text, done + 1, mark.first - 1, numbers);
      append_mark(out, mark, "span", columns_of(text, mark.first, mark.last));
      done = mark.last;
    } else {
      // Signs are gathered apart and added after the line's text, so they do not break up the
      // columns still to be written.
      append_mark(signs, mark, "sup", mark.passed ? "\u2713" : "\u2717");
    }
  }
  // Writes what follows the last mark, or the whole line when no mark was set in place. A mark
  // that ran past the end of the text has already written its implied blanks, and nothing is left.
  if (static_cast<std::size_t>(done) < text.size()) {
    append_unmarked(out, text, done + 1, static_cast<int32_t>(text.size()), numbers);
  }
  out += signs;
  out += "</span></div>\n";
}

}  // namespace

// Keeps all that the page will tell of a check as strings of its own, the field's text included,
// since the page is built only after the run.
void html_check(HtmlBook& book, const CheckRecord& check) {
  HtmlMark mark;
  mark.line = check.test_line;
  mark.first = check.first_column;
  mark.last = check.last_column;
  mark.passed = check.passed;
  std::string& t = mark.title;
  t = std::string(check.command) + "  (" + std::string(book.files.instruction_file) + ':' +
      std::to_string(check.place.line) + ':' + std::to_string(check.place.column) + ")\n";
  // The hover text names the comparison because its limit differs: a difference equal to the
  // tolerance is within it in integer mode (<=) but not in real mode (<).
  if (check.number) {
    t += "value " + shortest(check.value) + (check.value_from_field ? "" : " (kept: the field holds no number)") +
         "\ntarget " + shortest(check.target) + "\ntolerance " + shortest(check.tolerance) +
         (check.integer_mode ? "\ninteger comparison: |value - target| <= tolerance, rounded"
                             : "\nreal comparison: |value - target| < tolerance");
    if (!check.passed) {
      mark.beside = shortest(check.value) + " \u2260 " + shortest(check.target) + " \u00b1 " + shortest(check.tolerance);
    }
  } else {
    t += "field '" + field_words(check) + "'\ntarget '" + std::string(check.target_text) + "'";
    if (!check.passed) mark.beside = "\u2260 '" + std::string(check.target_text) + "'";
  }
  t += check.passed ? "\npassed" : "\nFAILED";
  // Only the first failure since the last html_benchmark call is kept; 0 stands for none yet.
  if (!check.passed && book.open_first_failure == 0) book.open_first_failure = check.test_line;
  book.marks.push_back(std::move(mark));
}

void html_finding(HtmlBook& book, const Finding& finding) {
  HtmlNote note;
  for (const ShownLine& shown : finding.shown) {
    if (shown.number > 0) {
      note.line = shown.number;
      break;
    }
  }
  note.severity = finding.severity;
  // The shown lines are the page's own lines: the text keeps the message and the notes.
  Finding told = finding;
  told.shown.clear();
  note.text = present(Style{}, book.files, told);
  // Each note gets a block of its own, so the line break that ends the presented text is taken
  // off.
  if (!note.text.empty() && note.text.back() == '\n') note.text.pop_back();
  book.notes.push_back(std::move(note));
}

// Call this after the benchmark's own checks and before those of the next: it takes
// open_first_failure as the line the benchmark's name links to, then resets it. Called late, it
// would link to a failure of another benchmark.
void html_benchmark(HtmlBook& book, const BenchmarkRecord& benchmark) {
  book.benchmarks.push_back({std::string(benchmark.name), benchmark.outcome, benchmark.passes, benchmark.fails,
                             book.open_first_failure});
  book.open_first_failure = 0;
}

bool html_page(HtmlBook& book, const Tally& tally, const std::function<bool(std::string_view)>& emit) {
  // In line and column order the marks can be used up in one pass along the file. The sort is
  // stable, so of several checks of one field the earliest marks it and the later ones follow as
  // signs in the order they were made.
  std::stable_sort(book.marks.begin(), book.marks.end(), [](const HtmlMark& a, const HtmlMark& b) {
    return a.line != b.line ? a.line < b.line : a.first < b.first;
  });
  std::stable_sort(book.notes.begin(), book.notes.end(),
                   [](const HtmlNote& a, const HtmlNote& b) { return a.line < b.line; });

  std::string out;
  // A piece is emitted only once it has passed kHtmlPieceBytes, so it overshoots by part of a line
  // and its notes. Room for two pieces usually spares growing the string.
  out.reserve(2 * kHtmlPieceBytes);
  out += "<!DOCTYPE html>\n<html lang=en>\n<head>\n<meta charset=\"utf-8\">\n<title>kxvalid-explain: ";
  append_markup(out, book.files.test_file);
  out += "</title>\n<style>";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n<header>\n<h1>kxvalid-explain <small>";
  append_markup(out, book.files.test_file);
  out += " checked by ";
  append_markup(out, book.files.instruction_file);
  out += "</small></h1>\n<p class=\"verdict ";
  // The colour follows the exit status, so the page and the program's result cannot disagree.
  out += exit_status(tally) == ExitStatus::kPass ? "pass" : "fail";
  out += "\" id=summary>";
  append_markup(out, summary_line(tally));
  out += "</p>\n<table class=counts>";
  append_counter(out, "benchmarks-passed", "benchmarks passed", tally.benchmarks_passed);
  append_counter(out, "benchmarks-failed", "benchmarks failed", tally.benchmarks_failed);
  append_counter(out, "checks-passed", "checks passed", tally.checks_passed);
  append_counter(out, "checks-failed", "checks failed", tally.checks_failed);
  append_counter(out, "warnings", "warnings", tally.warnings);
  out += "</table>\n";
  if (!book.benchmarks.empty()) {
    out += "<table class=benchmarks><tr><th>benchmark</th><th>result</th><th>checks passed</th><th>failed</th></tr>\n";
    for (const HtmlBenchmark& b : book.benchmarks) {
      out += "<tr class=";
      out += outcome_class(b.outcome);
      out += "><td>";
      // The link leads to the id "L" plus number that append_line gives each line. A benchmark
      // without a failed check has no line and stays plain text.
      if (b.line > 0) {
        out += "<a href=\"#L" + std::to_string(b.line) + "\">";
        append_markup(out, b.name);
        out += "</a>";
      } else {
        append_markup(out, b.name);
      }
      out += "</td><td class=r>";
      out += outcome_text(b.outcome);
      out += "</td><td class=n>" + std::to_string(b.passes) + "</td><td class=n>" + std::to_string(b.fails) +
             "</td></tr>\n";
    }
    out += "</table>\n";
  }
  // The legend's samples are not marks (class k, not c): the marks are the checks.
  out += "<p class=legend><span><span class=\"k p\">passed</span> a field a check passed</span>"
         "<span><span class=\"k f\">failed</span> a field a check failed (hover for value, target and "
         "tolerance)</span><span><span class=u>1.5</span> a number no check read</span></p>\n<div class=top>\n";
  // This one iterator runs through the header, the main part and the end of the page, so each note
  // is written exactly once.
  auto note = book.notes.begin();
  for (; note != book.notes.end() && note->line <= 0; ++note) append_note(out, *note);
  out += "</div>\n</header>\n<main>\n";

  // Marks of no line the file has (before its first line, or of a file that changed or is no
  // regular file) are told as signs at the end.
  std::string rest;
  auto mark = book.marks.begin();
  LineReader reader;
  const bool readable = open_reader(reader, book.test_path);
  // `readable` is tested first, so a reader that did not open is never asked for a line.
  while (readable && next_line(reader)) {
    for (; mark != book.marks.end() && mark->line < reader.number; ++mark) {
      append_mark(rest, *mark, "sup", mark->passed ? "\u2713" : "\u2717");
    }
    // mark to marks_end are the marks of this line, possibly none; they lie next to each other
    // because of the sort.
    auto marks_end = mark;
    while (marks_end != book.marks.end() && marks_end->line == reader.number) ++marks_end;
    append_line(out, reader.number, reader.line, {mark, marks_end});
    mark = marks_end;
    // A note whose line the file does not reach stays here and is written by the last loop, after
    // the file.
    for (; note != book.notes.end() && note->line == reader.number; ++note) append_note(out, *note);
    // Pieces end between whole lines. The view given to emit is of `out`, which is cleared right
    // after, so emit must have written or copied it before it returns.
    if (out.size() >= kHtmlPieceBytes) {
      if (!emit(out)) return false;
      out.clear();
    }
  }
  if (!readable) {
    out += "<p class=x>The test file could not be read again (not a regular file): its checks are listed "
           "without it.</p>\n";
  }
  // Takes the marks of lines past the end of the file, or all of them when it could not be read.
  for (; mark != book.marks.end(); ++mark) append_mark(rest, *mark, "sup", mark->passed ? "\u2713" : "\u2717");
  // The empty number cell keeps these signs in line with the text above.
  if (!rest.empty()) out += "<div class=l><span class=n></span><span class=t>" + rest + "</span></div>\n";
  for (; note != book.notes.end(); ++note) append_note(out, *note);
  out += "</main>\n</body>\n</html>\n";
  // The last piece may be of any size, and for a short file it is the whole page.
  return emit(out);
}

}  // namespace explain
