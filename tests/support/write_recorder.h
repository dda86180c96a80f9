// Test helpers: descriptors that record every write(2) made on them as one message, so that the
// tests see both what was written and how many writes it took.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace testsupport {

// A SOCK_SEQPACKET socket pair: each write on fd() arrives at the other end as one message.
class WriteRecorder {
 public:
  WriteRecorder() {
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends_) != 0) ends_[0] = ends_[1] = -1;
  }
  ~WriteRecorder() {
    if (ends_[0] >= 0) close(ends_[0]);
    if (ends_[1] >= 0) close(ends_[1]);
  }
  WriteRecorder(const WriteRecorder&) = delete;
  WriteRecorder& operator=(const WriteRecorder&) = delete;

  bool ok() const { return ends_[0] >= 0; }
  int fd() const { return ends_[0]; }

  // The writes made so far, one string per write(2) call, in order; empties the recorder.
  std::vector<std::string> writes() {
    std::vector<std::string> got;
    std::vector<char> buffer(1 << 20);
    for (;;) {
      const ssize_t n = recv(ends_[1], buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      got.emplace_back(buffer.data(), static_cast<std::size_t>(n));
    }
    return got;
  }

  // Everything written so far, joined.
  std::string text() {
    std::string all;
    for (const std::string& w : writes()) all += w;
    return all;
  }

 private:
  int ends_[2] = {-1, -1};
};

}  // namespace testsupport
