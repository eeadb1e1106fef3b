#include "support/Fifo.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qvl::test {

FifoGuard::FifoGuard(const QString& path, int timeoutMs) : FPath(path) {
#ifndef _WIN32
  const QByteArray name = path.toLocal8Bit();
  FMade = ::mkfifo(name.constData(), 0644) == 0;
  if (!FMade) return;
  FWatch = std::thread([this, name, timeoutMs] {
    std::unique_lock lock(FMutex);
    if (FStop.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return FStopping; })) return;
    // From now on every reader that waits is let go: opening the writing
    // end without blocking succeeds only while one waits.
    while (!FStop.wait_for(lock, std::chrono::milliseconds(50), [this] { return FStopping; })) {
      const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        FUnblocked = true;
        ::close(fd);
      }
    }
  });
#else
  (void)timeoutMs;
#endif
}

FifoGuard::~FifoGuard() {
  {
    std::lock_guard lock(FMutex);
    FStopping = true;
  }
  FStop.notify_all();
  if (FWatch.joinable()) FWatch.join();
}

}  // namespace qvl::test
