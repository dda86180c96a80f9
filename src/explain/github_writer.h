// --format=github: each finding as a GitHub Actions workflow command, which the runner turns
// into an annotation at its place in the instruction file:
//   ::error file=run.ins,line=7,col=16,title=kxvalid-explain::check failed: ...
// The notes and the test-file lines follow the message on lines of their own (%0A). The summary
// is a last command: an error when the run fails, a notice when it passes.
#pragma once

#include <string>

#include "explain/finding.h"
#include "explain/present.h"
#include "explain/summary.h"

namespace explain {

void github_finding(std::string& out, const Files& files, const Finding& finding);
void github_summary(std::string& out, const Files& files, const Tally& tally);

}  // namespace explain
