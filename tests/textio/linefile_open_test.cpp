// Line files: names, the open, its refusals and the repositionable flag.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "linefile_helpers.h"
#include "support/deep_folder.h"
#include "textio/linefile.h"
#include "textio/termination.h"

namespace textio {
namespace {

using testing::name_field;
using testsupport::DeepFolder;
using testsupport::ScopedCwd;
using testing::open_error;
using testing::read_all;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Sets an environment variable for the life of the object and restores it (or its absence).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change, because setenv and unsetenv may invalidate the
    // string getenv points to.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // An empty old_ means the variable was not set, which differs from one set to the empty text.
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Just the pointer is kept, so the name must outlive the object; a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

// The home directory the password database gives for the user, or for the current user when `user`
// is null; empty when there is no entry. The result is a copy, since the C library may overwrite
// its record on the next lookup.
std::string passwd_home_of(const char* user) {
  struct passwd* pw = user != nullptr ? ::getpwnam(user) : ::getpwuid(::getuid());
  return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "";
}

std::string cwd() {
  // Larger than 4096, so that the deep folder's path can fit; a failure gives the empty text.
  char buf[8192];
  return ::getcwd(buf, sizeof buf) != nullptr ? buf : "";
}

// F_GETFL also returns status flags such as O_NONBLOCK, so the mask is needed before comparing. A
// failed call gives -1, which stays nonzero under the mask and cannot pass for O_RDONLY.
int access_mode(const LineFile& f) { return ::fcntl(f.fd, F_GETFL) & O_ACCMODE; }

TEST(LineFileOpen, MissingFileIsCreatedEmptyAndReadsEndOfFile) {
  TempDir dir;
  const std::string path = dir / "new.txt";
  LineFile f;
  ASSERT_EQ(open_error(f, path, kUnitInstructionFile), "");
  EXPECT_EQ(f.unit, kUnitInstructionFile);
  EXPECT_EQ(f.path, path);
  EXPECT_EQ(f.next_line, 1);
  EXPECT_TRUE(f.repositionable);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 0);
  // umask can be read only by setting it, so the next call puts the old value back. A mask of 022
  // makes the expected mode 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  EXPECT_EQ(access_mode(f), O_RDONLY);
  LineField field;
  // Filled beforehand to show that a read at end of file leaves the field's text alone.
  assign(field, "unchanged");
  EXPECT_EQ(read_line(f, field), LineStatus::kEndOfFile);
  EXPECT_EQ(field.bytes, "unchanged");
  EXPECT_TRUE(f.at_eof);
}

// Refusals of the system and their conditions; the name is relative to the temporary directory.
struct RefusalCase {
  // Also becomes part of the test's name, so it must consist of letters, digits and underscores
  // and differ from the other labels.
  const char* label;
  std::string name;
  Condition condition;
  int os_errno;
};

// gtest finds this by argument-dependent lookup when it prints a parameter; without it, a case
// would be shown as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.label; }

class LineFileRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Sets up one folder with an obstacle for each kind of name: a plain file, a subfolder and a
// socket, with "nodir" left out on purpose. The failure must carry the condition, the errno and
// the absolute name, although the name given was relative.
TEST_P(LineFileRefusal, FailsWithConditionErrnoAndFullPath) {
  const RefusalCase& c = GetParam();
  TempDir dir;
  write_file(dir / "plain", "x\n");
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
  // A UNIX socket: a name with no device behind it for open(2).
  const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sock_path = dir / "sock";
  // Strictly less, because strcpy below also writes the terminating NUL into sun_path.
  ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, sock_path.c_str());
  // bind creates the directory entry, which is what the "Socket" case tries to open.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

  // The name is given relative to the directory, so that it fits the 260-column field.
  const std::string path = dir / c.name;
  // Declared after dir, so it is destroyed before the folder object.
  ScopedCwd in(dir.path());
  LineFile f;
  const auto failure = open_line_file(f, kUnitTestFile, name_field(c.name).view());
  ::close(sock);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->condition, c.condition);
  EXPECT_EQ(failure->os_errno, c.os_errno) << std::strerror(failure->os_errno);
  EXPECT_EQ(failure->path, path);
  EXPECT_EQ(f.fd, -1);
  // A missing file may be created, but the missing folders above it must not be.
  EXPECT_FALSE(std::filesystem::exists(dir / "nodir"));
}

// The name of 256 letters is one over the Linux limit of 255 for a single component, yet still
// fits the 260 columns, so the refusal comes from the system and not from a cut name.
INSTANTIATE_TEST_SUITE_P(
    Conditions, LineFileRefusal,
    ::testing::Values(RefusalCase{"MissingDirectory", "nodir/file.txt", Condition::kNotFound, ENOENT},
                      RefusalCase{"MissingDirectories", "nodir/deeper/file.txt", Condition::kNotFound, ENOENT},
                      RefusalCase{"Directory", "sub", Condition::kOpenFailed, EISDIR},
                      RefusalCase{"DirectoryWithSlash", "sub/", Condition::kOpenFailed, EISDIR},
                      RefusalCase{"BlankNameIsTheCurrentDirectory", "", Condition::kOpenFailed, EISDIR},
                      RefusalCase{"FileAsDirectory", "plain/file.txt", Condition::kBadName, ENOTDIR},
                      RefusalCase{"ComponentTooLong", std::string(256, 'n'), Condition::kBadName, ENAMETOOLONG},
                      RefusalCase{"Socket", "sock", Condition::kNoDevice, ENXIO}),
    [](const ::testing::TestParamInfo<RefusalCase>& test) { return std::string(test.param.label); });


// The current folder's path is longer than the system takes whole, yet a relative name opens
// from it: an existing file is read, a missing one is created, and the full name is what a
// failure reports.
TEST(LineFileOpen, RelativeNameOpensFromAFolderWhosePathIsLongerThan4096) {
  DeepFolder deep;
  // Set up before enter() changes the current folder, and destroyed before deep because it is
  // declared after it.
  ScopedCwd back(".");
  deep.enter();
  ASSERT_GT(cwd().size(), 0u) << "the C library cannot tell a current folder this long";
  // Written by its relative name, since the absolute one is too long for a system call. The access
  // check on new.txt below goes the same way.
  write_file("in.txt", "deep line\n");
  {
    LineFile f;
    ASSERT_EQ(open_error(f, "in.txt"), "");
    EXPECT_EQ(f.path, deep.path() + "/in.txt");
    EXPECT_EQ(read_all(f), (std::vector<std::string>{"deep line", "<status -1>"}));
  }
  {
    LineFile f;
    ASSERT_EQ(open_error(f, "new.txt"), "");
    EXPECT_EQ(read_all(f), (std::vector<std::string>{"<status -1>"}));
    EXPECT_EQ(::access("new.txt", F_OK), 0);
  }
  LineFile f;
  const auto missing_folder = open_line_file(f, kUnitTestFile, name_field("nodir/x").view());
  ASSERT_TRUE(missing_folder.has_value());
  EXPECT_EQ(missing_folder->condition, Condition::kNotFound);
  EXPECT_EQ(missing_folder->path, deep.path() + "/nodir/x");
  const auto blank = open_line_file(f, kUnitTestFile, name_field("").view());  // the folder itself
  ASSERT_TRUE(blank.has_value());
  EXPECT_EQ(blank->condition, Condition::kOpenFailed);
  EXPECT_EQ(blank->os_errno, EISDIR);
  // The blank name is joined to the folder like any other relative name, which leaves the slash at
  // the end.
  EXPECT_EQ(blank->path, deep.path() + "/");
}

// A name longer than 4096 characters once "~" is expanded fails with condition 43 and creates
// nothing.
TEST(LineFileOpen, NameLongerThan4096FailsWithCondition43) {
  TempDir dir;
  // The home is made 4095 characters long: the folder's path, a slash, then h up to the total.
  // Replacing "~" in "~/x" adds two more, which gives 4097, one above kMaxPathLength.
  const std::string home = dir.path() + "/" + std::string(4094 - dir.path().size(), 'h');  // "~/x": 4097
  ScopedEnv env("HOME", home.c_str());
  LineFile f;
  const auto failure = open_line_file(f, kUnitTestFile, name_field("~/x").view());
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->condition, Condition::kBadName);
  // The refusal carries no system error; ENAMETOOLONG would appear here if the failure were
  // reported from a system call.
  EXPECT_EQ(failure->os_errno, 0);
  EXPECT_EQ(failure->path, home + "/x");
  EXPECT_EQ(failure->path.size(), kMaxPathLength + 1);
  EXPECT_EQ(f.fd, -1);
}

TEST(LineFileOpen, NameFieldBlanksAndTrailingNulsAreNotPartOfTheName) {
  TempDir dir;
  const std::string path = dir / "my file .txt";
  write_file(path, "first\n");
  LineFile f;
  // Leading blanks, inner blanks, then trailing blanks and NULs mixed.
  const std::string text = "   " + path + std::string("  \0\0 \0", 6);
  // The tail of blanks and NULs in the text was built with an explicit length of 6, since the
  // literal would otherwise end at its first NUL.
  ASSERT_EQ(open_error(f, text), "");
  EXPECT_EQ(f.path, path);
  EXPECT_EQ(read_all(f), (std::vector<std::string>{"first", "<status -1>"}));
  // A name read wrongly would be created as a new empty file, so the folder must still hold
  // exactly one entry.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(LineFileOpen, TildeSlashUsesHome) {
  TempDir dir;
  write_file(dir / "in home.txt", "home line\n");
  // With or without a slash at its end, the home must give the same path, with no doubled slash.
  for (const std::string& home : {dir.path(), dir.path() + "/"}) {
    ScopedEnv env("HOME", home.c_str());
    LineFile f;
    ASSERT_EQ(open_error(f, "~/in home.txt"), "");
    EXPECT_EQ(f.path, dir / "in home.txt");
    EXPECT_EQ(read_all(f), (std::vector<std::string>{"home line", "<status -1>"}));
  }
}

TEST(LineFileOpen, TildeSlashWithoutHomeUsesThePasswordDatabase) {
  const std::string home = passwd_home_of(nullptr);
  if (home.empty()) GTEST_SKIP() << "the current user has no password entry";
  // The null value removes HOME for the rest of the test, which forces the lookup in the password
  // database.
  ScopedEnv env("HOME", nullptr);
  // Slashes at the end are dropped from the expected home. A home of "/" shrinks to nothing and
  // gives "/x.txt", not "//x.txt".
  std::string expected = home;
  while (!expected.empty() && expected.back() == '/') expected.pop_back();
  EXPECT_EQ(resolve_line_file_name(name_field("~/x.txt").view()), expected + "/x.txt");
}

TEST(LineFileOpen, TildeUserAndOtherTildes) {
  const std::string here = cwd();
  const std::string root_home = passwd_home_of("root");
  // Skipped without a password entry for root, because "~root" would then count as an unknown
  // user.
  if (!root_home.empty()) {
    std::string expected = root_home;
    while (!expected.empty() && expected.back() == '/') expected.pop_back();
    EXPECT_EQ(resolve_line_file_name(name_field("~root/a b.txt").view()), expected + "/a b.txt");
  }
  // Unknown user, no slash, tilde later in the name: used as written, relative to here.
  EXPECT_EQ(resolve_line_file_name(name_field("~no_such_user_kx/a").view()), here + "/~no_such_user_kx/a");
  // Without a slash after it, even a lone "~" is an ordinary relative name.
  EXPECT_EQ(resolve_line_file_name(name_field("~").view()), here + "/~");
  EXPECT_EQ(resolve_line_file_name(name_field("a/~/b").view()), here + "/a/~/b");
}

TEST(LineFileOpen, RelativeNameIsResolvedAgainstTheCurrentDirectory) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
  write_file(dir / "sub/rel.txt", "relative\n");
  ScopedCwd in(dir.path());
  LineFile f;
  ASSERT_EQ(open_error(f, "sub/rel.txt"), "");
  EXPECT_EQ(f.path, dir / "sub/rel.txt");
  EXPECT_EQ(read_all(f), (std::vector<std::string>{"relative", "<status -1>"}));
  // In the root folder the joined name must be "/etc/x", without a second slash. This object goes
  // before the earlier ScopedCwd, so the two are undone in reverse order.
  ScopedCwd at_root("/");
  EXPECT_EQ(resolve_line_file_name(name_field("etc/x").view()), "/etc/x");
}

TEST(LineFileOpen, ReadOnlyFileIsReadAndLeftUnchanged) {
  TempDir dir;
  const std::string path = dir / "ro.txt";
  const std::string content = "one\r\ntwo\n";
  write_file(path, content);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // utimensat takes the access time first and the modification time second. With the latter so far
  // back, a write would change it visibly, however coarse the file system's clock.
  struct timespec old_times[2] = {{0, 0}, {1000000, 0}};  // an mtime far in the past
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old_times, 0), 0);
  const long long before = testing::mtime_ns(path);
  {
    LineFile f;
    ASSERT_EQ(open_error(f, path), "");
    if (::geteuid() != 0) {
      EXPECT_EQ(access_mode(f), O_RDONLY);  // root may write any file
    }
    EXPECT_EQ(read_all(f), (std::vector<std::string>{"one", "two", "<status -1>"}));
    // The first step undoes the end of file that was met, and the second goes back over "two", so
    // the next read gives "two" again.
    EXPECT_EQ(step_back(f), LineStatus::kOk);
    EXPECT_EQ(step_back(f), LineStatus::kOk);
    EXPECT_EQ(read_all(f), (std::vector<std::string>{"two", "<status -1>"}));
  }
  EXPECT_EQ(read_file(path), content);
  EXPECT_EQ(testing::mtime_ns(path), before);
}

// Access refusals need a user that permissions bind; as root they run in a child that has given
// root up.
int with_permissions(const std::function<int()>& fn) {
  // The child's result travels as an exit status, so fn must return 0 to 255. A gtest failure
  // recorded in the child would be lost with it, so the functions passed here return codes
  // instead.
  return ::geteuid() == 0 ? testing::run_unprivileged(fn) : fn();
}

// Refusals for access, met as an unprivileged user (root would be let in): a file that cannot be
// read, and a missing file in a folder where it cannot be created. Neither leaves a file behind.
TEST(LineFileOpen, AccessRefusalsAreCondition9) {
  // Mode 0200 denies reading to the owner as well as to others, and 0555 lets a folder be searched
  // but not written. Both therefore refuse an ordinary user who owns the file or folder and the
  // child that has become user 65534.
  const struct {
    const char* label;
    mode_t folder_mode;
    bool file_exists;
    mode_t file_mode;
  } cases[] = {
      {"no read permission", 0755, true, 0200},
      {"missing file in a folder that cannot be written", 0555, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string path = dir / "file.txt";
    if (c.file_exists) {
      write_file(path, "hidden\n");
      ASSERT_EQ(::chmod(path.c_str(), c.file_mode), 0);
    }
    // Changed after the file is written, since 0555 would keep an ordinary user from creating it.
    // Either mode also lets the child that gave root up search the folder.
    ASSERT_EQ(::chmod(dir.path().c_str(), c.folder_mode), 0);
    // 1 means that the file opened and 2 that the errno or the path was wrong; otherwise the
    // condition's own exit status comes back.
    const int result = with_permissions([&] {
      LineFile f;
      const auto failure = open_line_file(f, kUnitTestFile, name_field(path).view());
      if (!failure) return 1;
      if (failure->os_errno != EACCES || failure->path != path) return 2;
      return exit_status(failure->condition);
    });
    // 250 is what run_unprivileged returns when root could not be given up, so it says nothing
    // about the open.
    ASSERT_NE(result, 250) << "cannot give up root";
    EXPECT_EQ(result, exit_status(Condition::kAccessDenied));
    // The refused open must neither remove the unreadable file nor leave an empty one in the
    // closed folder.
    EXPECT_EQ(std::filesystem::exists(path), c.file_exists);
  }
}

TEST(LineFileOpen, FileWithoutWritePermissionIsOpenedReadOnly) {
  TempDir dir;
  // The child may run as user 65534, who needs search permission on the folder to reach the file.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string path = dir / "ro.txt";
  write_file(path, "alpha\nbeta\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const long long before = testing::mtime_ns(path);
  // Each step has its own code, 1 to 5, so a failure message showing the result tells which step
  // in the child went wrong.
  const int result = with_permissions([&] {
    LineFile f;
    if (open_line_file(f, kUnitTestFile, name_field(path).view())) return 1;
    if (access_mode(f) != O_RDONLY) return 2;
    if (read_all(f) != std::vector<std::string>{"alpha", "beta", "<status -1>"}) return 3;
    if (step_back(f) != LineStatus::kOk || step_back(f) != LineStatus::kOk) return 4;
    if (read_all(f) != std::vector<std::string>{"beta", "<status -1>"}) return 5;
    return 0;
  });
  ASSERT_NE(result, 250) << "cannot give up root";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(read_file(path), "alpha\nbeta\n");
  EXPECT_EQ(testing::mtime_ns(path), before);
}

TEST(LineFileOpen, ExistingFileIsNeitherTruncatedNorWritten) {
  TempDir dir;
  const std::string path = dir / "keep.txt";
  std::string content;
  // Numbers divisible by 3 get a CR and a line feed, the others a line feed alone, so both line
  // ends are mixed in one file.
  for (int i = 0; i < 50000; ++i) content += "line " + std::to_string(i) + (i % 3 ? "\n" : "\r\n");
  content += "tail without line feed";
  write_file(path, content);
  struct timespec old_times[2] = {{0, 0}, {2000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old_times, 0), 0);
  const long long before = testing::mtime_ns(path);
  {
    LineFile f;
    ASSERT_EQ(open_error(f, path), "");
    EXPECT_EQ(access_mode(f), O_RDONLY);
    const auto lines = read_all(f);
    // 50000 numbered lines, the tail without a line feed, and the final status.
    ASSERT_EQ(lines.size(), 50002u);
    // One step undoes the end of file and the other 999 go back over lines, so reading on gives
    // 999 lines and the status, 1000 entries in all.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(step_back(f), LineStatus::kOk);
    EXPECT_EQ(read_all(f).size(), 1000u);
  }
  EXPECT_EQ(read_file(path), content);
  EXPECT_EQ(testing::mtime_ns(path), before);
}

// The events of each entry of the watched folder so far, from inotify's queue.
std::map<std::string, uint32_t> events_by_entry(int watcher) {
  std::map<std::string, uint32_t> events;
  // The buffer is read through inotify_event pointers, so it needs that type's alignment.
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(watcher, buffer, sizeof buffer);
    // The watcher must be non-blocking: once the queue is empty, read fails with EAGAIN and the
    // loop ends here, where a blocking descriptor would wait forever.
    if (got <= 0) return events;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Events of the watched folder itself carry no name and are left out. Several events of one
      // entry are merged into one mask.
      if (event->len > 0) events[event->name] |= event->mask;
      // Events vary in size: len counts the name with its NUL padding and comes on top of the
      // fixed header.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

// Every input is opened for reading only, existing or created: a program being run opens (an
// open for writing is refused with "Text file busy"), a FIFO is never held at its writing end,
// and a watcher of the folder sees each file closed without a write.
TEST(LineFileOpen, EveryInputIsOpenedForReadingOnly) {
  const char* const sleep_program = "/bin/sleep";
  if (::access(sleep_program, X_OK) != 0) GTEST_SKIP() << "no " << sleep_program << " to run";
  TempDir dir;
  write_file(dir / "plain", "x\n");
  // A copy of the program is run, so that the busy file lies inside the watched folder.
  std::filesystem::copy_file(sleep_program, dir / "running");
  ASSERT_EQ(::chmod((dir / "running").c_str(), 0755), 0);
  std::string program = dir / "running";
  char seconds[] = "60";
  char* argv[] = {program.data(), seconds, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  const int fifo_writer = ::open((dir / "fifo").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);  // opening to read needs no wait
  ASSERT_GE(fifo_writer, 0);
  const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watcher, 0);
  // Added after the files are set up, so that the closes from writing and copying them are not
  // counted.
  ASSERT_GE(::inotify_add_watch(watcher, dir.path().c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE), 0);

  const std::set<std::string> names = {"plain", "running", "fifo", "missing"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // Destroyed at the end of each pass; the close this brings is the event the test looks for.
    LineFile f;
    ASSERT_EQ(open_error(f, dir / name), "");
    EXPECT_EQ(access_mode(f), O_RDONLY);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  std::set<std::string> closed;  // without a write
  std::set<std::string> written;
  // The queue must be read before fifo_writer is closed: that descriptor is open for writing too,
  // and its close would put "fifo" among the written names.
  for (const auto& [name, mask] : events_by_entry(watcher)) {
    if ((mask & IN_CLOSE_NOWRITE) != 0) closed.insert(name);
    if ((mask & IN_CLOSE_WRITE) != 0) written.insert(name);
  }
  // This covers "missing" as well: the open that creates it must also use a read-only descriptor.
  EXPECT_EQ(written, std::set<std::string>{});
  EXPECT_EQ(closed, names);
  ::close(watcher);
  ::close(fifo_writer);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "missing"));
}

TEST(LineFileOpen, CharacterDeviceIsOpenedReadOnlyAndNotCreated) {
  LineFile f;
  ASSERT_EQ(open_error(f, "/dev/null"), "");
  EXPECT_EQ(access_mode(f), O_RDONLY);
  // The flag does not require a regular file: a character device that is no terminal has it too.
  EXPECT_TRUE(f.repositionable);
  EXPECT_EQ(read_all(f), (std::vector<std::string>{"<status -1>"}));
}

TEST(LineFileOpen, FileWithoutDirectoryEntryIsNotRepositionable) {
  TempDir dir;
  const std::string path = dir / "gone.txt";
  write_file(path, "a\nb\n");
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The descriptor keeps the data alive once the name is gone, and the path under /proc/self/fd
  // still opens it.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  {
    LineFile f;
    ASSERT_EQ(open_error(f, "/proc/self/fd/" + std::to_string(fd)), "");
    EXPECT_FALSE(f.repositionable);
    LineField field;
    EXPECT_EQ(read_line(f, field), LineStatus::kOk);
    EXPECT_EQ(field.bytes, "a");
    EXPECT_EQ(step_back(f), LineStatus::kNotRepositionable);
    // The refused step must not move the position, so the next line is "b" and not "a" again.
    EXPECT_EQ(read_line(f, field), LineStatus::kOk);
    EXPECT_EQ(field.bytes, "b");
  }
  ::close(fd);
}

TEST(LineFileOpen, TerminalIsNotRepositionable) {
  // O_NOCTTY keeps the new terminal from becoming this process's controlling terminal.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    if (master >= 0) ::close(master);
    GTEST_SKIP() << "no pseudo-terminal";
  }
  const std::string slave = ::ptsname(master);
  {
    LineFile f;
    ASSERT_EQ(open_error(f, slave), "");
    EXPECT_FALSE(f.repositionable);
    EXPECT_EQ(access_mode(f), O_RDONLY);
    // Written before the read, which would otherwise wait. The line feed matters, because a
    // terminal in its usual line mode hands input over a whole line at a time.
    ASSERT_EQ(::write(master, "typed\n", 6), 6);
    LineField field;
    EXPECT_EQ(read_line(f, field), LineStatus::kOk);
    EXPECT_EQ(field.bytes, "typed");
    EXPECT_EQ(step_back(f), LineStatus::kNotRepositionable);
  }
  ::close(master);
}

TEST(LineFileOpen, ReopeningReplacesTheFormerFile) {
  TempDir dir;
  write_file(dir / "a.txt", "a1\na2\n");
  write_file(dir / "b.txt", "b1\n");
  LineFile f;
  ASSERT_EQ(open_error(f, dir / "a.txt"), "");
  LineField field;
  ASSERT_EQ(read_line(f, field), LineStatus::kOk);
  // The first file is left with "a2" unread; neither that line nor the line count may carry over
  // into the second file.
  ASSERT_EQ(open_error(f, dir / "b.txt"), "");
  EXPECT_EQ(f.next_line, 1);
  EXPECT_EQ(read_all(f), (std::vector<std::string>{"b1", "<status -1>"}));
}

// A descriptor lent by the caller is read from its start wherever it stands, steps back as an
// opened file does, and is left open for the caller, also when the file opens a name next.
TEST(LineFileLent, ReadsFromTheStartAndLeavesTheDescriptorOpen) {
  TempDir dir;
  const std::string path = dir / "lent.txt";
  write_file(path, "a1\na2\na3\n");
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // "a1" and its line feed take 3 bytes, so offset 4 stands in the middle of "a2", and reading on
  // from there would give "2" first.
  ASSERT_EQ(::lseek(fd, 4, SEEK_SET), 4);
  // The second round starts wherever the first left the descriptor, and also opens a name while
  // the descriptor is still lent.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    LineFile f;
    ASSERT_FALSE(read_lent_descriptor(f, kUnitTestFile, fd, name_field(path).view()));
    EXPECT_TRUE(f.repositionable);
    LineField field;
    ASSERT_EQ(read_line(f, field), LineStatus::kOk);
    ASSERT_EQ(read_line(f, field), LineStatus::kOk);
    // Goes back over "a2", so the lines read next start with it.
    EXPECT_EQ(step_back(f), LineStatus::kOk);
    EXPECT_EQ(read_all(f), (std::vector<std::string>{"a2", "a3", "<status -1>"}));
    if (round == 1) {
      ASSERT_EQ(open_error(f, path), "");  // the lent one is not closed by it
    }
  }
  // By now both LineFile objects are destroyed. F_GETFD fails on a closed descriptor, so -1 would
  // mean that one of them closed it.
  EXPECT_NE(::fcntl(fd, F_GETFD), -1) << "the lent descriptor was closed";
  ::close(fd);
}

TEST(LineFileLent, ADirectoryOrAClosedDescriptorFailsWithTheFullName) {
  TempDir dir;
  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  // Duplicating and closing gives a number known to be free. It stays so only while nothing opens
  // another descriptor before the call under test.
  int closed = ::dup(folder);
  ASSERT_GE(closed, 0);
  ::close(closed);
  const struct {
    int fd;
    int os_errno;
  } cases[] = {{folder, EISDIR}, {closed, EBADF}};
  for (const auto& c : cases) {
    LineFile f;
    // "x" does not exist in the folder: the name given with a lent descriptor is there to be
    // reported in the failure.
    const std::optional<OpenFailure> failed = read_lent_descriptor(f, kUnitTestFile, c.fd, name_field(dir / "x").view());
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->condition, Condition::kOpenFailed);
    EXPECT_EQ(failed->os_errno, c.os_errno);
    EXPECT_EQ(failed->path, dir / "x");
    // After a failure the object must not keep the lent number, even where, as with the folder,
    // the descriptor itself is open.
    EXPECT_EQ(f.fd, -1);
  }
  ::close(folder);
}

}  // namespace
}  // namespace textio
