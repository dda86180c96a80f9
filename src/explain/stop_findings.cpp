// Diagnostics of a run that stopped before X: the error lines of kxvalid and its unhandled
// failures, each told with the command's place and the test-file line it looked at.
#include <string>

#include "explain/findings.h"
#include "explain/near_match.h"
#include "engine/rules.h"
#include "textio/termination.h"

namespace explain {
namespace {

// Falls back to the bare letter when the site carries no text, so that a message always names its
// command.
std::string command_text(const engine::CommandSite& site) {
  return site.text.empty() ? std::string(1, site.letter) : std::string(site.text);
}

// Also true for an empty text; callers that tell empty from blank must test for empty first.
bool is_blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// A line where the text of F (nearly) stands, the place underlined.
ShownLine shown_match(const NearMatch& m) {
  // Columns are inclusive, hence the minus one: a match at column 5 of length 3 is underlined from
  // 5 to 7.
  ShownLine shown;
  shown.number = m.line;
  shown.text = m.line_text;
  shown.field_first = m.column;
  shown.field_last = m.column + m.length - 1;
  return shown;
}

// Explains an F that reached the end of the file. It states where the search ran, then uses
// look_around for a near match after the start or an exact one before it, and adds a shown line
// and a note for each that it finds.
Finding search_ran_off(const engine::EndEvent& event, const EndContext& context) {
  const std::string_view text =
      event.argument.length > 0 ? event.argument.text.substr(0, static_cast<std::size_t>(event.argument.length)) : "";
  Finding f;
  f.place = place_of(event.site);
  const int64_t start = event.line_before > 0 ? event.line_before : 1;
  const int32_t start_column = event.line_before > 0 ? event.column_before : 1;
  f.message = command_text(event.site) + " did not find " + quoted(text) + ": it searched from line " +
              std::to_string(start) + ", column " + std::to_string(start_column) + " to the end of the test file (" +
              std::to_string(event.lines_searched) + (event.lines_searched == 1 ? " line" : " lines") + " read)";
  // look_around is given the raw line_before, 0 included, not the adjusted `start`. The context's
  // test_path is dereferenced here, so it must be set for any run that can stop on F.
  const SearchStory story = look_around(*context.test_path, event.line_before, start_column, text);
  // The starting line is shown only when there was one; its caret marks where the search began.
  if (event.line_before > 0) {
    ShownLine began;
    began.number = event.line_before;
    began.text = story.start_line;
    began.caret = start_column;
    f.shown.push_back(began);
  }
  if (story.near_after) {
    const NearMatch& m = *story.near_after;
    // The last branch stands for blanks alone, so it relies on a near match differing in at least
    // one of the two ways.
    std::string how = m.case_differs && m.blanks_differ ? "in case and blanks"
                      : m.case_differs                  ? "in case"
                                                        : "in blanks";
    // The match's column counts from 1 and substr from 0, hence the minus one.
    f.notes.push_back("a near match, differing " + how + ", stands on line " + std::to_string(m.line) + ", column " +
                      std::to_string(m.column) + ": " +
                      quoted(m.line_text.substr(static_cast<std::size_t>(m.column - 1), static_cast<std::size_t>(m.length))));
    f.shown.push_back(shown_match(m));
  }
  if (story.exact_before) {
    const NearMatch& m = *story.exact_before;
    f.notes.push_back("the text stands on line " + std::to_string(m.line) + ", column " + std::to_string(m.column) +
                      ", before the place the search began: F never looks back (P goes back to earlier lines)");
    f.shown.push_back(shown_match(m));
  }
  // Said only when both searches came back empty; either kind of match would make the sentence
  // false.
  if (!story.near_after && !story.exact_before) {
    f.notes.push_back("the text stands nowhere in the test file, not even up to case or blanks");
  }
  // Added in every case and kept last, so that the specific hints above are read before the
  // general rule.
  f.notes.push_back("F " + std::string(engine::command_does('F')) +
                    "; it compares exactly: case counts, and blanks in the text must match blanks in the line");
  return f;
}

// A failed F and a command that stepped past the last line stop the run for the same reason; the
// letter tells them apart. For the others, the cursor's line number serves as the count of lines
// in the file.
Finding next_line_error(const engine::EndEvent& event, const EndContext& context) {
  if (event.site.letter == 'F') return search_ran_off(event, context);
  Finding f;
  f.place = place_of(event.site);
  const std::string from = event.line_before > 0 ? "the cursor was on line " + std::to_string(event.line_before)
                                                 : "no line had been read";
  f.message = command_text(event.site) + " read past the end of the test file: it has " +
              std::to_string(event.cursor.line_number) + (event.cursor.line_number == 1 ? " line, and " : " lines, and ") +
              from;
  return f;
}

// Covers two causes: a negative mark_line means that nothing was marked, and only the cursor's
// line is shown; otherwise the mark and the cursor are on different lines, and both lines are
// shown, each with its caret.
Finding line_change(const engine::EndEvent& event, const EndContext& context) {
  Finding f;
  f.place = place_of(event.site);
  const engine::CursorView& cursor = event.cursor;
  if (cursor.mark_line < 0) {
    f.message = command_text(event.site) + " " + std::string(engine::command_does(event.site.letter)) +
                ", but no field was marked (no '<' before it)";
    f.shown.push_back(shown_cursor(cursor));
    return f;
  }
  f.message = command_text(event.site) + " checks a field marked on line " + std::to_string(cursor.mark_line) +
              ", but the cursor is now on line " + std::to_string(cursor.line_number);
  // The cursor has moved on and its view holds only the current line, so the text of the marked
  // line comes from the context. Without it the line is shown empty, but its number and caret
  // remain.
  ShownLine marked;
  marked.number = cursor.mark_line;
  marked.text = context.mark_text != nullptr ? *context.mark_text : std::string();
  marked.caret = cursor.mark_column;
  f.shown.push_back(marked);
  ShownLine now;
  now.number = cursor.line_number;
  now.text = std::string(cursor.line);
  now.caret = cursor.column;
  f.shown.push_back(now);
  f.notes.push_back("the field was marked at line " + std::to_string(cursor.mark_line) + ", column " +
                    std::to_string(cursor.mark_column) + "; > and = need the mark and the cursor on one line: move to "
                    "the line of the value first, then mark it");
  return f;
}

// Sorts the unreadable field into empty, only blanks, or other text, each with its own advice. The
// shown line is added first, as all three cases need it.
Finding not_a_number(const engine::EndEvent& event) {
  Finding f;
  f.place = place_of(event.site);
  const std::string field = field_text(event.cursor);
  f.shown.push_back(shown_cursor(event.cursor));
  // Must come before the blank test, since is_blank is true for an empty text as well. A mark and
  // a cursor both at column 9 are such a case: there is nothing between them.
  if (field.empty()) {
    f.message = command_text(event.site) + ": the field is empty: the cursor (column " +
                std::to_string(event.cursor.column) + ") is not right of the mark (column " +
                std::to_string(event.cursor.mark_column) + ")";
  } else if (is_blank(field)) {
    f.message = command_text(event.site) + ": the field " + quoted(field) + " holds only blanks";
    f.notes.push_back("skip the blanks with B before marking with <");
  } else {
    f.message = command_text(event.site) + ": the field " + quoted(field) + " is not a number";
    f.notes.push_back(field_note(event.cursor));
    f.notes.push_back("a number ends at a blank, ',', '/' or ')'; a letter or '%' glued to it (12.5s) does not "
                      "read: end the field before the unit");
  }
  return f;
}

// For '>' the unread text tells which part of the argument failed, and the condition goes into a
// note. For any other command the condition is all there is to tell, so it becomes the message
// itself.
Finding unhandled(const engine::EndEvent& event) {
  Finding f;
  f.place = place_of(event.site);
  // Left empty when the column is not known, so that it can be joined into each message without a
  // further test.
  const std::string where =
      event.unread_column > 0 ? " (column " + std::to_string(event.unread_column) + ")" : std::string();
  const std::string_view condition = textio::condition_text(static_cast<textio::Condition>(event.condition));
  if (event.site.letter == '>') {
    // Tested first: with a delimiter missing, the unread text is what stood before the gap, and
    // calling it a bad number would mislead.
    if (event.delimiter_missing) {
      f.message = command_text(event.site) + ": a closing delimiter is missing after " +
                  quoted(event.unread_text) + where + ": > needs a delimiter, the target, the delimiter, the tolerance and "
                  "the delimiter again";
    } else if (is_blank(event.unread_text)) {
      f.message = command_text(event.site) + ": a number is missing between two delimiters" + where;
    } else {
      f.message = command_text(event.site) + ": " + quoted(event.unread_text) + where + " does not read as a number";
    }
    f.notes.push_back("kxvalid ends such a run with status " + std::to_string(event.condition) + " (" +
                      std::string(condition) + ") on standard error");
  } else {
    f.message = "the run ended at an unhandled failure: condition " + std::to_string(event.condition) + " (" +
                std::string(condition) + ")";
  }
  return f;
}

// No command failed here, so the place is the end of the instruction file, taken from the context,
// not from an event's site.
Finding instructions_ended(const EndContext& context) {
  Finding f;
  f.place = context.instruction_end;
  f.message = "the instruction file ended without X";
  // A null or empty last command means there is none to name, and the note is left out.
  if (context.last_command != nullptr && !context.last_command->empty()) {
    f.notes.push_back("the last command that ran was " + *context.last_command + " (line " +
                      std::to_string(context.last_place.line) + ", column " +
                      std::to_string(context.last_place.column) + ")");
  }
  f.notes.push_back("kxvalid stops with 'End of Instruction Stream': end the file with X, after the last R");
  return f;
}

// P could not step back: a file that cannot (a pipe, a terminal), or one whose lines before could
// not be read again.
Finding prev_line_error(const engine::EndEvent& event) {
  Finding f;
  f.place = place_of(event.site);
  // Only this status means that the input cannot be stepped back at all. Any other is told as a
  // failed second reading, with its number in the message.
  if (event.line_status == textio::LineStatus::kNotRepositionable) {
    f.message = command_text(event.site) + " could not go back: the test file cannot be stepped back (a pipe or a "
                "terminal?)";
  } else {
    f.message = command_text(event.site) + " could not go back: the lines before could not be read again (status " +
                std::to_string(static_cast<int>(event.line_status)) + ")";
    f.notes.push_back("the test file is shorter than when those lines were read: it was truncated or replaced "
                      "during the run");
  }
  return f;
}

}  // namespace

// The kind of ending is settled before the reason is looked at: an unhandled failure, or a run
// that never started, returns before the switch.
Finding stop_finding(const engine::EndEvent& event, const EndContext& context) {
  if (event.kind == engine::EndKind::kUnhandledFailure) return unhandled(event);
  // No command had run, so the finding keeps its default place and shows no line.
  if (event.kind == engine::EndKind::kOpenFailed || event.kind == engine::EndKind::kUsage) {
    Finding f;
    f.message = "the run could not start: condition " + std::to_string(event.condition) + " (" +
                std::string(textio::condition_text(static_cast<textio::Condition>(event.condition))) + ")";
    return f;
  }
  // kNotANumber and kNone leave the switch for the final return, so a stop without a stated reason
  // is told as a field that did not read as a number. A new reason needs its own case, or it will
  // be told that way too.
  switch (event.reason) {
    case engine::StopReason::kInstructionsEnded: return instructions_ended(context);
    case engine::StopReason::kNextLine: return next_line_error(event, context);
    case engine::StopReason::kPrevLine: return prev_line_error(event);
    case engine::StopReason::kLineChange: return line_change(event, context);
    case engine::StopReason::kNotANumber:
    case engine::StopReason::kNone: break;
  }
  return not_a_number(event);
}

}  // namespace explain
