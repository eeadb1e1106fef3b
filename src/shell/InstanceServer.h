// One editor per user: a second launch hands the files it was given to the
// editor already running and ends, as users of a document editor expect.
// The running editor listens on a local socket whose name belongs to the
// user; a launch that finds no editor answering there starts normally.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

#ifdef _WIN32
class QLocalServer;
class QLocalSocket;
#else
class QSocketNotifier;
namespace qvlgui::localsocket {
class Listener;
}
#endif

namespace qvlgui {

// The name of this user's editor socket: the same for every launch by the
// user, different for every other user.
QString InstanceServerName();

// The second launch: hands fileNames (absolute paths: the running editor's
// working folder is another) to the editor listening on serverName and
// waits until it has taken them. Returns true when it did (this launch
// should end now) and false when no editor answered within timeoutMs (this
// launch should start normally). An empty list only brings that editor to
// the front.
bool HandOverToRunningEditor(const QString& serverName, const QStringList& fileNames, int timeoutMs = 5000);

// The running editor's end: takes the files of later launches and passes
// each launch's list to received, after the launch has been answered.
class InstanceServer : public QObject {
  Q_OBJECT

 public:
  explicit InstanceServer(std::function<void(const QStringList&)> received, QObject* parent = nullptr);
  ~InstanceServer() override;

  // Starts listening on serverName, for this user only. A socket left
  // behind by an editor that ended without cleaning up (nobody answers on
  // it) is removed first. Returns false when another editor already
  // listens there (its socket is left alone) or the socket cannot be made;
  // the editor then runs on alone.
  bool Listen(const QString& serverName);
  bool IsListening() const;

 private:
  void Accept();
  // Passes an answered launch's files on, from a later turn of the event
  // loop: the launch may end meanwhile, and opening the files can take a
  // while and ask the user things.
  void Take(const QStringList& fileNames);

  std::function<void(const QStringList&)> FReceived;
#ifdef _WIN32
  void Read(QLocalSocket* socket);

  QLocalServer* FServer = nullptr;
#else
  std::unique_ptr<localsocket::Listener> FListener;
  // Declared after FListener: gone before the descriptor it watches closes.
  std::unique_ptr<QSocketNotifier> FNotifier;
#endif
};

}  // namespace qvlgui
