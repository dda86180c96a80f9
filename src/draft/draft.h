// Drafting an instruction file from loaded references: matching their lines, choosing the
// lines, planning each one, and writing the draft out piece by piece.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draft/options.h"
#include "draft/planner.h"
#include "draft/reference.h"

namespace draft {

// References of this many bytes or more, together, are read on a thread of their own while
// the rows already read are planned (unless Options::in_turn).
inline constexpr int64_t kConcurrentBytes = int64_t{1} << 20;

// Takes the next piece of the draft; false when it could not be written.
using DraftSink = std::function<bool(std::string_view)>;

enum class DraftStatus { kDone, kNoSharedLine, kBadPattern, kWriteFailed, kChanged, kTooManyLines };

struct DraftResult {
  DraftStatus status = DraftStatus::kDone;
  Tally tally;
  std::string detail;                  // the pattern that does not compile; the reference that changed
                                       // or has too many lines
  std::vector<std::string> warnings;   // for standard error
  std::vector<CheckedField> checked;   // with options.settings.record
};

// Writes the draft for `refs` (at least one) to `sink`. Nothing is written when the status
// is kNoSharedLine, kBadPattern or kTooManyLines; with kChanged, a reference was cut short while it was read
// again, and what was written must be thrown away.
DraftResult write_draft(std::span<Reference> refs, const Options& options, const DraftSink& sink);

}  // namespace draft
