#include "shell/LocalSocket.h"

#ifndef _WIN32

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qvlgui::localsocket {

namespace {

// A peer that went away makes a write fail with EPIPE instead of raising
// SIGPIPE, which would end the launch or the editor: per call on Linux,
// per socket (SO_NOSIGPIPE) on macOS and the BSDs.
#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

// How many launches may wait for the editor to accept them.
constexpr int kBacklog = 16;

void MakeNonBlockingNoSigPipe(int fd, bool setFlags) {
  if (setFlags) {
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
#ifdef SO_NOSIGPIPE
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
}

Socket NewSocket() {
#if defined(SOCK_CLOEXEC) && defined(SOCK_NONBLOCK)
  // Flags set with the socket: no other thread's fork-and-exec in between
  // inherits it.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd >= 0) MakeNonBlockingNoSigPipe(fd, false);
#else
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd >= 0) MakeNonBlockingNoSigPipe(fd, true);
#endif
  return Socket(fd);
}

// path fits: SocketPath and Open make sure of it.
sockaddr_un Address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

bool Fits(const std::string& path) { return !path.empty() && path.size() < sizeof(sockaddr_un{}.sun_path); }

// Waits until fd is ready for events, has failed or the peer ended
// (true), or the deadline passed (false). Signals do not shorten the wait.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
  for (;;) {
    const qint64 remaining = deadline.remainingTime();
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, remaining < 0 ? -1 : static_cast<int>(std::min<qint64>(remaining, INT_MAX)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
    // Also after a timeout, as poll may wake a little before the deadline.
    if (ready == 0 && deadline.hasExpired()) return false;
  }
}

// One attempt to connect: 0 when connected, else the error. A connection
// still under way is waited for until deadline.
int ConnectOnce(int fd, const sockaddr_un& address, const QDeadlineTimer& deadline) {
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
  const int error = errno;
  if (error != EINPROGRESS && error != EINTR) return error;
  if (!WaitFor(fd, POLLOUT, deadline)) return ETIMEDOUT;
  int result = 0;
  socklen_t size = sizeof result;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &size) != 0) return errno;
  return result;
}

// Whether a server listens at path. A full queue of connections counts: its
// editor is alive, only busy.
bool Answers(const std::string& path) {
  const Socket probe = NewSocket();
  if (!probe) return false;
  const int error = ConnectOnce(probe.Fd(), Address(path), QDeadlineTimer(1000));
  return error == 0 || error == EAGAIN;
}

}  // namespace

std::string SocketPath(const QString& serverName) {
  if (serverName.isEmpty()) return {};
  const QString path =
      serverName.startsWith(QLatin1Char('/')) ? serverName : QDir(QDir::tempPath()).filePath(serverName);
  const QByteArray encoded = QFile::encodeName(path);
  std::string result(encoded.constData(), static_cast<std::size_t>(encoded.size()));
  if (!Fits(result) || result.find('\0') != std::string::npos) return {};
  return result;
}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    if (FFd >= 0) ::close(FFd);
    FFd = other.FFd;
    other.FFd = -1;
  }
  return *this;
}

Socket::~Socket() {
  if (FFd >= 0) ::close(FFd);
}

Socket ConnectTo(const std::string& path, const QDeadlineTimer& deadline) {
  if (!Fits(path)) return {};
  Socket socket = NewSocket();
  if (!socket) return {};
  const sockaddr_un address = Address(path);
  for (;;) {
    const int error = ConnectOnce(socket.Fd(), address, deadline);
    if (error == 0) return socket;
    // The editor's queue of launches is full (Linux says so at once instead
    // of waiting): it may take one off soon.
    if (error != EAGAIN || deadline.hasExpired()) return {};
    ::poll(nullptr, 0, static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, 10)));
  }
}

bool SendAll(int fd, const char* data, std::size_t size, const QDeadlineTimer& deadline) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, kSendFlags);
    if (sent > 0) {
      data += sent;
      size -= static_cast<std::size_t>(sent);
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

int ReceiveByte(int fd, const QDeadlineTimer& deadline) {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t received = ::recv(fd, &byte, 1, 0);
    if (received == 1) return byte;
    if (received == 0) return -1;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    if (!WaitFor(fd, POLLIN, deadline)) return -1;
  }
}

std::ptrdiff_t ReceiveSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t received = ::recv(fd, buffer, size, 0);
    if (received >= 0 || errno != EINTR) return received;
  }
}

bool PeerIsThisUser(int fd) {
#if defined(__linux__) && defined(SO_PEERCRED)
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__) || defined(__DragonFly__)
  uid_t uid = 0;
  gid_t gid = 0;
  return ::getpeereid(fd, &uid, &gid) == 0 && uid == ::geteuid();
#else
  // No way to ask: the socket file's mode alone keeps other users out.
  (void)fd;
  return true;
#endif
}

std::unique_ptr<Listener> Listener::Open(const std::string& path) {
  if (!Fits(path)) return nullptr;
  if (Answers(path)) return nullptr;
  struct stat existing {};
  if (::lstat(path.c_str(), &existing) == 0) {
    // A socket nobody serves is what a crashed editor leaves, and it stops
    // the new socket taking the name; anything else there is not ours.
    if (!S_ISSOCK(existing.st_mode) || ::unlink(path.c_str()) != 0) return nullptr;
  } else if (errno != ENOENT) {
    return nullptr;
  }

  // The socket is made in a fresh folder only this user may enter and
  // linked into place when its mode is 0600: at the name it is never open
  // to others, not even between bind and chmod. link, unlike rename, never
  // replaces what another process put at the name meanwhile. (A name so
  // short that the folder's path is the longer one and does not fit in a
  // socket address fails like a name too long.)
  std::string folder = path.substr(0, path.rfind('/') + 1) + ".qvlXXXXXX";
  if (!::mkdtemp(folder.data())) return nullptr;
  const std::string made = folder + "/s";
  auto cleanUp = [&] {
    ::unlink(made.c_str());
    ::rmdir(folder.c_str());
  };
  Socket socket = NewSocket();
  const sockaddr_un address = Address(made);
  struct stat madeFile {};
  const bool listening = socket && Fits(made) &&
                         ::bind(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                         ::chmod(made.c_str(), S_IRUSR | S_IWUSR) == 0 && ::listen(socket.Fd(), kBacklog) == 0 &&
                         ::lstat(made.c_str(), &madeFile) == 0 && ::link(made.c_str(), path.c_str()) == 0;
  cleanUp();
  if (!listening) return nullptr;

  std::unique_ptr<Listener> listener(new Listener);
  listener->FSocket = std::move(socket);
  listener->FPath = path;
  listener->FDevice = madeFile.st_dev;
  listener->FInode = madeFile.st_ino;
  return listener;
}

Listener::~Listener() {
  struct stat current {};
  if (::lstat(FPath.c_str(), &current) == 0 && S_ISSOCK(current.st_mode) && current.st_dev == FDevice &&
      current.st_ino == FInode)
    ::unlink(FPath.c_str());
}

Socket Listener::Accept() {
  for (;;) {
#ifdef __linux__
    Socket socket(::accept4(FSocket.Fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (socket) MakeNonBlockingNoSigPipe(socket.Fd(), false);
#else
    Socket socket(::accept(FSocket.Fd(), nullptr, nullptr));
    if (socket) MakeNonBlockingNoSigPipe(socket.Fd(), true);
#endif
    // A launch that gave up while waiting is no reason to stop.
    if (socket || (errno != EINTR && errno != ECONNABORTED)) return socket;
  }
}

}  // namespace qvlgui::localsocket

#endif
