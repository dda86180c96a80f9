// Line files: the name in the 260-column field, its resolution to a full path, and the
// open with its read-only retry and its refusals.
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
    case EROFS:  // only after the read-only retry: the missing file cannot be created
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

constexpr int kOpenFlags = O_LARGEFILE | O_CLOEXEC | O_NOCTTY;  // a terminal never becomes ours

int open_retrying(const char* path, int flags) {
  int fd;
  do fd = ::open(path, flags, 0666);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens a name for reading and writing, or for reading only after a refusal for access or a
// read-only file system.
int open_read_write_or_read(const char* name, int more_flags) {
  int fd = open_retrying(name, O_RDWR | more_flags | kOpenFlags);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    fd = open_retrying(name, O_RDONLY | more_flags | kOpenFlags);
  }
  return fd;
}

// Opens the file that `where` (an O_PATH descriptor) stands for, by its entry in the process's
// own descriptor table, so that a name replaced meanwhile is never what gets opened: a regular
// file (or a directory, which refuses) read-write as any file, anything else (FIFO, device,
// terminal, /dev/fd/N) read-only, since holding the write end of a FIFO would keep its end of data
// from ever coming. Where that table is not mounted, the path is opened again.
int open_found(int where, const std::string& path) {
  struct stat st {};
  if (::fstat(where, &st) != 0) return -1;
  const bool plain = S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
  const std::string self = "/proc/self/fd/" + std::to_string(where);
  for (const std::string* name : {&self, &path}) {
    const int fd = plain ? open_read_write_or_read(name->c_str(), 0)
                         : open_retrying(name->c_str(), O_RDONLY | kOpenFlags);
    if (fd >= 0 || errno != ENOENT || name == &path) return fd;
  }
  return -1;
}

// Opens the path as above, or creates it, read-write, when it does not exist. Never truncates.
// Read-only: whatever the path names is opened for reading only, and nothing is created. Sets
// errno on failure.
int open_path(const std::string& path, bool read_only) {
  if (read_only) return open_retrying(path.c_str(), O_RDONLY | kOpenFlags);
  for (const bool exclusive : {true, false}) {
    const int where = open_retrying(path.c_str(), O_PATH | O_CLOEXEC);
    if (where >= 0) {
      const int fd = open_found(where, path);
      const int e = errno;
      ::close(where);
      errno = e;
      return fd;
    }
    if (errno != ENOENT) return -1;
    // Missing. Created exclusively, so that nothing put in place meanwhile is opened read-write;
    // when something was (or the name is a symbolic link to a missing file), looked at once more.
    const int fd = open_read_write_or_read(path.c_str(), O_CREAT | (exclusive ? O_EXCL : 0));
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

LineFile::~LineFile() {
  if (fd >= 0) ::close(fd);
}

std::string resolve_line_file_name(TextView name) {
  std::string path = expand_tilde(name_text(name));
  if (path.empty() || path.front() != '/') {
    const std::string cwd = current_directory();
    // When the current directory cannot be told, the relative name is opened as it is.
    if (!cwd.empty()) path = cwd + (cwd.back() == '/' ? "" : "/") + path;
  }
  return path;
}

std::optional<OpenFailure> open_line_file(LineFile& file, int unit, TextView name, bool read_only) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  file.unit = unit;
  file.path = resolve_line_file_name(name);
  file.begin = file.end = 0;
  file.file_offset = 0;
  file.next_line = 1;
  file.at_eof = file.data_ended = false;
  file.repositionable = true;

  if (file.path.size() > kMaxPathLength) return OpenFailure{Condition::kBadName, 0, file.path};
  const int fd = open_path(file.path, read_only);
  if (fd < 0) {
    const int e = errno;
    return OpenFailure{open_condition(e), e, file.path};
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return OpenFailure{Condition::kOpenFailed, e, file.path};
  }
  file.fd = fd;
  const bool terminal = S_ISCHR(st.st_mode) && ::isatty(fd) != 0;  // only devices can be terminals
  file.repositionable = !S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode) && st.st_nlink != 0 && !terminal;
  return std::nullopt;
}

}  // namespace textio
