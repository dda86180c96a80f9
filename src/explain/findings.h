// The diagnostics of single events, built from the event alone (and, for an F that ran off the
// end, from a second look at the test file). Used by the watch.
#pragma once

#include <optional>
#include <string>

#include "engine/observer.h"
#include "explain/finding.h"

namespace explain {

Place place_of(const engine::CommandSite& site);

// The current line with the marked field underlined (when it is marked on this line) and the
// caret at the cursor.
ShownLine shown_cursor(const engine::CursorView& cursor);

// The marked field's text: columns mark to cursor - 1 of the current line, blanks implied.
std::string field_text(const engine::CursorView& cursor);

// "the field is '12.47' (line 2, columns 8-12)"
std::string field_note(const engine::CursorView& cursor);

// Quoted for a message: 'text'.
std::string quoted(std::string_view text);

// A > or = that failed.
Finding failed_number_check(const engine::CommandEvent& event);
Finding failed_text_check(const engine::CommandEvent& event);

// Warnings on commands that did their work: an integer comparison of values with fractions, an
// F or = text inside a longer word, a text argument without its closing delimiter.
std::optional<Finding> integer_mode_warning(const engine::CommandEvent& event);
std::optional<Finding> inside_word_warning(const engine::CommandEvent& event);
std::optional<Finding> open_delimiter_warning(const engine::CommandEvent& event);

// --all: what the command did.
Finding command_note(const engine::CommandEvent& event);

// What ended the run, when it did not reach X. `mark_text` is the marked line as it was when
// marked; `instruction_end` where the instruction file ends; `test_path` to look again.
struct EndContext {
  const std::string* mark_text = nullptr;
  Place instruction_end;
  const std::string* test_path = nullptr;
  const std::string* last_command = nullptr;  // the last command that ran, empty when none
  Place last_place;
};
Finding stop_finding(const engine::EndEvent& event, const EndContext& context);

}  // namespace explain
