/*
 * Runs the validator engine over the two named files for the observer's sake alone, with both
 * output descriptors pointed at /dev/null.
 */
#include "explain/quiet_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

#include "engine/engine.h"

namespace explain {

void run_watched(std::string_view test_file, std::string_view instruction_file, const engine::Observer& observer) {
  textio::Out quiet;
  quiet.out_fd = quiet.err_fd = ::open("/dev/null", O_WRONLY);
  quiet.stack_trace = false;
  engine::RunOptions options;
  options.observer = &observer;
  options.never_create_missing_files = true;
  const std::array<std::string_view, 2> args{test_file, instruction_file};
  engine::run(args, quiet, options);
  // Both streams share one descriptor, so it is closed once; a failed open left it negative.
  if (quiet.out_fd >= 0) ::close(quiet.out_fd);
}

}  // namespace explain
