#include "textio/linefile.h"

// Placeholder: line files are being built.
namespace textio {
LineFile::~LineFile() = default;
std::optional<OpenFailure> open_line_file(LineFile&, int, TextView) { return OpenFailure{30, 0, {}}; }
int32_t read_line(LineFile&, LineField&) { return kEndOfFile; }
int32_t step_back(LineFile&) { return kNotRepositionable; }
}  // namespace textio
