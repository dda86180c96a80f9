#include "textio/numread.h"

// Placeholder: number reading is being built.
namespace textio {
int32_t read_int(std::string_view, int32_t&) { return kNumEnd; }
int32_t read_real(std::string_view, double&) { return kNumEnd; }
}  // namespace textio
