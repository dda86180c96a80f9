// Finding the numbers of a line, and those of a benchmark's lines that its checks left open.
#include "explain/coverage.h"

#include <algorithm>
#include <cmath>

#include "textio/chars.h"
#include "textio/numread.h"

namespace explain {
namespace {

bool is_separator(char c) { return c == textio::kBlank || c == '\t'; }
bool is_alnum(char c) { return textio::in_class(c, textio::kLetter | textio::kDigit); }
// What a number written in an output may hold: digits, signs, a period, an exponent letter.
bool is_number_char(char c) {
  switch (c) {
    case '.': case 'E': case 'e': case 'D': case 'd': case 'Q': case 'q': return true;
    default: return textio::is_digit(c) || textio::is_sign(c);
  }
}
// Punctuation that may follow a number in running text and is not part of it.
bool is_trailing_punctuation(char c) { return c == ',' || c == ';' || c == ':' || c == ')'; }

// Where a number begins in word[from, to): a digit, or a sign or period before one.
std::size_t number_start(std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (textio::is_digit(c)) return i;
    if (textio::is_sign(c) || c == '.') {
      std::size_t j = i + 1;
      if (textio::is_sign(c) && j < word.size() && word[j] == '.') ++j;
      if (j < word.size() && textio::is_digit(word[j])) return i;
    }
  }
  return std::string_view::npos;
}

// Whether the text is one number as the validator reads it, and nothing else.
bool is_whole_number(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), is_number_char)) return false;
  double value = std::nan("");
  return textio::read_real(text, value) == textio::NumStatus::kOk && !std::isnan(value);
}

}  // namespace

std::vector<FieldSpan> number_fields(std::string_view line, int64_t number) {
  std::vector<FieldSpan> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && is_separator(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !is_separator(line[end])) ++end;
    const std::string_view word = line.substr(at, end - at);
    const std::size_t start = number_start(word);
    // A number glued to a letter or digit before it ("x86", "WC23") is part of a name.
    if (start != std::string_view::npos && (start == 0 || !is_alnum(word[start - 1]))) {
      std::string_view text = word.substr(start);
      if (!text.empty() && is_trailing_punctuation(text.back())) text.remove_suffix(1);
      if (is_whole_number(text)) {
        const auto first = static_cast<int32_t>(at + start) + 1;
        fields.push_back({number, first, first + static_cast<int32_t>(text.size()) - 1});
      }
    }
    at = end;
  }
  return fields;
}

void note_checked(CoverageGatherer& gatherer, FieldSpan field) {
  if (field.last >= field.first) gatherer.checked.push_back(field);
}

void close_benchmark(CoverageGatherer& gatherer, std::string_view name) {
  BenchmarkCoverage bench;
  bench.name = std::string(name);
  std::vector<FieldSpan>& checked = gatherer.checked;
  if (!checked.empty()) {
    std::sort(checked.begin(), checked.end(), [](const FieldSpan& a, const FieldSpan& b) {
      return a.line != b.line ? a.line < b.line : a.first < b.first;
    });
    bench.first_line = checked.front().line;
    bench.last_line = checked.back().line;
    if (!gatherer.reader || gatherer.reader->number >= bench.first_line) {
      gatherer.reader.emplace();
      if (!open_reader(*gatherer.reader, gatherer.test_path)) gatherer.coverage.readable = false;
    }
    LineReader& reader = *gatherer.reader;
    auto next_check = checked.begin();
    while (reader.number < bench.last_line && next_line(reader)) {
      if (reader.number < bench.first_line) continue;
      while (next_check != checked.end() && next_check->line < reader.number) ++next_check;
      for (const FieldSpan& field : number_fields(reader.line, reader.number)) {
        ++bench.numbers;
        bool read = false;
        for (auto c = next_check; c != checked.end() && c->line == reader.number; ++c) {
          if (c->first <= field.last && field.first <= c->last) read = true;
        }
        if (!read) {
          const auto at = static_cast<std::size_t>(field.first - 1);
          const auto length = static_cast<std::size_t>(field.last - field.first + 1);
          bench.unchecked.push_back({field, reader.line.substr(at, length)});
        }
      }
    }
  }
  checked.clear();
  gatherer.coverage.unchecked += static_cast<int64_t>(bench.unchecked.size());
  gatherer.coverage.benchmarks.push_back(std::move(bench));
}

std::optional<Finding> unchecked_note(const BenchmarkCoverage& bench, Place place) {
  if (bench.unchecked.empty()) return std::nullopt;
  Finding f;
  f.severity = Severity::kNote;
  f.place = place;
  const std::string who = bench.name.empty() ? "the checks after the last R" : "benchmark '" + bench.name + "'";
  const auto open = static_cast<int64_t>(bench.unchecked.size());
  f.message = who + ": " + std::to_string(open) + " of " + std::to_string(bench.numbers) +
              (bench.numbers == 1 ? " number" : " numbers") + " on test-file lines " + std::to_string(bench.first_line) +
              "-" + std::to_string(bench.last_line) + (open == 1 ? " is" : " are") + " read by no check";
  for (const NumberField& n : bench.unchecked) {
    const std::string columns = n.span.first == n.span.last ? "column " + std::to_string(n.span.first)
                                                            : "columns " + std::to_string(n.span.first) + "-" +
                                                                  std::to_string(n.span.last);
    f.notes.push_back("unchecked: line " + std::to_string(n.span.line) + ", " + columns + ": '" + n.text + "'");
  }
  return f;
}

}  // namespace explain
