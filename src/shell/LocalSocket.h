// The editor's local socket on POSIX systems: AF_UNIX stream sockets,
// non-blocking and closed on exec, for the one-editor-per-user hand-over
// (InstanceServer). A few system calls of its own instead of Qt Network,
// which with what it loads (proxy, Kerberos and resolver libraries) would
// cost every start of the editor. Windows keeps Qt's named pipes.
#pragma once

#ifndef _WIN32

#include <QDeadlineTimer>
#include <QString>
#include <cstddef>
#include <memory>
#include <string>
#include <sys/types.h>

namespace qvlgui::localsocket {

// The socket file a server name stands for: the name itself when it is an
// absolute path, else the name in QDir::tempPath(), where QLocalServer puts
// it too, so that editors of either kind find each other. Empty when the
// path does not fit in a socket address: cut short it would be another file.
std::string SocketPath(const QString& serverName);

// An open descriptor, closed with the object.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : FFd(fd) {}
  Socket(Socket&& other) noexcept : FFd(other.FFd) { other.FFd = -1; }
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket();

  int Fd() const { return FFd; }
  explicit operator bool() const { return FFd >= 0; }

 private:
  int FFd = -1;
};

// Connects to the socket at path, waiting at most until deadline for an
// editor whose queue of connections is full. Invalid when nobody listens.
Socket ConnectTo(const std::string& path, const QDeadlineTimer& deadline);

// Writes all of data, waiting as the peer reads, until deadline. False when
// the peer went away or the deadline passed; never raises SIGPIPE.
bool SendAll(int fd, const char* data, std::size_t size, const QDeadlineTimer& deadline);

// Reads one byte, waiting until deadline: the byte (0 to 255), or -1 when
// the peer ended, failed or the deadline passed.
int ReceiveByte(int fd, const QDeadlineTimer& deadline);

// Reads what is there, up to size bytes, without waiting: the count, 0 when
// the peer ended, -1 with errno set otherwise (EAGAIN: nothing there yet).
std::ptrdiff_t ReceiveSome(int fd, char* buffer, std::size_t size);

// Whether the process at the other end runs as this user.
bool PeerIsThisUser(int fd);

// A listening socket of this user's, its file removed at the end.
class Listener {
 public:
  // Listens at path. Null when something answers there (left alone), when
  // something other than a socket has the name (never removed), when path
  // is empty or the socket cannot be made. A socket file nobody serves (an
  // editor that crashed) is removed first.
  static std::unique_ptr<Listener> Open(const std::string& path);
  ~Listener();

  int Fd() const { return FSocket.Fd(); }
  // The next waiting connection, non-blocking and closed on exec; invalid
  // with errno set when there is none (EAGAIN) or it failed.
  Socket Accept();

 private:
  Listener() = default;

  Socket FSocket;
  std::string FPath;
  // The file as made, so that the end removes only it and never a socket
  // another editor put at the name since.
  dev_t FDevice = 0;
  ino_t FInode = 0;
};

}  // namespace qvlgui::localsocket

#endif
