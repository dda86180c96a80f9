// Command-line parsing in the GNU style: long options, --color with or without its value,
// and the two operands.
#include "explain/options.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace explain {
namespace {

constexpr std::string_view kColorOption = "--color";
// The parser takes the joined value from this length plus one, to step over the =: for
// --also=b.out that is 6 + 1, so the value starts at index 7. The literal "--also=" tested there
// must keep the same spelling.
constexpr std::string_view kAlsoOption = "--also";

// An unknown word leaves `mode` as it was and returns false, and the caller turns that into a
// usage error.
bool parse_color(std::string_view when, ColorMode& mode) {
  const std::optional<ColorMode> named = textio::color_mode_named(when);
  if (named) mode = *named;
  return named.has_value();
}

ParseResult usage_error(std::string message) {
  ParseResult r;
  r.outcome = ParseOutcome::kUsageError;
  r.error = std::move(message);
  return r;
}

// Names match whole and in lower case only, so JSON is refused; `format` is then left unchanged.
bool parse_format(std::string_view name, OutputFormat& format) {
  if (name == "text") format = OutputFormat::kText;
  else if (name == "json") format = OutputFormat::kJson;
  else if (name == "github") format = OutputFormat::kGithub;
  else return false;
  return true;
}

// An option that takes a value, as --name=VALUE or --name VALUE: whether `arg` is it, and its
// value (or the error when it has none).
struct Valued {
  bool matched = false;
  std::string_view value;
  // Set only when the option is the last argument. A joined empty value, as in --format=, is not
  // missing: `value` is just empty, and the caller decides whether that is allowed.
  bool missing = false;
};

// Moves `i` onto the value when it stands in the next argument, so that the caller's loop does not
// read it again as an operand or an option. On no match `i` stays put and the next option can be
// tried.
Valued valued(std::string_view name, std::span<const std::string_view> args, std::size_t& i) {
  const std::string_view arg = args[i];
  if (!arg.starts_with(name)) return {};
  if (arg.size() == name.size()) {
    if (i + 1 >= args.size()) return {true, {}, true};
    // The next argument is taken whatever it looks like: --junit --all makes "--all" the file
    // name.
    return {true, args[++i], false};
  }
  // The argument is longer than the name here, so this index exists. It keeps --formats from
  // passing for --format: index 8 holds an s, not an =.
  if (arg[name.size()] != '=') return {};
  return {true, arg.substr(name.size() + 1), false};
}

}  // namespace

// Works from left to right and returns at the first error, --help or --version, so what follows is
// not looked at. A repeated option replaces its earlier value, except --also, which adds to a
// list.
ParseResult parse_options(std::span<const std::string_view> args) {
  ParseResult result;
  std::vector<std::string_view> operands;
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const auto needs_value = [](std::string_view name) {
      return usage_error("option '" + std::string(name) + "' requires an argument");
    };
    // A lone - and an empty argument are operands. Operands may stand between options, since they
    // are only collected here and counted after the loop.
    if (options_done || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--help" || arg == "-h") {
      result.outcome = ParseOutcome::kHelp;
      return result;
    } else if (arg == "--version") {
      result.outcome = ParseOutcome::kVersion;
      return result;
    } else if (arg == "--all" || arg == "-a") {
      result.options.all = true;
    } else if (arg == "--unchecked") {
      result.options.unchecked = true;
    } else if (arg == kAlsoOption) {
      if (i + 1 == args.size()) return usage_error("option '--also' requires an argument");
      result.options.also.emplace_back(args[++i]);
    } else if (arg.starts_with("--also=")) {
      result.options.also.emplace_back(arg.substr(kAlsoOption.size() + 1));
    } else if (arg == kColorOption || arg == "--colour") {
      // Without an = no value is taken: in --color never, the word never becomes an operand.
      result.options.color = ColorMode::kAlways;
    } else if (arg.starts_with("--color=") || arg.starts_with("--colour=")) {
      // Cutting at the first = serves both spellings, whose lengths differ by one.
      const std::string_view when = arg.substr(arg.find('=') + 1);
      if (!parse_color(when, result.options.color)) {
        return usage_error("invalid argument '" + std::string(when) +
                           "' for '--color' (valid arguments are 'auto', 'always', 'never')");
      }
    } else if (const Valued v = valued("--format", args, i); v.matched) {
      // An empty --format= passes this test and is refused below as an invalid argument.
      if (v.missing) return needs_value("--format");
      if (!parse_format(v.value, result.options.format)) {
        return usage_error("invalid argument '" + std::string(v.value) +
                           "' for '--format' (valid arguments are 'text', 'json', 'github')");
      }
    } else if (const Valued j = valued("--junit", args, i); j.matched) {
      // An empty name is refused because an empty `junit_file` stands for no report at all.
      if (j.missing || j.value.empty()) return needs_value("--junit");
      result.options.junit_file = j.value;
    } else if (const Valued h = valued("--html", args, i); h.matched) {
      if (h.missing || h.value.empty()) return needs_value("--html");
      result.options.html_file = h.value;
    } else {
      return usage_error("unrecognized option '" + std::string(arg) + "'");
    }
  }
  // Counted last, so a bad option is reported before a wrong number of operands. With three or
  // more, only the first extra one is named.
  if (operands.size() != 2) {
    return usage_error(operands.size() < 2 ? "missing file operand: a test file and an instruction file are needed"
                                           : "extra operand '" + std::string(operands[2]) + "'");
  }
  result.options.test_file = operands[0];
  result.options.instruction_file = operands[1];
  return result;
}

// The view is of a string literal, so it stays valid for the whole run. The text is kept by hand:
// a change to the options above must be made here too.
std::string_view help_text() {
  return R"(Usage: kxvalid-explain [OPTION]... TEST-FILE INSTRUCTION-FILE
Run the checks of INSTRUCTION-FILE over TEST-FILE as kxvalid does, and explain
what went wrong: each diagnostic names the command's place in the instruction
file and shows the test-file line it looked at, with the cursor and the field.
Neither file is written or created.

  -a, --all            a note after every command: the cursor and the field
      --also=RUN       run the checks over RUN too, a further known-good output
                       (repeatable): a check whose value differs between the
                       runs by its tolerance or more reads a measurement
      --unchecked      list the numbers on each benchmark's lines that no check
                       reads, and count them in the summary
      --color[=WHEN]   colour the diagnostics: auto (on a terminal, unless
                       NO_COLOR is set or TERM is dumb; the default), always
                       or never
      --format=FORMAT  what standard output carries: text (the default),
                       json (one document: each check, finding and benchmark,
                       and the summary) or github (GitHub Actions annotations)
      --junit=FILE     also write a JUnit XML report to FILE, a test case per
                       benchmark
      --html=FILE      also write a page for people to FILE: the test file
                       with each checked field marked, and the findings
  -h, --help           show this help and exit
      --version        show the version and exit

Exit status:
  0  the run reached X, every reported benchmark passed, at least one check
     ran and every check was inside a report
  1  a check or a benchmark failed, a benchmark had no checks, or checks
     were left outside every report
  2  the run stopped at an error, or a file or an option was wrong

See kxvalid-explain(1) and kxvalid(1).
)";
}

}  // namespace explain
