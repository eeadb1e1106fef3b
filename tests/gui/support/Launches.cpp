/*
 * Plays later launches of the editor against a server name unique to this run, running each
 * handover off the main thread while this thread keeps handling events.
 */
#include "support/Launches.h"

#include <QCoreApplication>
#include <chrono>
#include <future>

#include "shell/InstanceServer.h"

namespace qvl::test {

QString TestServerName() {
  static int count = 0;
  return QStringLiteral("qvltest-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
}

bool HandOver(const QString& serverName, const QStringList& fileNames, int timeoutMs) {
  auto launch = std::async(std::launch::async, [=] {
    return qvlgui::HandOverToRunningEditor(serverName, fileNames, timeoutMs);
  });
  // A zero wait only polls, and each poll pumps events for up to 10 ms, so the running editor can
  // answer on this thread while the launch waits.
  while (launch.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return launch.get();
}

}  // namespace qvl::test
