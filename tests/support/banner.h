// The banner that opens the standard output of every run that got its two files open. Its
// title and ownership lines are kept once, in banner.txt beside this header, for the unit tests
// and the end-to-end driver alike.
#pragma once

#include <string>

#include "support/temp_dir.h"

namespace testsupport {

inline std::string banner(const std::string& test, const std::string& instr) {
  static const std::string title_and_ownership = read_file(KXVALID_SOURCE_DIR "/tests/support/banner.txt");
  return title_and_ownership + "\nTest File        : " + test + "\nInstruction File : " + instr + "\n\n";
}

}  // namespace testsupport
