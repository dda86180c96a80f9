// What a token of a line means beyond being a word or a number: volatile tokens (dates and
// times, host names, process and job ids, paths, user names, values with a unit or a percent
// sign), which change from run to run, and the numbers that are measurements or the run's
// configuration. None of them is a label or a check unless the user asks for its kind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "draft/tokens.h"

namespace draft {

enum class Meaning : uint8_t {
  kPlain,          // a result, a label, a word of the text
  kDate,           // a date or a time of day: "19 Apr 2020", "12:01:02", "2020-04-19T12:01:02Z"
  kHost,           // a host name: "nid001018", "compute-431-9.local", "nid[001018-001019]"
  kId,             // a process or job id: the number after "pid", "Job ID:", "JobId="
  kPath,           // a path or a file name: "/lus/work/run", "test2/run.sh", "H2O-64.inp"
  kUser,           // a user name: after "user", "started by", "UserId="
  kUnit,           // a value glued to a unit or a percent sign: "24.7%", "3.4s", "1.2GB"
  kMeasurement,    // a number named a measurement by its label, unit or column heading
  kConfiguration,  // a number that gives the run's threads, processes, nodes, cores, memory
  kOrdinal,        // the number of an item of a list: "1)" or "(1)" before the item's words
};
inline constexpr int kMeaningCount = 10;

// The name of a meaning, as --check takes it and a comment of the draft shows it.
std::string_view meaning_name(Meaning m);
// The meaning of a name; kPlain for an unknown name.
Meaning meaning_named(std::string_view name);

// A column heading: a line of words only, whose words name the numbers below them.
struct Heading {
  std::string line;
  LineTokens tokens;
  bool active = false;
  bool rows_seen = false;  // a rule line after rows ends the table; one right below the heading does not
};

// Whether a line is a column heading: two words or more and no number.
bool is_heading(std::string_view line, const LineTokens& tokens);

// Buffers that read_meanings reuses from line to line, so that reading a line allocates nothing.
struct MeaningScratch {
  std::vector<std::string_view> label, after, words;
  std::vector<std::size_t> factor_of;
};

// The meaning of each token of `line`, and for a number left out why (the label, unit or
// heading that names it), in `why`. `heading` names the columns of a table row.
void read_meanings(std::string_view line, const LineTokens& tokens, const Heading& heading,
                   std::vector<Meaning>& meanings, std::vector<std::string>& why, MeaningScratch& scratch);
void read_meanings(std::string_view line, const LineTokens& tokens, const Heading& heading,
                   std::vector<Meaning>& meanings, std::vector<std::string>& why);

// What the meanings of `line` depend on, but the identity of `heading` (which the memo of
// meanings tells apart itself), written into `key`: two lines with the same key and the same
// heading have the same meanings and reasons (see MeaningMemo).
void meaning_key(std::string_view line, const LineTokens& tokens, const Heading& heading, std::string& key);

// What a line is, as the rows are read: a statement of a verification result (is_verdict_line),
// a column heading (is_heading), a warning or a note (is_notice_line). Like the meanings, a
// function of meaning_key.
struct LineFacts {
  bool verdict = false;
  bool heading = false;
  bool notice = false;
};
LineFacts line_facts(std::string_view line, const LineTokens& tokens);

// Whether a word states a verification result: "SUCCESSFUL", "passed", "Verified", "converged".
bool is_verdict_word(std::string_view word);

// Whether a line states a verification result: a verdict word, or "within tolerance".
bool is_verdict_line(std::string_view line, const LineTokens& tokens);

// Whether a line is a warning or a note ("WARNING: ...", "Note: ...", "*** WARNING in ..."), or
// counts them: a program prints those when something about the run calls for it (a layout of
// processes, a node's clock, a setting), so another good run prints other ones, or none.
bool is_notice_line(std::string_view line, const LineTokens& tokens);

}  // namespace draft
