// Loading and checking references; walking their lines.
#include "draft/reference.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace draft {
namespace {

constexpr char kControlZ = 26;

// Control characters that text output may hold: tab, backspace, vertical tab, form feed,
// carriage return and escape (colour sequences).
bool is_allowed_control(unsigned char c) {
  return c == '\t' || c == '\b' || c == '\v' || c == '\f' || c == '\r' || c == 27;
}

std::string describe_byte(unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("0x") + kHex[c >> 4] + kHex[c & 15];
}

std::optional<Problem> check_text(Reference& ref) {
  LineWalker walker(ref.bytes);
  std::string_view line;
  int64_t number = 0;
  while (walker.next(line)) {
    if (++number % kReleaseEvery == 0) ref.release_before(line.data());
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto c = static_cast<unsigned char>(line[i]);
      if (c >= 0x20 || is_allowed_control(c)) continue;
      const auto column = static_cast<int64_t>(i) + 1;
      if (c == 0) return Problem{ref.name, number, column, "NUL byte: a binary file, not text output"};
      return Problem{ref.name, number, column, "control character " + describe_byte(c) + ": not a line of text"};
    }
  }
  if (number == 0) return Problem{ref.name, 0, 0, "empty reference: no line to draft from"};
  ref.release_before(ref.bytes.data() + ref.bytes.size());
  return std::nullopt;
}

std::optional<Problem> read_whole(int fd, Reference& ref) {
  char block[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n == 0) return std::nullopt;
    if (n < 0) {
      if (errno == EINTR) continue;
      return Problem{ref.name, 0, 0, std::string("cannot read: ") + std::strerror(errno)};
    }
    ref.owned.append(block, static_cast<std::size_t>(n));
  }
}

}  // namespace

Reference::Reference(Reference&& other) noexcept
    : name(std::move(other.name)),
      bytes(other.bytes),
      mapping(other.mapping),
      mapping_size(other.mapping_size),
      owned(std::move(other.owned)) {
  if (mapping == nullptr) bytes = owned;
  other.mapping = nullptr;
  other.bytes = {};
}

void Reference::release(const char* from, const char* to) const {
  if (mapping == nullptr) return;
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const char* base = static_cast<const char*>(mapping);
  from = std::max(from, base);
  to = std::min(to, base + mapping_size);
  if (to <= from) return;
  const std::size_t first = (static_cast<std::size_t>(from - base) + page - 1) / page * page;
  const std::size_t last = static_cast<std::size_t>(to - base) / page * page;
  if (last > first) ::madvise(static_cast<char*>(mapping) + first, last - first, MADV_DONTNEED);
}

Reference::~Reference() {
  if (mapping != nullptr) ::munmap(mapping, mapping_size);
}

std::optional<Problem> load_reference(const std::string& path, Reference& ref) {
  ref.name = path;
  if (path == "-") {  // standard input
    std::optional<Problem> problem = read_whole(0, ref);
    ref.bytes = ref.owned;
    if (problem) return problem;
    return check_text(ref);
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Problem{path, 0, 0, std::string("cannot open: ") + std::strerror(errno)};
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  std::optional<Problem> problem;
  if (known && S_ISDIR(st.st_mode)) {
    problem = Problem{path, 0, 0, "cannot read: Is a directory"};
  } else if (known && S_ISREG(st.st_mode) && st.st_size > 0) {
    ref.mapping_size = static_cast<std::size_t>(st.st_size);
    void* p = ::mmap(nullptr, ref.mapping_size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) {
      problem = read_whole(fd, ref);
      ref.bytes = ref.owned;
    } else {
      ::madvise(p, ref.mapping_size, MADV_SEQUENTIAL);
      ref.mapping = p;
      ref.bytes = std::string_view(static_cast<const char*>(p), ref.mapping_size);
    }
  } else {
    problem = read_whole(fd, ref);
    ref.bytes = ref.owned;
  }
  ::close(fd);
  if (problem) return problem;
  return check_text(ref);
}

bool LineWalker::next(std::string_view& line) {
  if (rest.empty()) return false;
  const void* lf = std::memchr(rest.data(), '\n', rest.size());
  std::size_t length = rest.size();
  std::size_t consumed = rest.size();
  if (lf != nullptr) {
    length = static_cast<std::size_t>(static_cast<const char*>(lf) - rest.data());
    consumed = length + 1;
  }
  line = rest.substr(0, length);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  rest.remove_prefix(consumed);
  if (line.size() == 1 && line[0] == kControlZ) {
    rest = {};
    return false;
  }
  return true;
}

}  // namespace draft
