// Diagnostics as editors and CI annotators read them:
//   FILE:LINE:COLUMN: error|warning|note: message
// followed by the test-file line as "TEST-FILE:LINE: text" and a marker line under it.
#pragma once

#include <string>
#include <string_view>

#include "explain/finding.h"
#include "explain/style.h"

namespace explain {

struct Files {
  std::string_view test_file;
  std::string_view instruction_file;
};

// The whole text of a finding, every line ending in a line feed.
std::string present(const Style& style, const Files& files, const Finding& finding);

// The line as shown: bytes that would move a terminal's cursor (controls but the tab) as '?',
// so that the marker line stays under its columns.
std::string printable(std::string_view text);

// The marker line for a shown line, without the indent: the tab of the line where it has one,
// '~' under the field, '^' at the caret, trailing blanks cut.
std::string marker_line(const ShownLine& shown);

}  // namespace explain
