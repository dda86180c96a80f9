// The instruction reader: takes one command off the front of the rest of the instruction line,
// reading the next line of the instruction file only when nothing but blanks is left. The line is
// looked at where it was read: no byte of it is moved or changed.
//
// A command that takes a delimited argument (F = R >) has its delimiter in column 2. Once read,
// columns 1 and 2 count as blanks: the closing delimiter is searched for from column 3 on, a
// blank delimiter closes at once in column 1, and a closing delimiter of > counts as a blank
// when the next one is searched for.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/engine.h"
#include "textio/inlining.h"
#include "textio/numread.h"
#include "textio/termination.h"

namespace engine {
namespace {

using textio::kBlank;

// Each byte as a command letter, upper-cased, and the shape of its command's argument (from the
// command table): one look per command. A byte that names no command is passed over alone.
struct LetterEntry {
  char letter = ' ';
  ArgumentShape shape = ArgumentShape::kNone;
};
constexpr std::array<LetterEntry, 256> kLetters = [] {
  std::array<LetterEntry, 256> entries{};
  for (std::size_t b = 0; b < entries.size(); ++b) {
    const char c = command_letter(static_cast<char>(static_cast<unsigned char>(b)));
    const CommandRule* rule = command_rule(c);
    entries[b] = {c, rule != nullptr ? rule->shape : ArgumentShape::kNone};
  }
  return entries;
}();

// Takes the first `count` columns off the rest, and the blanks after them, so that the rest
// stays left-adjusted: a rest that is not empty begins with a command. Column c of the rest is
// rest[c - 1].
void take(Reader& r, std::size_t count) {
  const std::string_view rest = r.rest;
  count = std::min(count, rest.size());
  while (count < rest.size() && rest[count] == kBlank) ++count;  // seldom more than one
  r.rest.remove_prefix(count);
}

// The stored bytes of columns a to b of the rest (the blanks after them implied); empty when b < a.
std::string_view columns(std::string_view rest, int32_t a, int32_t b) {
  if (b < a || static_cast<std::size_t>(a) > rest.size()) return {};
  return rest.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a + 1));
}

// The column of the delimiter that closes an argument, searched for from column `from` on; 0
// when there is none.
int32_t closing_column(std::string_view rest, char delimiter, int32_t from) {
  if (delimiter == kBlank) return 1;
  const auto start = static_cast<std::size_t>(from - 1);
  if (start >= rest.size()) return 0;
  const void* at = std::memchr(rest.data() + start, delimiter, rest.size() - start);
  return at == nullptr ? 0 : static_cast<int32_t>(static_cast<const char*>(at) - rest.data()) + 1;
}

// The delimiter of a delimited argument: column 2.
char delimiter_of(std::string_view rest) { return rest.size() > 1 ? rest[1] : kBlank; }

// A > argument that did not read ends the run as an unhandled failure of the in-memory read;
// the ending notes the argument as written and where it stands.
KXVALID_RARE [[gnu::cold]] RunEnd argument_failure(const Reader& r, std::string_view rest, Output& output, int32_t first, int32_t j,
                        textio::NumStatus status) {
  const textio::Condition condition = textio::failure_condition(status);
  Ending& ending = output.ending;
  ending.kind = EndKind::kUnhandledFailure;
  ending.status = textio::exit_status(condition);
  ending.delimiter_missing = j == 0;
  ending.unread_column = columns_taken(r) + first;
  // Without a closing delimiter the argument as written is the rest of the line.
  ending.unread_text = textio::trim(columns(rest, first, j == 0 ? textio::kLineColumns : j - 1));
  return textio::unhandled_failure(output.channels, condition, textio::kUnitInMemory, textio::kInMemoryName, 0);
}

// Reads a > argument (target or tolerance) that begins in column `first` of the rest and ends
// before its closing delimiter in column j (0 when there is none); the blanks at its start are
// passed over. Such a reading keeps no status: any failure ends the run. A null value leaves
// `value` as it was. With a memo, a text that repeats the one read last gives its number again.
RunEnd read_argument(const Reader& r, std::string_view rest, Output& output, int32_t first, int32_t j, double& value,
                     ArgumentMemo* memo) {
  std::string_view text = columns(rest, first, j - 1);
  text.remove_prefix(std::min(text.find_first_not_of(kBlank), text.size()));
  if (memo != nullptr && !text.empty() && text == memo->text) {
    value = memo->value;
    return textio::kGoOn;
  }
  // NaN is never read, so it shows whether the reading gave a number (a null value gives none).
  double read = std::numeric_limits<double>::quiet_NaN();
  const textio::NumStatus status = textio::read_real(text, read);
  if (status != textio::NumStatus::kOk) return argument_failure(r, rest, output, first, j, status);
  if (!std::isnan(read)) {
    value = read;
    if (memo != nullptr) {
      memo->text.assign(text);
      memo->value = read;
    }
  }
  return textio::kGoOn;
}

// Where an argument of > stands in the line as read, for a watching tool.
LinePart part_as_read(const Reader& r, int32_t first, int32_t j) {
  if (j == 0) return {};
  return LinePart{columns_taken(r) + first, std::max(j - first, 0)};
}

// The digits after a count letter as the count: what reading them as an integer gives (the
// count's status is never looked at), so a count above 2^31-1 reads as 0. Without digits the
// count stays as it was.
void read_count(std::string_view digits, int32_t& count) {
  if (digits.empty()) return;
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  int64_t value = 0;  // saturates just past the range
  for (const char d : digits) value = std::min(kMax + 1, value * 10 + (d - '0'));
  count = value > kMax ? 0 : static_cast<int32_t>(value);
}

void count_command(Reader& r, std::string_view rest, Command& c) {
  std::size_t k = 1;  // the letter and the digits after it
  while (k < rest.size() && textio::is_digit(rest[k])) ++k;
  read_count(rest.substr(1, k - 1), c.count);
  c.text_site.columns = static_cast<int32_t>(k);
  take(r, k);
}

void text_command(Reader& r, std::string_view rest, Command& c) {
  const int32_t j = closing_column(rest, delimiter_of(rest), 3);
  textio::assign(c.argument, columns(rest, 3, j - 1));
  c.argument_length = j - 3;
  c.text_site.columns = j;
  // Without a closing delimiter the rest goes on after the delimiter.
  take(r, static_cast<std::size_t>(j == 0 ? 2 : j));
}

RunEnd target_command(Reader& r, std::string_view rest, Command& c, Output& output) {
  const char delimiter = delimiter_of(rest);
  const int32_t j1 = closing_column(rest, delimiter, 3);
  c.target_part = part_as_read(r, 3, j1);
  c.tolerance_part = {};
  if (RunEnd e = read_argument(r, rest, output, 3, j1, c.target, nullptr)) return e;
  c.integer_mode = columns(rest, 3, j1 - 1).find('.') == std::string_view::npos;
  // The target holds no delimiter: the next one is searched for after its closing one.
  const int32_t j2 = closing_column(rest, delimiter, j1 + 1);
  c.tolerance_part = part_as_read(r, j1 + 1, j2);
  if (RunEnd e = read_argument(r, rest, output, j1 + 1, j2, c.tolerance, &r.tolerance_memo)) return e;
  c.text_site.columns = j2;
  take(r, static_cast<std::size_t>(j2));
  return textio::kGoOn;
}

// Reads the next instruction line into the line buffer not in use, left-adjusted. The end of
// the instructions is the error stop that names the last command read.
RunEnd next_line(Reader& r, Command& c, Output& output) {
  const int next = 1 - r.current;
  Field<textio::kLineColumns>& line = r.lines[static_cast<std::size_t>(next)];
  // After blank lines the command delivered last may stand in the line about to be read over.
  if (c.text_site.line == &line.bytes) keep_command_text(c);
  if (textio::read_line(r.file, line) != textio::LineStatus::kOk) {
    c.letter = ' ';  // no command is running; the error line names the last one read
    return error_stop(output, c, StopReason::kInstructionsEnded);
  }
  ++r.line_number;
  r.current = next;
  r.rest = line.bytes;
  take(r, 0);
  return textio::kGoOn;
}

}  // namespace

RunEnd read_command(Reader& r, Command& c, Output& output) {
  for (;;) {
    const std::string_view rest = r.rest;
    if (rest.empty()) {
      if (RunEnd e = next_line(r, c, output)) return e;
      continue;
    }
    const LetterEntry entry = kLetters[static_cast<unsigned char>(rest[0])];
    c.letter = entry.letter;
    c.line = r.line_number;
    const std::string& line = r.lines[static_cast<std::size_t>(r.current)].bytes;
    const auto taken = static_cast<int32_t>(rest.data() - line.data());
    c.column = taken + 1;
    c.text_site = TextSite{&line, taken, 1, entry.letter};

    switch (entry.shape) {
      case ArgumentShape::kComment:
        // The rest of the line is dropped, and the next command comes from the next line.
        c.text_site.columns = textio::kLineColumns;
        r.rest.remove_prefix(rest.size());
        continue;
      case ArgumentShape::kCount:
        count_command(r, rest, c);
        break;
      case ArgumentShape::kText:
        text_command(r, rest, c);
        break;
      case ArgumentShape::kTarget:
        c.text_site.columns = textio::kLineColumns;  // cut once the closing delimiters are found
        if (RunEnd e = target_command(r, rest, c, output)) return e;
        break;
      case ArgumentShape::kNone:
        take(r, 1);
        break;
    }
    return textio::kGoOn;
  }
}

}  // namespace engine
