#include "shell/InstanceServer.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#ifdef Q_OS_WIN
#include <QRegularExpression>
#else
#include <unistd.h>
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

QByteArray Message(const QStringList& fileNames) {
  QByteArray names;
  for (const QString& name : fileNames) names += name.toUtf8() + '\0';
  QByteArray message(kMarker, sizeof kMarker);
  char length[4];
  qToBigEndian(static_cast<quint32>(names.size()), length);
  message.append(length, sizeof length);
  return message + names;
}

}  // namespace

QString InstanceServerName() {
#ifdef Q_OS_WIN
  // Pipe names are shared by every session of the machine.
  QString user = qEnvironmentVariable("USERNAME");
  user.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
  return QStringLiteral("QuorvaleEditor-") + user;
#else
  return QStringLiteral("QuorvaleEditor-%1").arg(::getuid());
#endif
}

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
    : QObject(parent), FServer(new QLocalServer(this)), FReceived(std::move(received)) {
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
  // Nobody answers: what has the name is the socket of an editor that
  // crashed or was killed, and it would stop listen on some systems.
  QLocalServer::removeServer(serverName);
  return FServer->listen(serverName);
}

bool InstanceServer::IsListening() const { return FServer->isListening(); }

void InstanceServer::Accept() {
  while (QLocalSocket* socket = FServer->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    Read(socket);
  }
}

void InstanceServer::Read(QLocalSocket* socket) {
  if (socket->bytesAvailable() < kHeaderSize) return;
  const QByteArray header = socket->peek(kHeaderSize);
  const quint32 size = qFromBigEndian<quint32>(header.constData() + 4);
  if (!header.startsWith(QByteArray(kMarker, sizeof kMarker)) || size > kMaxNamesSize) {
    socket->abort();
    return;
  }
  if (socket->bytesAvailable() < kHeaderSize + size) return;
  socket->skip(kHeaderSize);
  const QByteArray names = socket->read(size);
  QStringList fileNames;
  for (const QByteArray& name : names.split('\0'))
    if (!name.isEmpty()) fileNames.append(QString::fromUtf8(name));
  disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
  socket->write(&kTaken, 1);
  socket->flush();
  // The launch is answered first and may end; opening the files can take a
  // while and ask the user things.
  QTimer::singleShot(0, this, [this, fileNames] { FReceived(fileNames); });
}

}  // namespace qvlgui
