// Keying the lines of references, alone or two side by side.
#include "draft/shapes.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <string_view>
#include <thread>

#include "draft/tokens.h"

namespace draft {
namespace {

// Stretch `c` of a reference: its lines from `first`, `count` of them, in bytes [from, to).
struct Stretch {
  int64_t first = 0;
  int64_t count = 0;  // 0: the reference has no such stretch
  int64_t from = 0;
  int64_t to = 0;
};

Stretch stretch_of(const Reference& ref, std::size_t c) {
  Stretch s;
  if (c >= ref.marks.size()) return s;
  s.first = static_cast<int64_t>(c) * kMarkedLines;
  s.count = std::min(kMarkedLines, ref.lines - s.first);
  s.from = ref.marks[c];
  s.to = c + 1 < ref.marks.size() ? ref.marks[c + 1] : ref.size;
  return s;
}

void put(Shapes& s, int64_t line, const LineKeys& keys) {
  s.exact[static_cast<std::size_t>(line)] = keys.shape;
  s.coarse[static_cast<std::size_t>(line)] = keys.row;
}

// Keys stretch `c` of `a` and of `b` into their places; false when either held other lines.
bool key_stretch(const Reference& a, const Reference& b, std::size_t c, Shapes& keys_a, Shapes& keys_b) {
  const Stretch sa = stretch_of(a, c), sb = stretch_of(b, c);
  LineReader read_a(a, sa.from, sa.to), read_b(b, sb.from, sb.to);
  std::string_view line_a, line_b;
  bool more_a = sa.count > 0, more_b = sb.count > 0;
  int64_t i = 0, j = 0;
  LineKeys keys;
  while (more_a || more_b) {
    more_a = more_a && read_a.next(line_a);
    more_b = more_b && read_b.next(line_b);
    if (more_a) {
      if (i == sa.count) return false;
      keys = line_keys(line_a);
      put(keys_a, sa.first + i++, keys);
    }
    if (more_b) {
      if (j == sb.count) return false;
      put(keys_b, sb.first + j++, more_a && line_b == line_a ? keys : line_keys(line_b));
    }
  }
  return i == sa.count && j == sb.count;
}

}  // namespace

Shapes shapes(const Reference& ref) {
  Shapes s;
  // Room for the lines counted when the reference was loaded: a vector grown by doubling would
  // hold up to twice that.
  s.exact.reserve(static_cast<std::size_t>(ref.lines));
  s.coarse.reserve(static_cast<std::size_t>(ref.lines));
  LineReader reader(ref);
  std::string_view line;
  while (reader.next(line)) {
    const LineKeys keys = line_keys(line);
    s.exact.push_back(keys.shape);
    s.coarse.push_back(keys.row);
  }
  return s;
}

void shapes_side_by_side(const Reference& a, const Reference& b, Shapes& keys_a, Shapes& keys_b) {
  if (a.marks.empty() || b.marks.empty()) {  // not loaded: no stretches known
    keys_a = shapes(a);
    keys_b = shapes(b);
    return;
  }
  for (auto [ref, keys] : {std::pair{&a, &keys_a}, std::pair{&b, &keys_b}}) {
    keys->exact.assign(static_cast<std::size_t>(ref->lines), 0);
    keys->coarse.assign(static_cast<std::size_t>(ref->lines), 0);
  }
  const std::size_t stretches = std::max(a.marks.size(), b.marks.size());
  std::atomic<std::size_t> next{0};
  std::atomic<bool> as_loaded{true};
  auto key_stretches = [&] {
    for (std::size_t c = next++; c < stretches; c = next++) {
      if (!key_stretch(a, b, c, keys_a, keys_b)) as_loaded = false;
    }
  };
  std::exception_ptr failure, other_failure;
  std::thread other([&] {
    try {
      key_stretches();
    } catch (...) {
      other_failure = std::current_exception();
    }
  });
  try {
    key_stretches();
  } catch (...) {
    failure = std::current_exception();
  }
  other.join();
  if (failure) std::rethrow_exception(failure);
  if (other_failure) std::rethrow_exception(other_failure);
  if (!as_loaded) {
    keys_a = shapes(a);
    keys_b = shapes(b);
  }
}

}  // namespace draft
