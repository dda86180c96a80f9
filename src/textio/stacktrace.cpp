// The stack trace that follows the diagnostic of an unhandled failure, taken with
// glibc's backtrace() and backtrace_symbols(). Line and source file are not known without
// debugging information and always read "Unknown"; image and routine are parsed out of the
// symbol text where it has them. Routine names need the program's symbols exported (linking
// with -rdynamic); without them the routines of the program itself read "Unknown".
#include <cxxabi.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "textio/termination.h"

namespace textio {
namespace {

constexpr int kMaxFrames = 64;
constexpr std::string_view kUnknown = "Unknown";
constexpr std::string_view kHeading =
    "Image              PC                Routine            Line        Source";

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// The text padded with blanks to at least `width` columns, then one blank.
void append_column(std::string& to, std::string_view text, std::size_t width) {
  to += text;
  to.append(text.size() < width ? width - text.size() : 0, ' ');
  to += ' ';
}

// A demangled C++ name without its parameter list (and a trailing " const"), to keep the
// lines short; a C name as it is.
std::string routine_name(const std::string& mangled) {
  int status = 0;
  std::unique_ptr<char, FreeDeleter> demangled(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status));
  if (status != 0 || !demangled) return mangled;
  std::string name = demangled.get();
  constexpr std::string_view kConst = " const";
  if (name.size() > kConst.size() && name.compare(name.size() - kConst.size(), kConst.size(), kConst) == 0) {
    name.resize(name.size() - kConst.size());
  }
  if (!name.empty() && name.back() == ')') {
    int depth = 0;
    for (std::size_t i = name.size(); i-- > 0;) {
      if (name[i] == ')') ++depth;
      if (name[i] == '(' && --depth == 0) {
        if (i > 0) name.resize(i);
        break;
      }
    }
  }
  return name;
}

// One frame line from the symbol text of backtrace_symbols(), which reads
// "path/image(routine+0xoffset) [0xaddress]", "path/image(+0xoffset) [0xaddress]" or
// "[0xaddress]".
std::string frame_line(std::string_view symbol, const void* address) {
  std::string image;
  std::string routine;
  const std::size_t open = symbol.find('(');
  const std::size_t bracket = symbol.find(" [");
  const std::size_t image_end = open != std::string_view::npos ? open : bracket;
  if (image_end != std::string_view::npos) {
    std::string_view path = symbol.substr(0, image_end);
    const std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    image = path;
  }
  if (open != std::string_view::npos) {
    const std::size_t stop = symbol.find_first_of("+)", open + 1);
    if (stop != std::string_view::npos && stop > open + 1) {
      routine = routine_name(std::string(symbol.substr(open + 1, stop - open - 1)));
    }
  }
  char pc[32];
  std::snprintf(pc, sizeof pc, "%016llX",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
  std::string line;
  append_column(line, image.empty() ? kUnknown : std::string_view(image), 18);
  append_column(line, pc, 17);
  append_column(line, routine.empty() ? kUnknown : std::string_view(routine), 18);
  append_column(line, kUnknown, 11);
  line += kUnknown;
  line += '\n';
  return line;
}

}  // namespace

// Not inlined, so that the one frame it leaves out is its own.
[[gnu::noinline]] std::string stack_trace_text() {
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  std::string trace(kHeading);
  trace += '\n';
  if (count <= 1) return trace;
  std::unique_ptr<char*, FreeDeleter> symbols(backtrace_symbols(frames, count));
  for (int i = 1; i < count; ++i) {
    const std::string_view symbol = symbols ? std::string_view(symbols.get()[i]) : std::string_view();
    trace += frame_line(symbol, frames[i]);
  }
  return trace;
}

}  // namespace textio
