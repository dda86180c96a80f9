// Line files: the name in the 260-column field, its resolution to a full path, and the
// open (for reading only, creating a missing file) with its refusals.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "textio/linefile.h"
#include "textio/termination.h"

namespace textio {
namespace {

// The name: leading blanks removed, trailing blanks and NULs removed, inner blanks kept. The
// implied padding of the view is blanks and is dropped with them.
std::string_view name_text(TextView name) {
  std::string_view s = name.bytes;
  while (!s.empty() && (s.back() == kBlank || s.back() == '\0')) s.remove_suffix(1);
  while (!s.empty() && s.front() == kBlank) s.remove_prefix(1);
  return s;
}

// The home directory of a user in the password database: by name, or the current user when the
// name is empty. Empty result when the database does not know the user.
std::string passwd_home(const std::string& user) {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> scratch(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
  for (;;) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    const int rc = user.empty() ? getpwuid_r(getuid(), &entry, scratch.data(), scratch.size(), &found)
                                : getpwnam_r(user.c_str(), &entry, scratch.data(), scratch.size(), &found);
    if (rc == ERANGE && scratch.size() < (std::size_t{1} << 20)) {
      scratch.resize(scratch.size() * 2);
      continue;
    }
    if (rc != 0 || found == nullptr || found->pw_dir == nullptr) return {};
    return found->pw_dir;
  }
}

// The current directory's path; empty when the system cannot tell it. The C library sizes the
// buffer (std::filesystem would do as well, but brings a large part of the C++ runtime into the
// program, and its start-up time with it).
std::string current_directory() {
  const std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  return cwd != nullptr ? std::string(cwd.get()) : std::string();
}

// "~/rest" and "~user/rest": the home directory (without its trailing slashes) followed by
// "/rest"; anything else, or an unknown home, unchanged.
std::string expand_tilde(std::string_view name) {
  if (name.empty() || name.front() != '~') return std::string(name);
  const std::size_t slash = name.find('/');
  if (slash == std::string_view::npos) return std::string(name);
  const std::string user(name.substr(1, slash - 1));
  std::string home;
  if (user.empty()) {
    const char* env = std::getenv("HOME");
    home = env != nullptr ? std::string(env) : passwd_home({});
    if (env == nullptr && home.empty()) return std::string(name);
  } else {
    home = passwd_home(user);
    if (home.empty()) return std::string(name);
  }
  while (!home.empty() && home.back() == '/') home.pop_back();
  home.append(name.substr(slash));
  return home;
}

// Condition of an open refused with the error number e.
Condition open_condition(int e) {
  switch (e) {
    case ENOENT:
      return Condition::kNotFound;
    case EACCES:
    case EPERM:
    case EROFS:  // the missing file cannot be created
      return Condition::kAccessDenied;
    case ENOTDIR:
    case ENAMETOOLONG:
      return Condition::kBadName;
    case ENXIO:
    case ENODEV:
      return Condition::kNoDevice;
    default:  // EISDIR among them
      return Condition::kOpenFailed;
  }
}

constexpr int kOpenFlags = O_RDONLY | O_LARGEFILE | O_CLOEXEC | O_NOCTTY;  // a terminal never becomes ours

int open_retrying(const char* name, int flags) {
  int fd;
  do fd = ::open(name, flags, 0666);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens the name for reading only: a file in use (a program being run) opens, watchers see no
// write, and a FIFO is never held at its writing end (which would keep its end of data from ever
// coming). Unless `never_create`, a missing file is then created, opened for reading as well, by an open that
// creates nothing when the name exists by then. Each open looks the name up once, so no check
// and later open can be told two different files. Sets errno on failure.
int open_name(const char* name, bool never_create) {
  const int fd = open_retrying(name, kOpenFlags);
  if (fd >= 0 || errno != ENOENT || never_create) return fd;
  return open_retrying(name, kOpenFlags | O_CREAT);
}

// A name as given: its blanks removed and "~" expanded. The name the open uses.
std::string given_name(TextView name) { return expand_tilde(name_text(name)); }

// The full name of a given name: a relative one put after the current directory's path. When
// the current directory cannot be told, the name as given.
std::string full_name(const std::string& given) {
  if (!given.empty() && given.front() == '/') return given;
  const std::string cwd = current_directory();
  if (cwd.empty()) return given;
  return cwd + (cwd.back() == '/' ? "" : "/") + given;
}

// Forgets the file's descriptor (closing it when the file opened it) and where it was.
void reset(LineFile& file, int unit) {
  if (file.fd >= 0 && file.owns_fd) ::close(file.fd);
  file.fd = -1;
  file.owns_fd = true;
  file.unit = unit;
  file.begin = file.end = 0;
  file.file_offset = 0;
  file.next_line = 1;
  file.at_eof = file.data_ended = false;
  file.repositionable = true;
}

// Whether reads of what fstat told can be stepped back: not a pipe, a socket, a terminal, nor a
// file that no name leads to any more.
bool is_repositionable(int fd, const struct stat& st) {
  const bool terminal = S_ISCHR(st.st_mode) && ::isatty(fd) != 0;  // only devices can be terminals
  return !S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode) && st.st_nlink != 0 && !terminal;
}

}  // namespace

LineFile::~LineFile() {
  if (fd >= 0 && owns_fd) ::close(fd);
}

std::string resolve_line_file_name(TextView name) { return full_name(given_name(name)); }

std::string line_file_open_name(TextView name) {
  std::string given = given_name(name);
  return given.empty() ? std::string("./") : given;
}

std::optional<OpenFailure> open_line_file(LineFile& file, int unit, TextView name, bool never_create) {
  reset(file, unit);
  std::string given = given_name(name);
  file.path = full_name(given);

  // A relative name is opened from the current directory, so that it opens however long that
  // directory's path is; a blank one names the directory itself.
  if (given.size() > kMaxPathLength) return OpenFailure{Condition::kBadName, 0, file.path};
  if (given.empty() && file.path != given) given = "./";
  const int fd = open_name(given.c_str(), never_create);
  if (fd < 0) {
    const int e = errno;
    return OpenFailure{open_condition(e), e, file.path};
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || (S_ISDIR(st.st_mode) && !never_create)) {
    // A directory is refused as an open for writing refuses it; with `never_create`, it opens
    // and its first read fails.
    const int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return OpenFailure{Condition::kOpenFailed, e, file.path};
  }
  file.fd = fd;
  file.repositionable = is_repositionable(fd, st);
  return std::nullopt;
}

std::optional<OpenFailure> read_lent_descriptor(LineFile& file, int unit, int fd, TextView name) {
  reset(file, unit);
  struct stat st {};
  const bool told = ::fstat(fd, &st) == 0;
  const int e = !told ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  const bool repositionable = told && is_repositionable(fd, st);
  if (e != 0 || (repositionable && ::lseek(fd, 0, SEEK_SET) != 0)) {
    return OpenFailure{Condition::kOpenFailed, e != 0 ? e : errno, resolve_line_file_name(name)};
  }
  file.fd = fd;
  file.owns_fd = false;
  file.path.clear();
  file.repositionable = repositionable;
  return std::nullopt;
}

}  // namespace textio
