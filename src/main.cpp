// The process around one run: forwards the arguments and the standard descriptors, returns
// the run's exit status.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/kxvalidator.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  textio::Out out;
  const char* no_trace = std::getenv("KXVALID_NO_STACK_TRACE");
  out.stack_trace = no_trace == nullptr || *no_trace == '\0';
  return kxvalidator::run(args, out);
}
