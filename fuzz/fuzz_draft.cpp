// A draft from arbitrary text, and its round trip through the validator.
//
// The input is one reference, or two split at the first "\n~~~~\n". A reference that is not
// text is refused; otherwise the draft is written and run by the validator over each
// reference: the run must end with status 0 at X, print no FAIL line, and report PASSED with
// as many tests as the draft holds checks (or no tests when it holds none).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "draft/draft.h"
#include "engine/engine.h"
#include "inputfile.h"
#include "kept_output.h"
#include "require.h"
#include "text_search.h"

namespace {

using fuzzing::require;

constexpr std::string_view kSeparator = "\n~~~~\n";

const fuzzing::InputFile& reference_file(std::size_t i) {
  static const fuzzing::InputFile first("reference1");
  static const fuzzing::InputFile second("reference2");
  return i == 0 ? first : second;
}

const fuzzing::InputFile& draft_file() {
  static const fuzzing::InputFile file("draft");
  return file;
}

}  // namespace

namespace {

// The checks of every benchmark reported PASSED ("NAME PASSED   12 tests - no failures"): a log of
// several benchmarks gets a report each.
int64_t passed_checks(std::string_view report) {
  static const fuzzing::TextSearch passed(" PASSED ");
  int64_t total = 0;
  for (std::size_t at = passed.find_in(report); at != std::string_view::npos; at = passed.find_in(report, at + 1)) {
    std::size_t i = at + 8;
    while (i < report.size() && report[i] == ' ') ++i;
    int64_t n = 0;
    const std::size_t digits = i;
    while (i < report.size() && report[i] >= '0' && report[i] <= '9') n = n * 10 + (report[i++] - '0');
    if (i > digits && report.substr(i, 7) == " tests ") total += n;
  }
  return total;
}

}  // namespace

// Every input drafts and then runs the validator twice: it reaches some fifteen thousand coverage
// features, and entropic scheduling's bookkeeping, which looks each feature up among the rarest,
// took half the time of a run. The target runs without it, four times as many inputs a second,
// unless the command line asks for it (a later -entropic=1 wins).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args;
  static char no_entropic[] = "-entropic=0";
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + (args.empty() ? 0 : 1), no_entropic);
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find(kSeparator);
  std::vector<std::string_view> texts = {input.substr(0, split)};
  if (split != std::string_view::npos) texts.push_back(input.substr(split + kSeparator.size()));

  std::vector<draft::Reference> refs;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    reference_file(i).set(texts[i]);
    if (draft::load_reference(reference_file(i).name, refs.emplace_back())) return 0;
  }
  draft::Options options;
  options.settings.words = size % 2 == 1;
  std::string text;
  const draft::DraftResult result = draft::write_draft(refs, options, [&](std::string_view piece) {
    text += piece;
    return true;
  });
  if (result.status == draft::DraftStatus::kNoSharedLine) return 0;
  require(result.status == draft::DraftStatus::kDone, "a draft is written");
  draft_file().set(text);

  static const fuzzing::TextSearch passed(" PASSED ");
  static const fuzzing::TextSearch no_tests(" ????? - no tests");
  static const fuzzing::TextSearch finished("Finished Testing");
  static const fuzzing::TextSearch failed("\nFAIL <");
  const fuzzing::TextSearch& expected = result.tally.checks > 0 ? passed : no_tests;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    fuzzing::clear_kept_output();
    const std::string_view args[] = {reference_file(i).name, draft_file().name};
    static engine::RunMemory kept;  // the read buffers, kept from run to run
    // Descriptors kept open on both files: no run opens, looks up or closes a name.
    const engine::LentFiles lent{reference_file(i).reading_fd, draft_file().reading_fd};
    engine::RunOptions run_options;
    run_options.kept_memory = &kept;
    run_options.lent_files = &lent;
    const int status = engine::run(args, textio::Out{fuzzing::output_sink(), fuzzing::output_sink(), false}, run_options);
    const std::string_view report = fuzzing::kept_output();
    require(status == 0, "the validator ends the draft with status 0");
    require(finished.is_in(report), "the run reaches X");
    require(!failed.is_in(report), "no check fails on a reference");
    require(expected.is_in(report), "the benchmark is reported PASSED");
    if (result.tally.checks > 0 && result.tally.checks < 10000) {
      require(passed_checks(report) == result.tally.checks, "every check is counted");
    }
  }
  return 0;
}
