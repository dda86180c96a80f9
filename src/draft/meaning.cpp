// Recognising volatile tokens, measurements and configuration in benchmark output.
#include "draft/meaning.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <span>

#include "draft/line_view.h"

namespace draft {
namespace {

constexpr std::array<std::string_view, kMeaningCount> kNames = {
    "plain", "date", "host", "id", "path", "user", "unit", "measurement", "configuration", "ordinal"};

using textio::is_digit;
using textio::is_letter;
// Host names are written in lower case: an upper-case letter makes a word no host.
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

// Words are compared with the lists below regardless of case, in place: no lower-case copy.
constexpr char lower_char(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower_char(c);
  return out;
}

// Whether `word` is `lower_text` (written in lower case) but for the case of its letters.
bool same_ci(std::string_view word, std::string_view lower_text) {
  if (word.size() != lower_text.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lower_char(word[i]) != lower_text[i]) return false;
  }
  return true;
}
bool starts_ci(std::string_view word, std::string_view prefix) {
  return word.size() >= prefix.size() && same_ci(word.substr(0, prefix.size()), prefix);
}
bool ends_ci(std::string_view word, std::string_view suffix) {
  return word.size() >= suffix.size() && same_ci(word.substr(word.size() - suffix.size()), suffix);
}
// Whether `word` holds `part` (lower-case, not empty) at `at`, regardless of case.
bool holds_ci(std::string_view word, std::size_t at, std::string_view part) {
  if (at + part.size() > word.size()) return false;
  for (std::size_t j = 0; j < part.size(); ++j) {
    if (lower_char(word[at + j]) != part[j]) return false;
  }
  return true;
}
bool contains_ci(std::string_view word, std::string_view part) {
  for (std::size_t i = 0; i + part.size() <= word.size(); ++i) {
    if (holds_ci(word, i, part)) return true;
  }
  return false;
}

// The bit of a word's first character, lower-cased, in WordSet::first: a letter's own, one
// bit for every other character.
constexpr uint32_t first_bit(char c) {
  const char l = lower_char(c);
  return l >= 'a' && l <= 'z' ? uint32_t{1} << (l - 'a') : uint32_t{1} << 31;
}

// A list of lower-case words, looked up regardless of case. The words are kept by length, so
// that a word is compared only with those of its own length, and only when one of them begins
// with its first letter (most words looked up are in no list).
template <std::size_t N>
struct WordSet {
  static constexpr std::size_t kLongest = 64;  // no word of a list is longer
  std::array<std::string_view, N> words{};
  std::array<uint8_t, kLongest + 2> from{};    // the words of length L: words[from[L], from[L + 1])
  std::array<uint32_t, kLongest + 1> first{};  // the first_bit of each word of length L

  constexpr WordSet(const std::array<std::string_view, N>& list) {
    static_assert(N < 256);
    std::size_t at = 0;
    for (std::size_t length = 0; length <= kLongest; ++length) {
      from[length] = static_cast<uint8_t>(at);
      for (std::string_view w : list) {
        if (w.size() != length) continue;
        words[at++] = w;
        if (!w.empty()) first[length] |= first_bit(w[0]);
      }
    }
    from[kLongest + 1] = static_cast<uint8_t>(at);
  }
  bool has(std::string_view word) const {
    if (word.empty() || word.size() > kLongest || (first[word.size()] & first_bit(word[0])) == 0) return false;
    for (std::size_t i = from[word.size()]; i < from[word.size() + 1]; ++i) {
      if (same_ci(word, words[i])) return true;
    }
    return false;
  }
};

// A set of bytes, for the characters a token is trimmed of.
struct ByteSet {
  std::array<bool, 256> has{};
  constexpr explicit ByteSet(std::string_view chars) {
    for (char c : chars) has[static_cast<unsigned char>(c)] = true;
  }
  constexpr bool operator()(char c) const { return has[static_cast<unsigned char>(c)]; }
};
constexpr ByteSet kOpening("([{<'\"");
constexpr ByteSet kClosing(")]}>,;:'\"=|");

// The token without the brackets, quotes and punctuation around it.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && kOpening(s.front())) s.remove_prefix(1);
  while (!s.empty() && kClosing(s.back())) s.remove_suffix(1);
  return s;
}

// The value of a key=value token ("JobId=5458000" gives "5458000"); the token itself otherwise.
std::string_view value_part(std::string_view s) {
  const auto eq = s.find('=');
  return eq == std::string_view::npos || eq + 1 == s.size() ? s : s.substr(eq + 1);
}
// What the tests of a word below look at: its value, without the punctuation around it. They
// take it as their argument.
std::string_view value_of(std::string_view word) { return trimmed(value_part(trimmed(word))); }
// The key of a key=value token; empty otherwise.
std::string_view key_part(std::string_view s) {
  const auto eq = s.find('=');
  return eq == std::string_view::npos ? std::string_view() : s.substr(0, eq);
}

constexpr WordSet<24> kMonths{{
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "sept", "oct", "nov", "dec", "january",
    "february", "march", "april", "june", "july", "august", "september", "october", "november", "december"}};
constexpr WordSet<14> kWeekdays{{"mon", "tue", "wed", "thu", "fri", "sat", "sun",
                                                        "monday", "tuesday", "wednesday", "thursday",
                                                        "friday", "saturday", "sunday"}};
constexpr WordSet<30> kZones{{
    "utc", "gmt", "bst", "cet", "cest", "eet", "eest", "wet", "west", "pst", "pdt", "mst", "mdt", "cst", "cdt",
    "est", "edt", "jst", "ist", "kst", "hkt", "sgt", "msk", "aest", "aedt", "nzst", "nzdt", "z", "am", "pm"}};

// Words and units that name a measurement: times, rates, bandwidths, latencies, CPU use, and
// how often a routine was called (which depends on how the work is split between threads).
constexpr WordSet<82> kMeasurementWords{{
    "calls", "s", "ms", "us", "ns", "sec", "secs", "second", "seconds", "min", "mins", "minutes", "h", "hr", "hrs",
    "msec", "usec", "nsec", "msecs", "usecs", "nsecs", "millisecond", "milliseconds", "microsecond",
    "microseconds", "nanosecond", "nanoseconds", "ticks",
    // Microseconds with the micro sign or the Greek mu, and degrees Celsius, in UTF-8.
    "\xc2\xb5s", "\xce\xbcs", "\xc2\xb0" "c",
    "hours", "elapsed", "wall", "walltime", "wallclock", "runtime", "duration", "cpu", "rate", "rates", "mops",
    "mflops", "gflops", "tflops", "pflops", "flops", "gups", "bandwidth", "bw", "latency", "throughput", "performance",
    "perf", "speed", "speedup", "usage", "utilization", "efficiency", "teps", "%", "percent", "b", "kb", "mb", "gb",
    "tb", "kib", "mib", "gib", "tib", "bytes", "kbytes", "mbytes", "gbytes", "hz", "khz", "mhz", "ghz", "watts", "w", "c"}};
// Pairs of words that name what the operating system counts of a run (time -v, getrusage):
// page faults, context switches, file system blocks read and written.
constexpr std::array<std::array<std::string_view, 2>, 3> kMeasurementPairs{{
    {"page", "faults"}, {"context", "switches"}, {"file", "system"}}};
// Statistics over ranks or repetitions, which only measurements are given in: names of a
// column (as a label, "max" may name a result, such as a maximum error).
constexpr WordSet<11> kStatisticWords{{"min", "max", "avg", "average", "mean", "median", "std",
                                                              "stddev", "minimum", "maximum", "varavg"}};
// A table whose heading holds one of these counts the program's own work (calls, matrix
// products, messages): every number in it depends on how the work was split, even where two
// runs agree.
// So does a table headed as a profile of times ("Timing:  incl.  excl."): every number of it is
// a time or a share of one, whatever its columns are called.
constexpr WordSet<7> kCounterWords{{"counter", "counters", "timing", "timings", "timer", "timers", "profile"}};
// Words after which a word is a host name, and the first letters of node names.
constexpr WordSet<9> kHostWords{{"host", "hostname", "node", "nodename", "nodelist",
                                                        "batchhost", "allocnode", "on", "server"}};
constexpr WordSet<8> kNodePrefixes{{"node", "nid", "cn", "compute", "login", "gpu", "cpu",
                                                           "host"}};
// Words that name the run's configuration: counts of threads, processes, nodes, cores; memory.
constexpr WordSet<40> kConfigurationWords{{
    "thread", "threads", "nthreads", "omp_num_threads", "process", "processes", "proc", "procs", "nprocs", "np",
    "processors", "rank", "ranks", "nranks", "mpi", "tasks", "ntasks", "task", "nodes", "nnodes", "node", "cores",
    "ncores", "core", "cpus", "ncpus", "gpus", "ngpus", "gpu", "devices", "workers", "memtotal", "memfree",
    "memavailable", "memory", "mem", "nprow", "npcol",
    "decomposition", "pairs"}};
// Also a job's scheduling priority (scontrol's "Priority=1932375"), which the scheduler gives
// each job as it gives its id, and the exit code in the batch system's record of a job ("State:
// COMPLETED (exit code 0)"), which a run of the same job prints as RUNNING, or not at all: a
// failed run fails its benchmark's own verdict instead.
constexpr WordSet<14> kIdWords{{"pid",   "ppid",  "jobid", "job",    "id",    "uid",
                                                       "gid",   "sid",   "job_id", "taskid", "jobno", "pgid", "priority",
                                                       "code"}};
constexpr WordSet<7> kUserWords{{"user", "username", "owner", "login", "account", "logname",
                                                        "userid"}};
constexpr WordSet<9> kByWords{{"started", "run",   "submitted", "launched", "executed",
                                                      "compiled", "built", "created", "owned"}};
constexpr WordSet<20> kExtensions{{"out", "log", "txt", "inp", "in",  "dat", "sh",
                                                          "py",  "x",   "exe", "c",   "f",   "f90", "cpp",
                                                          "h",   "csv", "xml", "json", "yaml", "cfg"}};
constexpr WordSet<28> kVerdictWords{{
    "successful", "successfully", "unsuccessful", "success", "passed",    "pass",     "failed",  "fail",
    "fails",      "failure",      "failures",     "verified", "unverified", "converged", "unconverged",
    "diverged",   "correct",      "incorrect",    "valid",    "invalid",  "ok",       "agree",    "agrees",
    "mismatch",   "validates",    "validated",    "verifies", "passes"}};
// Words that name how the program was built: the numbers after them are versions, dates and
// flags of the compiler or the library, which change with the build, not with the result.
constexpr WordSet<18> kBuildWords{{"version", "compiler", "compiled", "compile", "built", "build", "revision",
                                   "cc", "cxx", "fc", "f77", "mpicc", "cflags", "cxxflags", "fflags", "ldflags",
                                   "linked", "copyright"}};

// Words that make a line a warning or a note, or a count of them.
constexpr WordSet<9> kNoticeWords{{"warning", "warnings", "note", "notes", "notice", "hint", "caution",
                                   "deprecated", "advisory"}};
// Words after which a verdict word states a condition: "pass if", "fails when".
constexpr WordSet<3> kConditionWords{{"if", "when", "unless"}};
// Words that join the factors of one quantity between numbers: "5 by 8 by 4", "2 x 2 x 2"; and
// a place among a count of the same things: "thread 3 of 8", "rank 12 of 64 ranks".
constexpr WordSet<3> kFactorWords{{"by", "x", "of"}};

// A unit glued to a number: "24.7%", "3.4s", "12ms", "1.2GB".
constexpr WordSet<33> kGluedUnits{{
    "%",   "s",   "ms",  "us",  "ns",  "sec", "secs", "min", "h",  "hr",     "b",      "kb",     "mb",   "gb",
    "tb",  "kib", "mib", "gib", "tib", "k",   "m",    "g",   "hz", "khz",    "mhz",    "ghz",    "w",    "flops",
    "gflops", "mflops", "\xc2\xb5s", "\xce\xbcs", "\xc2\xb0" "c"}};

bool is_month(std::string_view w) { return kMonths.has(trimmed(w)); }
bool is_weekday(std::string_view w) { return kWeekdays.has(trimmed(w)); }

// 12:01, 12:01:02, 12:01:02.181, and durations such as 00:05:23 and 0:28.12 (m:ss.ss).
bool is_time(std::string_view w) {
  if (w.find(':') == std::string_view::npos) return false;  // most tokens: no need to look further
  w = trimmed(value_part(trimmed(w)));
  std::size_t i = 0;
  int groups = 0;
  while (i < w.size()) {
    std::size_t d = i;
    while (d < w.size() && is_digit(w[d])) ++d;
    const std::size_t n = d - i;
    if (n == 0 || n > 2 + (groups == 0 ? 1 : 0)) return false;
    if (groups > 0 && n != 2) return false;
    ++groups;
    i = d;
    if (i == w.size()) break;
    if (w[i] == ':') {
      ++i;
      continue;
    }
    if ((w[i] == '.' || w[i] == ',') && groups >= 2) {
      ++i;
      while (i < w.size() && is_digit(w[i])) ++i;
      return i == w.size();
    }
    return false;
  }
  return groups >= 2;
}

// 19-Jan-2024, 2024-Jan-19, 19/Jan/2024: a day, a month's name and a year joined by one separator.
bool is_month_date(std::string_view w) {
  const auto first = w.find_first_of("-/");
  if (first == std::string_view::npos) return false;
  const char sep = w[first];
  const auto second = w.find(sep, first + 1);
  if (second == std::string_view::npos || w.find(sep, second + 1) != std::string_view::npos) return false;
  const std::string_view a = w.substr(0, first), month = w.substr(first + 1, second - first - 1),
                         b = w.substr(second + 1);
  auto digits = [](std::string_view x, std::size_t lo, std::size_t hi) {
    return x.size() >= lo && x.size() <= hi && std::all_of(x.begin(), x.end(), is_digit);
  };
  return kMonths.has(month) && ((digits(a, 1, 2) && digits(b, 4, 4)) || (digits(a, 4, 4) && digits(b, 1, 2)));
}

// yyyy-mm-dd anywhere in the token (ISO 8601, also in "StartTime=2021-06-07T11:42:43"), or three
// groups of digits with one separator, one of them a year: 04/19/2020, 19.04.2020, 2020/04/19.
bool is_date_form(std::string_view w) {
  if (std::none_of(w.begin(), w.end(), is_digit)) return false;  // most words: no need to look further
  for (std::size_t i = 0; i + 10 <= w.size(); ++i) {
    const std::string_view s = w.substr(i, 10);
    if (is_digit(s[0]) && is_digit(s[1]) && is_digit(s[2]) && is_digit(s[3]) && s[4] == '-' && is_digit(s[5]) &&
        is_digit(s[6]) && s[7] == '-' && is_digit(s[8]) && is_digit(s[9]) && (i == 0 || !is_digit(w[i - 1]))) {
      return true;
    }
  }
  w = trimmed(value_part(trimmed(w)));
  std::array<std::size_t, 3> len{};
  std::array<int, 3> val{};
  char sep = 0;
  std::size_t i = 0;
  for (int g = 0; g < 3; ++g) {
    while (i < w.size() && is_digit(w[i]) && len[static_cast<std::size_t>(g)] < 5) {
      val[static_cast<std::size_t>(g)] = val[static_cast<std::size_t>(g)] * 10 + (w[i] - '0');
      ++len[static_cast<std::size_t>(g)];
      ++i;
    }
    if (len[static_cast<std::size_t>(g)] == 0) return is_month_date(w);
    if (g == 2) break;
    if (i >= w.size() || (w[i] != '/' && w[i] != '-' && w[i] != '.')) return false;
    if (sep != 0 && w[i] != sep) return false;
    sep = w[i++];
  }
  if (i != w.size()) return is_month_date(w);
  auto year = [&](std::size_t g) { return len[g] == 4 && val[g] >= 1900 && val[g] <= 2199; };
  auto small = [&](std::size_t g) { return len[g] <= 2 && val[g] >= 1 && val[g] <= 31; };
  return (year(0) && small(1) && small(2)) || (small(0) && small(1) && (year(2) || (len[2] == 2 && sep == '/')));
}

// A zone after a time: a name, or an offset from UTC with its sign (+0000, -05:00), which the
// validator would read as a number.
bool is_zone(std::string_view w) {
  w = trimmed(w);
  if ((w.size() == 5 || w.size() == 6) && (w[0] == '+' || w[0] == '-')) {
    const std::string_view hm = w.size() == 5 ? w.substr(1) : std::string_view();
    if (w.size() == 6 && w[3] == ':') return is_digit(w[1]) && is_digit(w[2]) && is_digit(w[4]) && is_digit(w[5]);
    return !hm.empty() && std::all_of(hm.begin(), hm.end(), is_digit);
  }
  return kZones.has(w);
}

// r1i2n13, x1000c0s0b0n0: the place of a node in its rack and chassis, letters and digits by
// turns, three times or more, ending in digits.
bool is_located_node(std::string_view w) {
  int pairs = 0;
  for (std::size_t i = 0; i < w.size();) {
    const std::size_t letters = i;
    while (i < w.size() && is_lower(w[i])) ++i;
    const std::size_t digits = i;
    while (i < w.size() && is_digit(w[i])) ++i;
    if (i == letters || digits == letters || i == digits) return false;
    ++pairs;
  }
  return pairs >= 3;
}

// nid001018, compute-431-9.local, cn042, nid[001018-001019], login1.cluster.example.org,
// r1i2n13.
bool is_host(std::string_view w) {
  if (w.empty() || !is_lower(w[0])) return false;
  if (is_located_node(w)) return true;
  if (const auto bracket = w.find('['); bracket != std::string_view::npos) {
    // The closing bracket was trimmed off with the punctuation.
    return bracket > 0 && std::all_of(w.begin(), w.begin() + static_cast<long>(bracket), is_lower) &&
           std::all_of(w.begin() + static_cast<long>(bracket) + 1, w.end(),
                       [](char c) { return is_digit(c) || c == '-' || c == ','; });
  }
  int dots = 0, digits = 0;
  bool dash = false;
  for (char c : w) {
    if (c == '.') ++dots;
    else if (c == '-') dash = true;
    else if (is_digit(c)) ++digits;
    else if (!is_lower(c)) return false;
  }
  if (w.back() == '.' || w.back() == '-') return false;
  // Dotted names: at least three parts, the last of letters (a domain).
  if (dots >= 2) {
    const std::string_view last = w.substr(w.rfind('.') + 1);
    return !last.empty() && std::all_of(last.begin(), last.end(), is_lower);
  }
  // Letters, then digits: a node's name. The first run of digits must follow letters only.
  std::size_t i = 0;
  while (i < w.size() && (is_lower(w[i]) || w[i] == '-')) ++i;
  std::size_t d = i;
  while (d < w.size() && is_digit(w[d])) ++d;
  if (d == i) return false;
  for (std::size_t j = d; j < w.size(); ++j) {
    if (w[j] != '-' && w[j] != '.' && !is_digit(w[j]) && !(is_lower(w[j]) && (w[j - 1] == '-' || w[j - 1] == '.' || is_lower(w[j - 1])))) {
      return false;
    }
  }
  return digits >= 2 || dots > 0 || dash;
}

// node1, c7: letters and digits, named a host by the key or word before it, or by a node prefix.
bool is_short_host(std::string_view w, bool named) {
  std::size_t i = 0;
  while (i < w.size() && is_lower(w[i])) ++i;
  if (i == 0 || i == w.size() || !std::all_of(w.begin() + static_cast<long>(i), w.end(), is_digit)) return false;
  return named || kNodePrefixes.has(w.substr(0, i));
}

// Device and object ids: 0x7ffd5a2c, a PCI address 0000:65:00.0, a UUID.
bool is_hex_id(std::string_view w) {
  auto hex = [](char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
  if (w.size() >= 6 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) return std::all_of(w.begin() + 2, w.end(), hex);
  // Groups of hex digits joined by ':', '-' or '.'.
  int groups = 1;
  std::size_t run = 0, longest = 0;
  for (char c : w) {
    if (c == ':' || c == '-' || c == '.') {
      if (run == 0) return false;
      ++groups;
      run = 0;
    } else if (hex(c)) {
      longest = std::max(longest, ++run);
    } else {
      return false;
    }
  }
  if (run == 0) return false;
  const bool pci = groups >= 3 && longest >= 4 && w.find(':') != std::string_view::npos;  // 0000:65:00.0
  const bool uuid = groups == 5 && longest >= 8 && w.find('-') != std::string_view::npos;
  return pci || uuid;
}

// /lus/work/run, ~/runs, ./a.out, https://example.org/, test2/run.sh, H2O-64.inp, slurm-5458000.out.
bool is_path(std::string_view w) {
  if (w.empty()) return false;
  if (w[0] == '/' || w.starts_with("~/") || w.starts_with("./") || w.starts_with("../") ||
      w.find("://") != std::string_view::npos) {
    return w.size() > 1;
  }
  const auto dot = w.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == w.size()) return false;
  const std::string_view ext = w.substr(dot + 1);
  if (!is_letter(ext[0]) || ext.size() > 6 || !std::all_of(ext.begin(), ext.end(), [](char c) { return is_letter(c) || is_digit(c); })) {
    return false;
  }
  const std::string_view base = w.substr(0, dot);
  if (!std::all_of(base.begin(), base.end(),
                   [](char c) { return is_letter(c) || is_digit(c) || c == '_' || c == '-' || c == '.' || c == '+' || c == '/'; })) {
    return false;
  }
  const bool marked = std::any_of(base.begin(), base.end(), [](char c) { return is_digit(c) || c == '_' || c == '-' || c == '/'; });
  return marked || kExtensions.has(ext);
}

// A file name with one of the common extensions: a path before it is a host name.
bool has_known_extension(std::string_view w) {
  const auto dot = w.rfind('.');
  return dot != std::string_view::npos && dot > 0 && is_path(value_of(w)) && kExtensions.has(w.substr(dot + 1));
}

// Digits and one exponent letter with nothing after it: "3d", "2D".
bool is_dimension(std::string_view w) {
  if (w.size() < 2 || w.size() > 3) return false;
  const char last = lower_char(w.back());
  return (last == 'd' || last == 'e' || last == 'q') && std::all_of(w.begin(), w.end() - 1, is_digit);
}

// "1)" or "(1)": the number of a list's item, when it begins the line.
bool is_ordinal(std::string_view w) {
  const bool open = w.starts_with('(');
  if (open) w.remove_prefix(1);
  if (!w.ends_with(')')) return false;
  w.remove_suffix(1);
  return !w.empty() && w.size() <= 3 && std::all_of(w.begin(), w.end(), is_digit);
}

// "24.7%", "3.4s", "(99.7%)", "1.2GB": a number with a unit or a percent sign glued to it.
bool is_glued_unit(std::string_view w) {
  std::size_t i = 0;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
  const std::size_t start = i;
  while (i < w.size() && (is_digit(w[i]) || w[i] == '.')) ++i;
  if (i == start || !std::any_of(w.begin() + static_cast<long>(start), w.begin() + static_cast<long>(i), is_digit)) {
    return false;
  }
  const std::string_view unit = w.substr(i);
  return !unit.empty() && (kGluedUnits.has(unit) || contains_ci(unit, "/s"));
}

// The characters that split a label or heading token into words.
// An underscore too: the words of an identifier ("SLURM_NTASKS", "num_mpi_processes",
// "HPL_Tflops") each may name the number.
constexpr ByteSet kWordBreaks("()[]{}|=:,;<>\"'#*!?_\t\v\f\r\x1b");

// Appends the words of a label or heading token to `out`, split at brackets and punctuation:
// "Latency(us)" gives "Latency" and "us"; "%varavg" gives "%" and "varavg". They are views of
// `text`, in its case.
void words_of(std::string_view text, std::vector<std::string_view>& out) {
  std::size_t start = 0;
  auto flush = [&](std::size_t end) {
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      flush(i);
      out.push_back(text.substr(i, 1));
    } else if (kWordBreaks(text[i])) {
      flush(i);
    } else if (i >= start + 2 && is_lower(text[i - 1]) && is_lower(text[i - 2]) && text[i] >= 'A' && text[i] <= 'Z') {
      // Words joined in camel case: "NumCPUs" names CPUs, "MaxThreads" threads. One small
      // letter before a capital is a unit's: "MiB", "kHz".
      out.push_back(text.substr(start, i - start));
      start = i;
    }
  }
  flush(text.size());
}

// Words joined by blanks, in lower case, to show in a comment.
std::string shown_words(std::span<const std::string_view> words) {
  std::string shown;
  for (std::string_view w : words) shown += (shown.empty() ? "" : " ") + lower(w);
  return shown;
}

bool names_measurement(std::string_view word) {
  if (kMeasurementWords.has(word) || starts_ci(word, "gflp") || starts_ci(word, "mflp")) return true;
  // "time", "flop", "/day" and "/s" (of "/sec" too) anywhere in it, in one pass.
  for (std::size_t i = 0; i < word.size(); ++i) {
    switch (lower_char(word[i])) {
      case 't':
        if (holds_ci(word, i, "time")) return true;
        break;
      case 'f':
        if (holds_ci(word, i, "flop")) return true;
        break;
      case '/':
        if (holds_ci(word, i, "/s") || holds_ci(word, i, "/day")) return true;
        break;
      default:
        break;
    }
  }
  return starts_ci(word, "mem") && contains_ci(word, "use");
}
// "P" and "Q" alone, as a label or a column heading, are the factors of a process grid.
bool names_grid_factor(std::span<const std::string_view> words) {
  return words.size() == 1 && (same_ci(words[0], "p") || same_ci(words[0], "q"));
}
bool names_configuration(std::string_view word) { return kConfigurationWords.has(word) || starts_ci(word, "threads/"); }

// Whether words[i] begins "time step" or is "timestep(s)": a step of the simulation, counted or
// as its length, which the program chose, not a time it took.
bool starts_time_step(std::span<const std::string_view> words, std::size_t i) {
  if (same_ci(words[i], "timestep") || same_ci(words[i], "timesteps")) return true;
  return same_ci(words[i], "time") && i + 1 < words.size() && starts_ci(words[i + 1], "step");
}

// The meaning that words give a number: a measurement before a configuration. A single letter
// names a unit only right after a number ("59 C", "12 s"), never in a label ("||b||").
Meaning named_by(std::span<const std::string_view> words, bool unit = false) {
  // The full stop that ends a sentence is no part of its last word ("1 microseconds.").
  auto word = [](std::string_view w) {
    while (w.size() > 1 && w.back() == '.') w.remove_suffix(1);
    return w;
  };
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    for (const auto& pair : kMeasurementPairs) {
      if (same_ci(words[i], pair[0]) && same_ci(word(words[i + 1]), pair[1])) return Meaning::kMeasurement;
    }
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view w = word(words[i]);
    // "min" in a label is a minimum ("bfs min_nedge", "Rows per proc MIN"); minutes only as a unit.
    const bool minutes = same_ci(w, "min");
    if (starts_time_step(words, i)) continue;
    if ((unit || (w.size() > 1 && !minutes) || w == "%") && names_measurement(w)) return Meaning::kMeasurement;
  }
  for (std::string_view w : words) {
    if (names_configuration(word(w))) return Meaning::kConfiguration;
  }
  return Meaning::kPlain;
}

// A word without the tabs and colour codes around it.
inline std::string_view text_of(std::string_view line, const Token& t) {
  const bool core = has_core(t);
  const int32_t from = core ? t.core_start : t.start;
  const int32_t to = core ? t.core_end : t.end;
  return visible(line).substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from));
}

// Dates spread over tokens: a month name with the day, year and time next to it, a weekday
// before them, a zone or AM/PM after a time.
// The text before a number token's number: "time=" of "time=1.85".
std::string_view prefix_of(std::string_view line, const Token& t) {
  return text_of(line, t).substr(0, static_cast<std::size_t>(t.number_start - t.start));
}

// Whether a token is a number that may be the day or the year of a date, with only brackets or
// quotes before it: "(29 Oct 2020)".
bool is_day_or_year(std::string_view line, const Token& t) {
  if (t.number_start == 0) return false;
  const double v = t.value;
  // The range first: a value past int's range must never be converted to it.
  if (!((v >= 1 && v <= 31) || (v >= 1900 && v <= 2199)) || v != std::floor(v)) return false;
  const std::string_view before = prefix_of(line, t);
  return std::all_of(before.begin(), before.end(), [](char c) { return kOpening(c); });
}

void mark_dates(std::string_view line, const LineTokens& toks, std::vector<Meaning>& m) {
  const std::size_t n = toks.tokens.size();
  auto text = [&](std::size_t k) { return text_of(line, toks.tokens[k]); };
  auto number = [&](std::size_t k) { return toks.tokens[k].number_start > 0; };
  auto day_or_year = [&](std::size_t k) { return is_day_or_year(line, toks.tokens[k]); };
  for (std::size_t k = 0; k < n; ++k) {
    if (is_time(text(k)) || (!number(k) && is_date_form(text(k)))) m[k] = Meaning::kDate;
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (number(k) || !is_month(value_of(text(k)))) continue;
    const bool near_day = (k > 0 && (day_or_year(k - 1) || m[k - 1] == Meaning::kDate)) ||
                          (k + 1 < n && (day_or_year(k + 1) || m[k + 1] == Meaning::kDate));
    if (!near_day) continue;
    m[k] = Meaning::kDate;
    for (std::size_t j = k + 1; j < n && j <= k + 3 && (day_or_year(j) || m[j] == Meaning::kDate); ++j) m[j] = Meaning::kDate;
    if (k > 0 && day_or_year(k - 1)) m[k - 1] = Meaning::kDate;
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (m[k] != Meaning::kDate) continue;
    if (k > 0 && !number(k - 1) && is_weekday(text(k - 1))) m[k - 1] = Meaning::kDate;
    // A zone is a word, or an offset that reads as a number ("+0200").
    if (k + 1 < n && is_time(text(k)) && is_zone(text(k + 1))) m[k + 1] = Meaning::kDate;
    if (k + 1 < n && is_time(text(k)) && day_or_year(k + 1) && toks.tokens[k + 1].value >= 1900) m[k + 1] = Meaning::kDate;
    // date(1) writes the zone between the time and the year: "06:28:01 UTC 2024".
    if (k > 0 && k + 1 < n && is_zone(text(k)) && is_time(text(k - 1)) && day_or_year(k + 1) &&
        toks.tokens[k + 1].value >= 1900) {
      m[k + 1] = Meaning::kDate;
    }
  }
}

}  // namespace

std::string_view meaning_name(Meaning m) { return kNames[static_cast<std::size_t>(m)]; }

Meaning meaning_named(std::string_view name) {
  for (std::size_t i = 1; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Meaning>(i);
  }
  return Meaning::kPlain;
}

bool is_heading(std::string_view line, const LineTokens& tokens) {
  int words = 0;
  for (const Token& t : tokens.tokens) {
    if (t.number_start > 0) return false;
    const std::string_view text = text_of(line, t);
    // A time or a date is a value, not the name of a column: "Elapsed (wall clock) time: 0:28.12".
    if (is_time(text) || is_date_form(text)) return false;
    if (std::any_of(text.begin(), text.end(), is_letter)) ++words;
  }
  return words >= 2;
}

namespace {

// What the key of a number token says of it: each a test that reading meanings makes of the
// token's text or value, which differ between lines of one kind only where the meanings may.
enum NumberRead : uint8_t {
  kReadsAsTime = 1 << 0,       // is_time
  kReadsAsZone = 1 << 1,       // is_zone: an offset such as "+0200" is a number token
  kDayOrYear = 1 << 2,         // is_day_or_year
  kYearOrLater = 1 << 3,       // and its value at least 1900 (set only with kDayOrYear)
  kDimension = 1 << 4,         // is_dimension: then its whole text is a word of a label
  kOrdinal = 1 << 5,           // is_ordinal
  kStartsStep = 1 << 6,        // "step" begins it, after a "time" that would then label it
};

// Writes a key into room made for each token before it is written, so that no byte is
// appended one by one.
struct KeyWriter {
  std::string& key;
  std::size_t at = 0;
  void room(std::size_t n) {
    if (key.size() < at + n) key.resize(std::max(2 * key.size(), at + n));
  }
  void length(std::size_t n) {
    key[at] = static_cast<char>(n & 0xff);
    key[at + 1] = static_cast<char>((n >> 8) & 0xff);
    at += 2;
  }
  void text(std::string_view t) {
    length(t.size());
    std::copy(t.begin(), t.end(), key.begin() + static_cast<std::ptrdiff_t>(at));
    at += t.size();
  }
  void byte(char c) { key[at++] = c; }
};

// Whether a number token reads as a dimension ("3d"): only when its value, which ends where the
// token ends but for closing punctuation, ends in one of the letters.
bool reads_as_dimension(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && kClosing(text[end - 1])) --end;
  if (end == 0) return false;
  const char last = lower_char(text[end - 1]);
  return (last == 'd' || last == 'e' || last == 'q') && is_dimension(value_of(text));
}

}  // namespace

// Everything below is what read_meanings and line_facts read of the line, and nothing more: a
// word is read whole (its text, and as the neighbour of others); a number only through its
// prefix, the tests in NumberRead and, under a heading, the heading tokens over its columns.
// The words a neighbour is compared with ("on", "by", "user", "if", "=") hold no digit, so a
// number, which holds one, never equals them; where a neighbour's start is asked ("step",
// "toleran"), a number's prefix, which ends in punctuation, answers it. Lengths go before
// texts, so no two lines share a key.
void meaning_key(std::string_view line, const LineTokens& toks, const Heading& heading, std::string& key) {
  const std::vector<Token>& columns = heading.tokens.tokens;
  KeyWriter out{key};
  out.room(3);
  out.byte(heading.active ? 'h' : '-');
  out.length(toks.tokens.size());
  for (const Token& t : toks.tokens) {
    const std::string_view text = text_of(line, t);
    // Its tag, its tests, two lengths and its text twice at most (a dimension's prefix and text).
    out.room(6 + 2 * text.size());
    if (t.number_start == 0) {
      out.byte('w');
      out.text(text);
      continue;
    }
    uint8_t read = 0;
    if (is_time(text)) read |= kReadsAsTime;
    if (is_zone(text)) read |= kReadsAsZone;
    if (is_day_or_year(line, t)) read |= t.value >= 1900 ? kDayOrYear | kYearOrLater : kDayOrYear;
    const bool dimension = reads_as_dimension(text);
    if (dimension) read |= kDimension;
    if (is_ordinal(text)) read |= kOrdinal;
    if (starts_ci(text, "step")) read |= kStartsStep;
    out.byte('n');
    out.byte(static_cast<char>(read));
    out.text(text.substr(0, static_cast<std::size_t>(t.number_start - t.start)));
    if (dimension) out.text(text);
    if (!heading.active) continue;
    // The heading tokens over its columns, which alone may name it as a column.
    const auto over = [&](const Token& h) { return h.end > t.start && h.start < t.end; };
    const auto count = static_cast<std::size_t>(std::count_if(columns.begin(), columns.end(), over));
    out.room(2 + 2 * count);
    out.length(count);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (over(columns[i])) out.length(i);
    }
  }
  key.resize(out.at);
}

void read_meanings(std::string_view line, const LineTokens& toks, const Heading& heading,
                   std::vector<Meaning>& meanings, std::vector<std::string>& why) {
  MeaningScratch scratch;
  read_meanings(line, toks, heading, meanings, why, scratch);
}

void read_meanings(std::string_view line, const LineTokens& toks, const Heading& heading,
                   std::vector<Meaning>& meanings, std::vector<std::string>& why, MeaningScratch& scratch) {
  const std::size_t n = toks.tokens.size();
  meanings.assign(n, Meaning::kPlain);
  why.resize(n);
  for (std::string& w : why) w.clear();
  mark_dates(line, toks, meanings);
  auto text = [&](std::size_t k) { return text_of(line, toks.tokens[k]); };

  // Words: hosts, paths, users, glued units.
  for (std::size_t k = 0; k < n; ++k) {
    const Token& t = toks.tokens[k];
    if (meanings[k] != Meaning::kPlain || t.number_start > 0) continue;
    const std::string_view w = text(k);
    const std::string_view key = key_part(trimmed(w));
    const std::string_view before = k > 0 ? trimmed(text(k - 1)) : std::string_view();
    const std::string_view two_before = k > 1 ? trimmed(text(k - 2)) : std::string_view();
    const std::string_view v = value_of(w);
    if (is_glued_unit(v)) {
      meanings[k] = Meaning::kUnit;
    } else if (is_hex_id(v)) {
      meanings[k] = Meaning::kId;
    } else if (has_known_extension(v)) {
      meanings[k] = Meaning::kPath;
    } else if (kUserWords.has(key)) {
      meanings[k] = Meaning::kUser;  // Account=lcl-uotiscsccs1041: named a user, whatever it looks like
    } else if (is_host(v) || is_short_host(v, kHostWords.has(key) || (key.empty() && kHostWords.has(before)))) {
      meanings[k] = Meaning::kHost;
    } else if (is_path(v)) {
      meanings[k] = Meaning::kPath;
    } else if ((key.empty() && kUserWords.has(before)) || (same_ci(before, "by") && kByWords.has(two_before))) {
      meanings[k] = Meaning::kUser;
    }
  }

  // A line that tells how the program was built ("compiler version: 'g++ (GCC) 11.3.1 20221121'",
  // "CP2K| version string:", "Compiled with MPI 4.1"): the words before its first number name it.
  std::string_view build_word;
  for (std::size_t k = 0; k < n && toks.tokens[k].number_start == 0 && build_word.empty(); ++k) {
    if (meanings[k] != Meaning::kPlain) continue;
    scratch.words.clear();
    words_of(text(k), scratch.words);
    for (std::string_view w : scratch.words) {
      if (kBuildWords.has(w)) {
        build_word = w;
        break;
      }
    }
  }

  // A table that counts the program's own work, named by its heading.
  std::string_view counter_table;
  if (heading.active) {
    for (const Token& h : heading.tokens.tokens) {
      const std::string_view name = trimmed(text_of(heading.line, h));
      if (kCounterWords.has(name)) {
        counter_table = name;
        break;
      }
    }
  }

  // Numbers: ids, then what their label, their unit or their column names.
  std::vector<std::string_view>& label = scratch.label;
  std::vector<std::string_view>& after = scratch.after;
  std::vector<std::string_view>& words = scratch.words;
  std::size_t label_from = 0;  // the first token after the previous number
  Meaning previous = Meaning::kPlain;
  std::string previous_why;
  bool previous_by_column = false;  // each column of a table has its own heading
  bool previous_took_unit = false;  // the word after the previous number was its unit
  std::size_t previous_number = n;  // the token of the previous number
  // For each number joined to the one before it by a word of factors ("5 by 8", "2 x 2"), that
  // one's token: the factors are one quantity, named by whichever of them has a name.
  std::vector<std::size_t>& factor_of = scratch.factor_of;
  factor_of.assign(n, n);
  for (std::size_t k = 0; k < n; ++k) {
    const Token& t = toks.tokens[k];
    if (t.number_start == 0) continue;
    // "3d", "(1d": digits and an exponent letter with no exponent read as a number, but name a
    // dimension; they are words of the label of the number after them ("FFT Gflps 3d = 23.4").
    if (is_dimension(value_of(text(k)))) continue;
    if (k == 0 && is_ordinal(text(k)) && k + 1 < n && toks.tokens[k + 1].number_start != toks.tokens[k + 1].start) {
      meanings[k] = Meaning::kOrdinal;  // "1) Calculation only took 7.5 s": the item's number
    }
    label.clear();
    for (std::size_t j = label_from; j < k; ++j) {
      if (meanings[j] == Meaning::kPlain) words_of(text(j), label);
    }
    const std::string_view prefix = prefix_of(line, t);
    words_of(prefix, label);
    // The words after it that may be its unit: not those that label the next number ("Threads =").
    after.clear();
    for (std::size_t j = k + 1; j < n && j <= k + 2 && toks.tokens[j].number_start == 0; ++j) {
      const std::string_view word = text(j);
      const bool labels_next = word.ends_with(':') || word.ends_with('=') ||
                               (j + 1 < n && (text(j + 1) == "=" || text(j + 1) == ":")) ||
                               (same_ci(word, "time") && j + 1 < n && starts_ci(text(j + 1), "step"));
      if (labels_next) break;
      words_of(word, after);
    }
    label_from = k + 1;
    const bool took_unit = previous_took_unit;
    previous_took_unit = false;
    if (previous_number < n && !label.empty() &&
        std::all_of(label.begin(), label.end(), [](std::string_view x) { return x.size() <= 1 || kFactorWords.has(x); })) {
      factor_of[k] = previous_number;
    }
    previous_number = k;
    if (meanings[k] != Meaning::kPlain) {
      previous = meanings[k];
      continue;
    }
    // "9 x 32": a label of single characters or of "by" joins the numbers of one quantity; so
    // does no label at all, unless the previous number's unit stood between them ("64 tasks,
    // 64000 files").
    const bool connector = factor_of[k] < n || (label.empty() && !took_unit);
    const std::string_view key = key_part(prefix);
    if (prefix.find('/') != std::string_view::npos && std::any_of(prefix.begin(), prefix.end(), is_letter)) {
      meanings[k] = Meaning::kPath;  // a part of a path or a module's version: "StdEnv/2023"
      previous = meanings[k];
      continue;
    }
    if (kUserWords.has(key)) {
      meanings[k] = Meaning::kUser;  // UserId=jdoe(1001)
      previous = meanings[k];
      continue;
    }
    if ((!label.empty() && kIdWords.has(label.back())) || ends_ci(key, "id") || kIdWords.has(key)) {
      meanings[k] = Meaning::kId;
      previous = meanings[k];
      continue;
    }
    const std::span<const std::string_view> unit(after.data(), std::min<std::size_t>(1, after.size()));
    Meaning m = Meaning::kPlain;
    std::string reason;
    if (Meaning u = named_by(unit, true); u == Meaning::kMeasurement) {
      m = u;
      reason = "unit " + lower(unit[0]);
    } else if (Meaning c = named_by(after); c == Meaning::kConfiguration) {
      m = c;
      reason = "followed by \"" + std::string(text(k + 1)) + "\"";
    } else if (names_grid_factor(label)) {
      m = Meaning::kConfiguration;
      reason = "label \"" + lower(label[0]) + "\"";
    } else if (Meaning l = named_by(label); l != Meaning::kPlain) {
      m = l;
      reason = "label \"" + shown_words(label) + "\"";
    } else if (!build_word.empty()) {
      m = Meaning::kConfiguration;
      reason = "the build, \"" + lower(build_word) + "\"";
    } else {
      // A number joined to the one before it by no word, or by single characters ("9 x 32"),
      // belongs to its label; else a column's heading may name it (and one beyond the last
      // column, the column before it).
      Meaning column = Meaning::kPlain;
      std::string_view column_name;
      bool under_heading = false;
      if (heading.active) {
        for (const Token& h : heading.tokens.tokens) {
          if (h.end <= t.start || h.start >= t.end) continue;
          under_heading = true;
          const std::string_view name = text_of(heading.line, h);
          words.clear();
          words_of(name, words);
          column = names_grid_factor(words) ? Meaning::kConfiguration : named_by(words);
          if (column == Meaning::kPlain &&
              std::any_of(words.begin(), words.end(), [](std::string_view x) { return kStatisticWords.has(x); })) {
            column = Meaning::kMeasurement;
          }
          if (column != Meaning::kPlain) {
            column_name = trimmed(name);
            break;
          }
        }
      }
      if (connector && (!previous_by_column || !under_heading) &&
          (previous == Meaning::kMeasurement || previous == Meaning::kConfiguration)) {
        m = previous;
        reason = previous_why;
      } else if (column != Meaning::kPlain) {
        m = column;
        reason = "column \"" + std::string(column_name) + "\"";
      } else if (!counter_table.empty()) {
        m = Meaning::kMeasurement;
        reason = "table of \"" + std::string(counter_table) + "\"";
      }
    }
    // The unit word after a number belongs to it, not to the label of the next one.
    if (!unit.empty() && (names_measurement(unit[0]) || names_configuration(unit[0]))) {
      label_from = k + 2;
      previous_took_unit = true;
    }
    meanings[k] = m;
    why[k] = reason;
    previous = m;
    previous_by_column = reason.starts_with("column");
    previous_why = std::move(reason);
  }
  // A name after the last factor names the earlier ones too ("5 by 8 by 4 MPI processor grid").
  for (std::size_t k = n; k-- > 0;) {
    const std::size_t before = factor_of[k];
    if (before == n || meanings[before] != Meaning::kPlain) continue;
    if (meanings[k] == Meaning::kMeasurement || meanings[k] == Meaning::kConfiguration) {
      meanings[before] = meanings[k];
      why[before] = why[k];
    }
  }
}

// "PASSED", and the value of "Result=PASSED".
// A sentence's last word keeps its full stop or exclamation mark: "completed successfully.".
bool is_verdict_word(std::string_view word) {
  const std::string_view whole = trimmed(word);
  std::string_view w = whole;
  while (!w.empty() && (w.back() == '.' || w.back() == '!')) w.remove_suffix(1);
  // What is trimmed once stays as it is when trimmed again: the word of the sentence is
  // trimmed again only when a stop came off, and its value looked up only when it differs.
  const std::string_view in_sentence = w.size() == whole.size() ? whole : trimmed(w);
  if (kVerdictWords.has(in_sentence)) return true;
  const std::string_view value = trimmed(value_part(whole));  // value_of(word)
  return value != in_sentence && kVerdictWords.has(value);
}

bool is_notice_line(std::string_view line, const LineTokens& tokens) {
  for (const Token& t : tokens.tokens) {
    if (t.number_start > 0) continue;
    std::string_view w = trimmed(text_of(line, t));
    while (!w.empty() && (w.front() == '*' || w.front() == '!')) w.remove_prefix(1);
    while (!w.empty() && (w.back() == '*' || w.back() == '!' || w.back() == ':')) w.remove_suffix(1);
    if (kNoticeWords.has(w)) return true;
  }
  return false;
}

bool is_verdict_line(std::string_view line, const LineTokens& tokens) {
  for (std::size_t k = 0; k < tokens.tokens.size(); ++k) {
    const Token& t = tokens.tokens[k];
    if (t.number_start > 0) continue;
    const std::string_view w = text_of(line, t);
    // "tests pass if scaled residuals are less than 16.0" states the condition, not a result.
    if (is_verdict_word(w) &&
        !(k + 1 < tokens.tokens.size() && kConditionWords.has(trimmed(text_of(line, tokens.tokens[k + 1]))))) {
      return true;
    }
    if (same_ci(trimmed(w), "within") && k + 1 < tokens.tokens.size() &&
        starts_ci(trimmed(text_of(line, tokens.tokens[k + 1])), "toleran")) {
      return true;
    }
  }
  return false;
}

LineFacts line_facts(std::string_view line, const LineTokens& tokens) {
  return LineFacts{is_verdict_line(line, tokens), is_heading(line, tokens), is_notice_line(line, tokens)};
}

}  // namespace draft
