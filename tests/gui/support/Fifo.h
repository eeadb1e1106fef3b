// A FIFO for tests of code that must never block on one. Should the code
// under test open it for reading and wait for a writer anyway, the guard
// opens the writing end after a while and closes it again, so the reader
// sees the end of the file and the test fails instead of hanging.
#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qvl::test {

class FifoGuard {
 public:
  // Makes the FIFO at path (Made() tells whether that worked).
  explicit FifoGuard(const QString& path, int timeoutMs = 3000);
  ~FifoGuard();
  FifoGuard(const FifoGuard&) = delete;
  FifoGuard& operator=(const FifoGuard&) = delete;

  bool Made() const { return FMade; }
  // Whether a reader had blocked on the FIFO and had to be let go.
  bool Unblocked() const { return FUnblocked; }

 private:
  QString FPath;
  bool FMade = false;
  std::atomic<bool> FUnblocked{false};
  std::mutex FMutex;
  std::condition_variable FStop;
  bool FStopping = false;
  std::thread FWatch;
};

}  // namespace qvl::test
