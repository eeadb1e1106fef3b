/*
 * Arms a handler that polls every 10 ms for the next modal dialog and acts on it once. This lets a
 * test answer a dialog that a blocking call opens.
 */
#include "support/ModalDriver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>

namespace qvl::test {

std::shared_ptr<bool> OnNextModal(std::function<void(QDialog*)> act, int timeoutMs) {
  auto ran = std::make_shared<bool>(false);
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  const QDeadlineTimer deadline(timeoutMs);
  // The timer stops and deletes itself when it finds a dialog or when the deadline passes; ran
  // tells which happened.
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act), ran, deadline] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      *ran = true;
      act(dialog);
    } else if (deadline.hasExpired()) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
  return ran;
}

}  // namespace qvl::test
