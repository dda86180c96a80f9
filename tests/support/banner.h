// The banner that opens the standard output of every run that got its two files open.
#pragma once

#include <string>

namespace testsupport {

inline std::string banner(const std::string& test, const std::string& instr) {
  return "Vantorel Benchmark Validator\nCopyright (C) 2026 The KXValid Authors. All rights reserved.\n\n"
         "Test File        : " + test + "\nInstruction File : " + instr + "\n\n";
}

}  // namespace testsupport
