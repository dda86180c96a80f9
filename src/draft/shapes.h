// The keys of every line of a reference by which its lines are matched with another's
// (line_keys in tokens.h). The first two references are keyed side by side on two threads,
// stretch by stretch, and a line that is the same in both is keyed once.
#pragma once

#include <cstdint>
#include <vector>

#include "draft/reference.h"

namespace draft {

struct Shapes {
  std::vector<uint64_t> exact;   // the shape of each line
  std::vector<uint32_t> coarse;  // its row key
};

// The keys of each line of `ref`, in turn.
Shapes shapes(const Reference& ref);

// The keys of each line of `a` and of `b`, on this thread and one
// more: each takes the next stretch of kMarkedLines lines (Reference::marks), of `a` and of `b`
// together, and keys line i of the stretch of `b` as line i of `a` where the two are the same.
// Where a stretch no longer holds the lines it held when it was loaded (the reference changed),
// both are keyed again in turn.
void shapes_side_by_side(const Reference& a, const Reference& b, Shapes& keys_a, Shapes& keys_b);

}  // namespace draft
