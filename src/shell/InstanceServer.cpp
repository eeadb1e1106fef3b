#include "shell/InstanceServer.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <QtEndian>
#include <algorithm>

#ifdef _WIN32
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#else
#include <QSocketNotifier>
#include <cerrno>
#include <unistd.h>

#include "shell/LocalSocket.h"
#endif

namespace qvlgui {

namespace {

// A launch's message: the marker, the length of the rest as a 32-bit
// big-endian number, then the file names in UTF-8, each ended by a zero
// byte (the one character no path holds). The editor answers one byte.
constexpr char kMarker[4] = {'Q', 'V', 'L', '1'};
constexpr qsizetype kHeaderSize = 8;
constexpr char kTaken = 'K';
// No launch hands over more than its command line holds; anything larger
// is not one of ours.
constexpr quint32 kMaxNamesSize = 4u << 20;
// A launch writes its message at once; a connection still without a whole
// message after this long is not a launch of ours, or a stuck one, and is
// dropped rather than held on to.
constexpr int kStalledAfterMs = 3000;

QByteArray Message(const QStringList& fileNames) {
  QByteArray names;
  for (const QString& name : fileNames) names += name.toUtf8() + '\0';
  QByteArray message(kMarker, sizeof kMarker);
  char length[4];
  qToBigEndian(static_cast<quint32>(names.size()), length);
  message.append(length, sizeof length);
  return message + names;
}

// The size of the names that follow a message's header, or -1 when the
// header is not one of ours.
qint64 NamesSize(const QByteArray& header) {
  const quint32 size = qFromBigEndian<quint32>(header.constData() + 4);
  if (!header.startsWith(QByteArray(kMarker, sizeof kMarker)) || size > kMaxNamesSize) return -1;
  return size;
}

QStringList FileNames(const QByteArray& names) {
  QStringList fileNames;
  for (const QByteArray& name : names.split('\0'))
    if (!name.isEmpty()) fileNames.append(QString::fromUtf8(name));
  return fileNames;
}

#ifndef _WIN32

// One launch's connection: read as its bytes come until the message is
// whole, then answered and closed. Dropped when the message is not one of
// ours, the launch goes away first, or it takes too long.
class LaunchConnection : public QObject {
 public:
  LaunchConnection(localsocket::Socket socket, std::function<void(const QStringList&)> taken, QObject* parent)
      : QObject(parent),
        FSocket(std::move(socket)),
        FNotifier(FSocket.Fd(), QSocketNotifier::Read),
        FTaken(std::move(taken)) {
    connect(&FNotifier, &QSocketNotifier::activated, this, &LaunchConnection::Read);
    QTimer::singleShot(kStalledAfterMs, this, &LaunchConnection::Drop);
  }

  void Read() {
    char chunk[16384];
    for (;;) {
      const qsizetype missing = FExpected - FBuffer.size();
      const auto wanted = static_cast<std::size_t>(std::min<qsizetype>(missing, sizeof chunk));
      const std::ptrdiff_t received = localsocket::ReceiveSome(FSocket.Fd(), chunk, wanted);
      if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest comes later
      // An error, or the launch ended before its message was whole.
      if (received <= 0) return Drop();
      FBuffer.append(chunk, received);
      if (FBuffer.size() == kHeaderSize) {
        const qint64 namesSize = NamesSize(FBuffer);
        if (namesSize < 0) return Drop();
        FExpected = kHeaderSize + namesSize;
      }
      if (FBuffer.size() == FExpected) return Answer();
    }
  }

 private:
  void Answer() {
    FNotifier.setEnabled(false);
    // A launch that is gone when answered has given up waiting and starts
    // on its own: its files are not opened here too.
    if (localsocket::SendAll(FSocket.Fd(), &kTaken, 1, QDeadlineTimer(0))) FTaken(FileNames(FBuffer.mid(kHeaderSize)));
    deleteLater();
  }

  void Drop() {
    FNotifier.setEnabled(false);
    deleteLater();
  }

  localsocket::Socket FSocket;
  // Declared after FSocket: gone before the descriptor it watches closes.
  QSocketNotifier FNotifier;
  std::function<void(const QStringList&)> FTaken;
  QByteArray FBuffer;
  qint64 FExpected = kHeaderSize;
};

#endif

}  // namespace

QString InstanceServerName() {
#ifdef _WIN32
  // Pipe names are shared by every session of the machine.
  QString user = qEnvironmentVariable("USERNAME");
  user.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
  return QStringLiteral("QuorvaleEditor-") + user;
#else
  return QStringLiteral("QuorvaleEditor-%1").arg(::getuid());
#endif
}

void InstanceServer::Take(const QStringList& fileNames) {
  QTimer::singleShot(0, this, [this, fileNames] { FReceived(fileNames); });
}

#ifdef _WIN32

bool HandOverToRunningEditor(const QString& serverName, const QStringList& fileNames, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  socket.connectToServer(serverName);
  if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) return false;
  socket.write(Message(fileNames));
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return false;
  // Only the answer tells that an editor took the files: a socket nobody
  // serves any more may still accept a connection.
  while (socket.bytesAvailable() < 1)
    if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return false;
  char answer = 0;
  return socket.read(&answer, 1) == 1 && answer == kTaken;
}

InstanceServer::InstanceServer(std::function<void(const QStringList&)> received, QObject* parent)
    : QObject(parent), FReceived(std::move(received)), FServer(new QLocalServer(this)) {
  // Files are only taken from launches by the same user.
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  connect(FServer, &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen(const QString& serverName) {
  // Asked first: with access options set, listen puts its socket in place
  // of whatever has the name, even the socket of an editor still running.
  {
    QLocalSocket probe;
    probe.connectToServer(serverName);
    if (probe.waitForConnected(1000)) return false;
  }
  // Nobody answers: what has the name is left over and would stop listen.
  QLocalServer::removeServer(serverName);
  return FServer->listen(serverName);
}

bool InstanceServer::IsListening() const { return FServer->isListening(); }

void InstanceServer::Accept() {
  while (QLocalSocket* socket = FServer->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    QTimer::singleShot(kStalledAfterMs, socket, &QLocalSocket::abort);
    Read(socket);
  }
}

void InstanceServer::Read(QLocalSocket* socket) {
  if (socket->bytesAvailable() < kHeaderSize) return;
  const qint64 size = NamesSize(socket->peek(kHeaderSize));
  if (size < 0) {
    socket->abort();
    return;
  }
  if (socket->bytesAvailable() < kHeaderSize + size) return;
  socket->skip(kHeaderSize);
  const QByteArray names = socket->read(size);
  disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
  socket->write(&kTaken, 1);
  socket->flush();
  Take(FileNames(names));
}

#else

bool HandOverToRunningEditor(const QString& serverName, const QStringList& fileNames, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  const localsocket::Socket socket = localsocket::ConnectTo(localsocket::SocketPath(serverName), deadline);
  if (!socket) return false;
  const QByteArray message = Message(fileNames);
  if (!localsocket::SendAll(socket.Fd(), message.constData(), static_cast<std::size_t>(message.size()), deadline))
    return false;
  // Only the answer tells that an editor took the files: a socket nobody
  // serves any more may still accept a connection.
  return localsocket::ReceiveByte(socket.Fd(), deadline) == kTaken;
}

InstanceServer::InstanceServer(std::function<void(const QStringList&)> received, QObject* parent)
    : QObject(parent), FReceived(std::move(received)) {}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen(const QString& serverName) {
  if (FListener) return false;
  // Made for this user only, and only if no editor answers at the name.
  FListener = localsocket::Listener::Open(localsocket::SocketPath(serverName));
  if (!FListener) return false;
  FNotifier = std::make_unique<QSocketNotifier>(FListener->Fd(), QSocketNotifier::Read);
  connect(FNotifier.get(), &QSocketNotifier::activated, this, &InstanceServer::Accept);
  return true;
}

bool InstanceServer::IsListening() const { return FListener != nullptr; }

void InstanceServer::Accept() {
  for (;;) {
    localsocket::Socket socket = FListener->Accept();
    if (!socket) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      // Out of descriptors or the like: the waiting launch stays queued,
      // and listening pauses a moment instead of spinning on it.
      FNotifier->setEnabled(false);
      QTimer::singleShot(100, this, [this] { FNotifier->setEnabled(true); });
      return;
    }
    // Files are only taken from launches by the same user.
    if (!localsocket::PeerIsThisUser(socket.Fd())) continue;
    auto* launch =
        new LaunchConnection(std::move(socket), [this](const QStringList& fileNames) { Take(fileNames); }, this);
    launch->Read();
  }
}

#endif

}  // namespace qvlgui
