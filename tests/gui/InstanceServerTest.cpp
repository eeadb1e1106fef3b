// The one-editor socket at the level of its bytes: messages that come in
// pieces, messages that are not ours, launches that stall or go away, and,
// on POSIX systems, the socket file (its mode, names that do not fit, what
// is never removed) and launches of other users. The hand-over between two
// editors as users see it is in MainWindowTest.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include "shell/InstanceServer.h"
#include "support/Launches.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#endif

using qvlgui::HandOverToRunningEditor;
using qvlgui::InstanceServer;
using qvl::test::HandOver;
using qvl::test::TestServerName;

namespace {

// A message spelled out byte by byte, as an editor of any version reads it:
// marker, length big-endian, names each ended by a zero byte.
QByteArray Wire(const char* marker, quint32 size, const QByteArray& names) {
  QByteArray bytes(marker, 4);
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((size >> shift) & 0xff);
  return bytes + names;
}

QByteArray Names(const QStringList& fileNames) {
  QByteArray names;
  for (const QString& name : fileNames) names += name.toUtf8() + '\0';
  return names;
}

// The editor's end, recording what launches handed over.
struct Editor {
  QList<QStringList> Received;
  InstanceServer Server{[this](const QStringList& files) { Received.append(files); }};
};

// SIGPIPE back at its default, which ends the process, for the time of a
// test: Qt Network, which the test's own sockets load, ignores it for the
// whole process, and so would hide a write that raises it.
struct SigPipeEnds {
#ifndef _WIN32
  struct sigaction Old {};
  SigPipeEnds() {
    struct sigaction ends {};
    ends.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &ends, &Old);
  }
  ~SigPipeEnds() { ::sigaction(SIGPIPE, &Old, nullptr); }
#endif
};

// A launch written by hand.
struct RawLaunch {
  QLocalSocket Socket;
  explicit RawLaunch(const QString& name) {
    Socket.connectToServer(name);
    Socket.waitForConnected(2000);
  }
  void Send(const QByteArray& bytes) {
    Socket.write(bytes);
    Socket.flush();
  }
};

}  // namespace

class InstanceServerTest : public QObject {
  Q_OBJECT

 private slots:
  void aMessageInPiecesIsPutTogether();
  void messagesNotOfOursAreDroppedAndTheEditorServesOn_data();
  void messagesNotOfOursAreDroppedAndTheEditorServesOn();
  void theSizeLimitHolds();
  void aStalledLaunchIsDroppedWhileOthersAreServed();
  void theSocketFileIsThisUsersAlone();
  void launchesOfOtherUsersAreRefused();
  void namesTooLongForASocketAreRefused();
  void onlyASocketIsEverRemoved_data();
  void onlyASocketIsEverRemoved();
};

void InstanceServerTest::aMessageInPiecesIsPutTogether() {
  Editor editor;
  const QString name = TestServerName();
  QVERIFY(editor.Server.Listen(name));
  const QStringList files{QStringLiteral("/x/\u00e9t\u00e9.ROS"), QStringLiteral("/y/b.FXG")};
  const QByteArray names = Names(files);
  const QByteArray message = Wire("QVL1", static_cast<quint32>(names.size()), names);
  RawLaunch launch(name);
  QCOMPARE(launch.Socket.state(), QLocalSocket::ConnectedState);
  // A byte at a time: the length split, a name's two-byte character split.
  for (char byte : message) {
    launch.Send(QByteArray(1, byte));
    QTest::qWait(2);
  }
  QTRY_COMPARE(launch.Socket.bytesAvailable(), qint64(1));
  QCOMPARE(launch.Socket.readAll(), QByteArray("K"));
  QTRY_COMPARE(editor.Received, QList<QStringList>{files});
}

void InstanceServerTest::messagesNotOfOursAreDroppedAndTheEditorServesOn_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("launchEndsFirst");
  const QByteArray names = Names({QStringLiteral("/x/a.ROS")});
  QTest::newRow("another marker") << Wire("QVL2", static_cast<quint32>(names.size()), names) << false;
  QTest::newRow("length over the limit") << Wire("QVL1", (4u << 20) + 1, names) << false;
  // Read little-endian this length would be that of the names.
  QTest::newRow("length read little-endian") << Wire("QVL1", static_cast<quint32>(names.size()) << 24, names) << false;
  QTest::newRow("ends within the header") << QByteArray("QVL1\0\0", 6) << true;
  QTest::newRow("ends within the names") << Wire("QVL1", 100, names) << true;
#ifndef _WIN32
  // Gone before the answer: it has given up waiting and starts on its own,
  // so its files must not open here too, and the answer must not raise
  // SIGPIPE in the editor. POSIX only: there writing the answer tells at
  // once that the launch is gone.
  QTest::newRow("gone before the answer") << Wire("QVL1", static_cast<quint32>(names.size()), names) << true;
#endif
}

void InstanceServerTest::messagesNotOfOursAreDroppedAndTheEditorServesOn() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, launchEndsFirst);
  SigPipeEnds sigPipeEnds;
  Editor editor;
  const QString name = TestServerName();
  QVERIFY(editor.Server.Listen(name));
  {
    RawLaunch launch(name);
    QCOMPARE(launch.Socket.state(), QLocalSocket::ConnectedState);
    launch.Send(bytes);
    if (!launchEndsFirst) {
      // The editor hangs up without an answer.
      QTRY_COMPARE(launch.Socket.state(), QLocalSocket::UnconnectedState);
      QCOMPARE(launch.Socket.readAll(), QByteArray());
    }
  }
  QTest::qWait(50);
  QVERIFY(editor.Received.isEmpty());
  QVERIFY(HandOver(name, {QStringLiteral("/y/b.ROS")}));
  QTRY_COMPARE(editor.Received, QList<QStringList>{{QStringLiteral("/y/b.ROS")}});
}

void InstanceServerTest::theSizeLimitHolds() {
  SigPipeEnds sigPipeEnds;
  Editor editor;
  const QString name = TestServerName();
  QVERIFY(editor.Server.Listen(name));
  // Names of exactly the limit with their ending zero are taken, written in
  // many pieces as the editor reads them.
  const QString largest(int(4u << 20) - 1, QLatin1Char('a'));
  QVERIFY(HandOver(name, {largest}));
  QTRY_COMPARE(editor.Received.size(), 1);
  QCOMPARE(editor.Received[0], QStringList{largest});
  // One byte more is refused while the launch still writes: the launch
  // learns it at once and is not ended by SIGPIPE.
  QElapsedTimer clock;
  clock.start();
  QVERIFY(!HandOver(name, {largest + QLatin1Char('a')}));
  QVERIFY(clock.elapsed() < 4000);
  QTest::qWait(50);
  QCOMPARE(editor.Received.size(), 1);
}

void InstanceServerTest::aStalledLaunchIsDroppedWhileOthersAreServed() {
  Editor editor;
  const QString name = TestServerName();
  QVERIFY(editor.Server.Listen(name));
  const QByteArray names = Names({QStringLiteral("/x/stalled.ROS")});
  RawLaunch stalled(name);
  QCOMPARE(stalled.Socket.state(), QLocalSocket::ConnectedState);
  stalled.Send(Wire("QVL1", static_cast<quint32>(names.size()), names).chopped(4));
  QVERIFY(HandOver(name, {QStringLiteral("/y/b.ROS")}));
  QTRY_COMPARE(editor.Received, QList<QStringList>{{QStringLiteral("/y/b.ROS")}});
  QCOMPARE(stalled.Socket.state(), QLocalSocket::ConnectedState);
  // After a few seconds the editor lets go of it, unanswered.
  QTRY_COMPARE_WITH_TIMEOUT(stalled.Socket.state(), QLocalSocket::UnconnectedState, 8000);
  QCOMPARE(stalled.Socket.readAll(), QByteArray());
  QCOMPARE(editor.Received.size(), 1);
}

void InstanceServerTest::theSocketFileIsThisUsersAlone() {
#ifdef _WIN32
  QSKIP("named pipes have no file");
#else
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("editor"));
  {
    // Not even a permissive umask opens it to others.
    const mode_t oldMask = ::umask(0);
    Editor editor;
    const bool listening = editor.Server.Listen(path);
    ::umask(oldMask);
    QVERIFY(listening);
    QVERIFY(editor.Server.IsListening());
    struct stat file {};
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &file), 0);
    QVERIFY(S_ISSOCK(file.st_mode));
    QCOMPARE(file.st_mode & 07777, mode_t(0600));
    QCOMPARE(file.st_uid, ::geteuid());
    // Nothing of the making is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("editor")});
  }
  // The editor's end removes it.
  QVERIFY(!QFileInfo::exists(path));
#endif
}

void InstanceServerTest::launchesOfOtherUsersAreRefused() {
#ifdef _WIN32
  QSKIP("POSIX peer credentials");
#else
  if (::geteuid() != 0) QSKIP("only root can be another user");
  QTemporaryDir dir;
  QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther));
  const QString path = dir.filePath(QStringLiteral("editor"));
  Editor editor;
  QVERIFY(editor.Server.Listen(path));
  // Its mode keeps others out; opened here, only the check of the peer's
  // user id is left to refuse them.
  const QByteArray file = QFile::encodeName(path);
  QCOMPARE(::chmod(file.constData(), 0666), 0);
  const QByteArray names = Names({QStringLiteral("/x/a.ROS")});
  const QByteArray message = Wire("QVL1", static_cast<quint32>(names.size()), names);

  const pid_t child = ::fork();
  QVERIFY(child >= 0);
  if (child == 0) {
    // Another user's launch: 2 when it cannot reach the socket at all, 1
    // when answered, 0 when the editor hangs up on it.
    ::alarm(10);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, file.constData(), static_cast<std::size_t>(file.size()) + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(2);
    (void)::send(fd, message.constData(), static_cast<std::size_t>(message.size()), MSG_NOSIGNAL);
    char answer = 0;
    ::_exit(::recv(fd, &answer, 1, 0) == 1 ? 1 : 0);
  }
  int status = 0;
  QElapsedTimer clock;
  clock.start();
  while (::waitpid(child, &status, WNOHANG) != child) {
    QVERIFY(clock.elapsed() < 12000);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  QVERIFY(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) QSKIP("the other user cannot reach the test's folder");
  QCOMPARE(WEXITSTATUS(status), 0);
  QTest::qWait(50);
  QVERIFY(editor.Received.isEmpty());
  // This user's launches still come through.
  QVERIFY(HandOver(path, {QStringLiteral("/y/b.ROS")}));
  QTRY_COMPARE(editor.Received.size(), 1);
#endif
}

void InstanceServerTest::namesTooLongForASocketAreRefused() {
#ifdef _WIN32
  QSKIP("named pipes have no socket address");
#else
  QTemporaryDir dir;
  // The longest path a socket address holds, served by an editor ...
  const int longest = static_cast<int>(sizeof(sockaddr_un{}.sun_path)) - 1;
  const QString fits = dir.filePath(QString(longest - static_cast<int>(dir.path().size()) - 1, QLatin1Char('a')));
  QCOMPARE(fits.size(), longest);
  Editor served;
  QVERIFY(served.Server.Listen(fits));
  QVERIFY(HandOver(fits, {}));
  // ... and longer names, whose first part is that path: neither cut short
  // to it nor made anywhere else.
  const QString relative(300, QLatin1Char('b'));
  const QStringList tooLong{fits + QLatin1Char('b'), fits + QStringLiteral("/editor"), relative};
  for (const QString& name : tooLong) {
    Editor editor;
    QVERIFY2(!editor.Server.Listen(name), qPrintable(name));
    QVERIFY(!editor.Server.IsListening());
    QVERIFY2(!HandOver(name, {QStringLiteral("/x/a.ROS")}), qPrintable(name));
  }
  QCOMPARE(served.Received, QList<QStringList>{QStringList{}});
  QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{QFileInfo(fits).fileName()});
  const QDir temp(QDir::tempPath());
  QCOMPARE(temp.entryList({QStringLiteral("bbbbbbbbbb*")}, QDir::AllEntries | QDir::System | QDir::Hidden), QStringList());
#endif
}

void InstanceServerTest::onlyASocketIsEverRemoved_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("file") << QStringLiteral("file");
  QTest::newRow("folder") << QStringLiteral("folder");
  QTest::newRow("link to a file") << QStringLiteral("link");
}

void InstanceServerTest::onlyASocketIsEverRemoved() {
#ifdef _WIN32
  QSKIP("named pipes have no file");
#else
  QFETCH(QString, kind);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("editor"));
  const QString target = dir.filePath(QStringLiteral("target"));
  QFile file(kind == QStringLiteral("link") ? target : path);
  if (kind == QStringLiteral("folder")) {
    QVERIFY(QDir().mkdir(path));
  } else {
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("someone's data");
    file.close();
    if (kind == QStringLiteral("link")) QVERIFY(QFile::link(target, path));
  }
  const QFileInfo before(path);
  {
    Editor editor;
    QVERIFY(!editor.Server.Listen(path));
    QVERIFY(!HandOver(path, {QStringLiteral("/x/a.ROS")}, 1000));
  }
  const QFileInfo after(path);
  QVERIFY(after.exists());
  QCOMPARE(after.isDir(), before.isDir());
  QCOMPARE(after.isSymLink(), before.isSymLink());
  if (!after.isDir()) {
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("someone's data"));
  }
#endif
}

QTEST_MAIN(InstanceServerTest)
#include "InstanceServerTest.moc"
