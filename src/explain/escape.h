// Text put into the machine-readable formats, escaped so that any bytes come through: JSON
// strings, XML and HTML text and attributes, and the data and properties of GitHub Actions
// workflow commands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace explain {

// A JSON string with its quotes. Valid UTF-8 passes as it is (controls, the quote and the
// backslash as escapes); a byte that is no part of valid UTF-8 becomes \udcXX, the lone low
// surrogate that decoders with "surrogateescape" (Python's, for one) turn back into the byte.
void append_json_string(std::string& out, std::string_view text);

// Text for XML and HTML, in an element or an attribute: & < > " ' as references, carriage
// return as one (a parser would drop it), line feed and tab as they are in an element's text and
// as references in an attribute (which would turn them into blanks), and what XML cannot hold at
// all (other controls, bytes that are no part of valid UTF-8) as the visible text \xNN.
enum class MarkupPlace : uint8_t { kText, kAttribute };
void append_markup(std::string& out, std::string_view text, MarkupPlace place = MarkupPlace::kAttribute);

// The message of a workflow command (after "::"): % CR LF escaped as %25 %0D %0A.
void append_workflow_data(std::string& out, std::string_view text);

// A property value of a workflow command (file=, title=): also : and , escaped (%3A %2C).
void append_workflow_property(std::string& out, std::string_view text);

// The length of the valid UTF-8 sequence that begins `text`, or 0 when the first byte begins
// none (a stray continuation byte, an overlong form, a surrogate, a cut sequence).
std::size_t utf8_sequence_length(std::string_view text);

}  // namespace explain
