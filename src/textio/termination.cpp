#include "textio/termination.h"

// Placeholder: run termination is being built.
namespace textio {
RunEnd normal_end() { return 0; }
RunEnd plain_stop() { return 0; }
RunEnd stop_code_8(const Out&) { return 8; }
std::string_view condition_text(int) { return {}; }
std::string diagnostic(int, int, std::string_view, int) { return {}; }
RunEnd unhandled_failure(const Out&, int condition, int, std::string_view, int) { return condition; }
}  // namespace textio
