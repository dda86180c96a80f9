// A whole run of the engine watched as kxvalid-explain watches it, on files written for the test.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "explain/quiet_run.h"
#include "explain/watch.h"
#include "support/temp_dir.h"

namespace explain {

struct WatchedRun {
  std::vector<Finding> findings;
  Tally tally;
  std::optional<Coverage> coverage;

  // Every message and note, one a line, in the order told.
  std::string text() const {
    std::string all;
    for (const Finding& f : findings) {
      all += f.message + "\n";
      for (const std::string& n : f.notes) all += "  " + n + "\n";
    }
    return all;
  }
};

// Runs `instructions` over `test`; `setup` gives the options (its paths are filled in here), and
// `also` the texts of further known-good runs, named a1.txt, a2.txt, ...
inline WatchedRun watch_run(const std::string& test, const std::string& instructions, WatchSetup setup = {},
                            const std::vector<std::string>& also = {}) {
  testsupport::TempDir dir;
  const std::string t = dir.write("t.txt", test);
  const std::string i = dir.write("i.txt", instructions);
  Watch watch;
  if (!also.empty()) {
    watch.also.emplace();
    for (std::size_t k = 0; k < also.size(); ++k) {
      std::string name = "a";
      name += std::to_string(k + 1);
      name += ".txt";
      run_also(*watch.also, dir.write(name, also[k]), i);
    }
    order_also(*watch.also);
  }
  setup.test_path = t;
  setup.instruction_path = i;
  watch.setup = setup;
  WatchedRun r;
  watch.emit = [&r](const Finding& f) { r.findings.push_back(f); };
  start_watch(watch);
  engine::Observer observer;
  observer.command_done = [&](const engine::CommandEvent& e) { on_command(watch, e); };
  observer.run_ended = [&](const engine::EndEvent& e) { on_end(watch, e); };
  run_watched(t, i, observer);
  r.tally = watch.tally;
  if (watch.coverage) r.coverage = std::move(watch.coverage->coverage);
  return r;
}

}  // namespace explain
