// The instruction reader: takes one command off the front of the rest of the instruction line,
// reading the next line of the instruction file only when nothing but blanks is left.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/engine.h"
#include "textio/numread.h"
#include "textio/termination.h"

namespace engine {
namespace {

using textio::kBlank;

// The stored bytes of the rest.
std::string_view rest_bytes(const Reader& r) {
  return std::string_view(r.line.bytes).substr(static_cast<std::size_t>(r.columns_taken));
}

// The character in column `col` of the rest; blanks beyond its stored bytes.
char rest_at(const Reader& r, int32_t col) { return TextView(rest_bytes(r)).at(col); }

// The stored bytes of columns a to b of the rest (the blanks after them implied); empty when b < a.
std::string_view columns(const Reader& r, int32_t a, int32_t b) {
  const std::string_view line = rest_bytes(r);
  if (b < a || static_cast<std::size_t>(a) > line.size()) return {};
  return line.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a + 1));
}

// Columns 1 to b of the rest become blanks (those beyond its stored bytes already are).
void blank_columns(Reader& r, int32_t b) {
  if (b < 1) return;
  const auto from = static_cast<std::size_t>(r.columns_taken);
  const std::size_t end = std::min(r.line.bytes.size(), from + static_cast<std::size_t>(b));
  std::fill(r.line.bytes.begin() + static_cast<std::ptrdiff_t>(from),
            r.line.bytes.begin() + static_cast<std::ptrdiff_t>(end), kBlank);
}

// Column `col` of the rest becomes a blank.
void blank_column(Reader& r, int32_t col) {
  const auto at = static_cast<std::size_t>(r.columns_taken + col - 1);
  if (col >= 1 && at < r.line.bytes.size()) r.line.bytes[at] = kBlank;
}

// Blanks out the columns of the command text after column `last` (all of them when last is 0).
void cut_text(Command& c, int32_t last) { c.text_site.columns = std::min(c.text_site.columns, last); }

// The command text is the letter followed by columns 2 to `last` of the rest as it stands now:
// only where it stands is noted (see append_command_text).
void set_text(const Reader& r, Command& c, int32_t last) {
  c.text_site = TextSite{&r.line.bytes, r.columns_taken, last, c.letter, false, kBlank, 0};
}

// The command blanks out its delimiter in column 2: the command text shows it as written.
void note_delimiter(Command& c, char delimiter) {
  c.text_site.delimiter_blanked = true;
  c.text_site.delimiter = delimiter;
}

// The rest becomes its columns `first` to 1024, left-adjusted: the columns before `first` and
// the blanks after them count as taken off the front.
void keep_from(Reader& r, int32_t first) {
  const std::string_view rest = rest_bytes(r);
  std::size_t text = std::min(static_cast<std::size_t>(first - 1), rest.size());
  while (text < rest.size() && rest[text] == kBlank) ++text;  // the blanks are seldom more than one
  r.columns_taken += static_cast<int32_t>(text);
}

// Nothing but blanks is left of the line. The rest is left-adjusted, so its first byte tells
// unless it is a blank.
bool rest_is_blank(const Reader& r) {
  const std::string_view rest = rest_bytes(r);
  return rest.empty() || (rest.front() == kBlank && textio::is_blank(rest));
}

// Column of the first `delimiter` in the rest, 0 when there is none. A blank is also found in
// the blanks after the stored bytes.
int32_t find_delimiter(const Reader& r, char delimiter) {
  const std::string_view line = rest_bytes(r);
  const std::size_t at = line.find(delimiter);
  if (at != std::string_view::npos) return static_cast<int32_t>(at) + 1;
  if (delimiter == kBlank && line.size() < static_cast<std::size_t>(textio::kLineColumns)) {
    return static_cast<int32_t>(line.size()) + 1;
  }
  return 0;
}

// A > argument that did not read ends the run as an unhandled failure of the in-memory read;
// the ending notes the argument as written and where it stands.
RunEnd argument_failure(const Reader& r, Output& output, int32_t first, int32_t j, textio::NumStatus status) {
  const textio::Condition condition = textio::failure_condition(status);
  Ending& ending = output.ending;
  ending.kind = EndKind::kUnhandledFailure;
  ending.status = textio::exit_status(condition);
  ending.delimiter_missing = j == 0;
  ending.unread_column = r.columns_taken + first;
  // Without a closing delimiter the argument as written is the rest of the line.
  ending.unread_text = textio::trim(columns(r, first, j == 0 ? textio::kLineColumns : j - 1));
  return textio::unhandled_failure(output.channels, condition, textio::kUnitInMemory, textio::kInMemoryName, 0);
}

// Reads a > argument (target or tolerance) that begins in column `first` of the rest and ends
// before its closing delimiter in column j (0 when there is none); the blanks at its start are
// passed over. Such a reading keeps no status: any failure ends the run. A null value leaves
// `value` as it was. With a memo, a text that repeats the one read last gives its number again.
RunEnd read_argument(const Reader& r, Output& output, int32_t first, int32_t j, double& value, ArgumentMemo* memo) {
  std::string_view text = columns(r, first, j - 1);
  text.remove_prefix(std::min(text.find_first_not_of(kBlank), text.size()));
  if (memo != nullptr && !text.empty() && text == memo->text) {
    value = memo->value;
    return textio::kGoOn;
  }
  // NaN is never read, so it shows whether the reading gave a number (a null value gives none).
  double read = std::numeric_limits<double>::quiet_NaN();
  const textio::NumStatus status = textio::read_real(text, read);
  if (status != textio::NumStatus::kOk) return argument_failure(r, output, first, j, status);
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
  if (!r.keep_lines || j == 0) return {};
  return LinePart{r.columns_taken + first, std::max(j - first, 0)};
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

void count_command(Reader& r, Command& c) {
  const std::string_view rest = rest_bytes(r);
  std::size_t k = 1;  // the letter and the digits after it
  while (k < textio::kLineColumns && k < rest.size() && textio::is_digit(rest[k])) ++k;
  read_count(rest.substr(1, k - 1), c.count);
  set_text(r, c, static_cast<int32_t>(k));
  keep_from(r, static_cast<int32_t>(k) + 1);
}

void text_command(Reader& r, Command& c) {
  const char delimiter = rest_at(r, 2);
  blank_columns(r, 2);
  note_delimiter(c, delimiter);
  const int32_t j = find_delimiter(r, delimiter);
  textio::assign(c.argument, columns(r, 3, j - 1));
  c.argument_length = j - 3;
  cut_text(c, j);
  keep_from(r, j + 1);
}

RunEnd target_command(Reader& r, Command& c, Output& output) {
  const char delimiter = rest_at(r, 2);
  blank_columns(r, 2);
  note_delimiter(c, delimiter);
  const int32_t j1 = find_delimiter(r, delimiter);
  c.target_part = part_as_read(r, 3, j1);
  c.tolerance_part = {};
  if (RunEnd e = read_argument(r, output, 3, j1, c.target, nullptr)) return e;
  c.integer_mode = columns(r, 1, j1 - 1).find('.') == std::string_view::npos;
  // The closing delimiter is blanked so that the next one is found. The target before it stays:
  // it holds no delimiter, and the tolerance is read from the column after it.
  blank_column(r, j1);
  c.text_site.closing_column = j1;
  const int32_t j2 = find_delimiter(r, delimiter);
  c.tolerance_part = part_as_read(r, j1 + 1, j2);
  if (RunEnd e = read_argument(r, output, j1 + 1, j2, c.tolerance, &r.tolerance_memo)) return e;
  cut_text(c, j2);
  keep_from(r, j2 + 1);
  return textio::kGoOn;
}

}  // namespace

RunEnd read_command(Reader& r, Command& c, Output& output) {
  for (;;) {
    while (rest_is_blank(r)) {
      keep_command_text(c);  // the line it stands in is replaced
      if (textio::read_line(r.file, r.line) != textio::LineStatus::kOk) {
        c.letter = ' ';  // no command is running; the error line names the last one read
        return error_stop(output, c, "End of Instruction Stream");
      }
      ++r.line_number;
      r.columns_taken = 0;
      if (r.keep_lines) r.line_as_read = r.line.bytes;
      keep_from(r, 1);  // left-adjusted
    }

    char letter = rest_at(r, 1);
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    c.letter = letter;
    c.line = r.line_number;
    c.column = r.columns_taken + 1;

    if (letter == '!') {
      // A comment: the rest of the line is dropped, and the next command comes from the next line.
      set_text(r, c, textio::kLineColumns);
      r.columns_taken = static_cast<int32_t>(r.line.bytes.size());
      continue;
    }
    switch (letter) {
      case '+': case '-': case 'N': case 'P':
        count_command(r, c);
        break;
      case 'F': case '=': case 'R':
        set_text(r, c, textio::kLineColumns);  // cut once the closing delimiter is found
        text_command(r, c);
        break;
      case '>':
        set_text(r, c, textio::kLineColumns);
        if (RunEnd e = target_command(r, c, output)) return e;
        break;
      default:
        set_text(r, c, 1);
        keep_from(r, 2);
        break;
    }
    return textio::kGoOn;
  }
}

}  // namespace engine
