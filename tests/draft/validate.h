// Runs the validator in this process over a test file and an instruction file, and reads its
// report. The one place where the draft's tests name the engine.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "support/temp_dir.h"

namespace drafttest {

struct Verdict {
  int status = -1;
  std::string report;
  std::string errors;
  bool passed = false;      // the one benchmark reported PASSED
  bool failed = false;      // ... reported FAILED
  bool reached_x = false;   // the tally was printed
  bool any_fail_line = false;
  int tests = -1;           // checks counted by the PASSED report line
};

inline Verdict validate(const testsupport::TempDir& dir, const std::string& test, const std::string& instructions) {
  const std::string test_name = dir.write("test.out", test);
  const std::string ins_name = dir.write("draft.ins", instructions);
  const std::string out_name = dir / "report";
  const std::string err_name = dir / "errors";
  textio::Out out;
  out.out_fd = ::open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  out.err_fd = ::open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  out.stack_trace = false;
  const std::vector<std::string_view> args = {test_name, ins_name};
  Verdict v;
  v.status = engine::run(args, out);
  ::close(out.out_fd);
  ::close(out.err_fd);
  v.report = testsupport::read_file(out_name);
  v.errors = testsupport::read_file(err_name);
  v.reached_x = v.report.find("Finished Testing") != std::string::npos;
  v.any_fail_line = v.report.find("\nFAIL <") != std::string::npos;
  const auto passed_at = v.report.find(" PASSED ");
  v.passed = passed_at != std::string::npos;
  v.failed = v.report.find(" FAILED ") != std::string::npos;
  if (v.passed) v.tests = std::stoi(v.report.substr(passed_at + 8));
  return v;
}

}  // namespace drafttest
