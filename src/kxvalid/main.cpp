// The process around one run: forwards the arguments and the standard descriptors, returns
// the run's exit status.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "textio/checked_output.h"

int main(int argc, char** argv) {
  // A standard descriptor left closed stays taken: otherwise the test file would be opened on
  // it, and what the run writes there would go into that file.
  textio::hold_closed_standard_descriptors();
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  textio::Out out;
  const char* no_trace = std::getenv("KXVALID_NO_STACK_TRACE");
  out.stack_trace = no_trace == nullptr || *no_trace == '\0';
  return engine::run(args, out);
}
