#include "textio/outline.h"

// Placeholder: the output line writer is being built.
namespace textio {
std::string int_slot(int32_t, int w) { return std::string(static_cast<std::size_t>(w), '*'); }
std::string real_slot(double) { return std::string(17, '*'); }
RunEnd write_fixed(const Out&, std::initializer_list<Slot>, std::initializer_list<Item>) { return kGoOn; }
RunEnd write_free(const Out&) { return kGoOn; }
RunEnd write_free(const Out&, std::string_view) { return kGoOn; }
RunEnd write_line(const Out&, std::string_view) { return kGoOn; }
}  // namespace textio
