#include "engine/kxvalidator.h"

// Placeholder: the run driver is being built.
namespace kxvalidator {
int run(std::span<const std::string_view>, const textio::Out&) { return 0; }
}  // namespace kxvalidator
