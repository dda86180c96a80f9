// The current folder for the length of a scope, and a chain of folders whose full path is longer
// than the system takes whole (4096 bytes), for the tests of relative names opened from there.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "textio/linefile.h"

namespace testsupport {

// Enters a folder and returns to the one before at the end of the scope.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& dir) : saved_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (::chdir(dir.c_str()) != 0) ADD_FAILURE() << "chdir " << dir << ": " << std::strerror(errno);
  }
  ~ScopedCwd() {
    if (::fchdir(saved_) != 0) ADD_FAILURE() << "cannot restore the current directory";
    ::close(saved_);
  }

 private:
  int saved_;
};

// A chain of folders below a temporary folder whose path is longer than 4096 bytes. Such paths
// are beyond what the system takes whole, so it is made and removed one folder at a time from
// inside.
class DeepFolder {
 public:
  DeepFolder() {
    ScopedCwd in(top_.path());
    path_ = top_.path();
    while (path_.size() <= textio::kMaxPathLength + 100) {
      if (::mkdir(kComponent.c_str(), 0755) != 0 || ::chdir(kComponent.c_str()) != 0) {
        ADD_FAILURE() << "cannot make the deep folder: " << std::strerror(errno);
        return;
      }
      path_ += "/" + kComponent;
      ++depth_;
    }
  }
  ~DeepFolder() {
    ScopedCwd back(top_.path());
    for (int d = 0; d < depth_; ++d) {
      if (::chdir(kComponent.c_str()) != 0) return;
    }
    for (int d = depth_; d > 0; --d) {
      std::error_code ec;
      for (const auto& entry : std::filesystem::directory_iterator(".", ec)) std::filesystem::remove(entry.path(), ec);
      if (::chdir("..") != 0) return;
      ::rmdir(kComponent.c_str());
    }
  }
  // Walks down into the deepest folder: relative steps, since its full name cannot be used.
  void enter() const {
    ASSERT_EQ(::chdir(top_.path().c_str()), 0);
    for (int d = 0; d < depth_; ++d) ASSERT_EQ(::chdir(kComponent.c_str()), 0) << std::strerror(errno);
  }
  const std::string& path() const { return path_; }

 private:
  inline static const std::string kComponent = std::string(200, 'd');
  TempDir top_;
  std::string path_;
  int depth_ = 0;
};

}  // namespace testsupport
