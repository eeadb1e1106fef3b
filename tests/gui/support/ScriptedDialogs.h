// A scripted stand-in for every message box, question and file dialog, for
// tests that drive the real windows. Installed while it exists: answers and
// chosen files come from queues filled by the test, and every message the
// program shows is recorded instead of popping up.
#pragma once

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include "vek/VekDialogs.h"

namespace qvl::test {

enum class TMessageKind { Message, Information, Error, Question };

struct TShownMessage {
  TMessageKind Kind;
  QString Text;
  bool operator==(const TShownMessage&) const = default;
};

class TScriptedDialogs : public vek::TUserDialogs {
 public:
  // Installs itself as the dialogs in use; the destructor brings back the
  // Qt ones.
  TScriptedDialogs();
  ~TScriptedDialogs() override;
  TScriptedDialogs(const TScriptedDialogs&) = delete;
  TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;

  // The answer to the next question. A question with nothing queued is
  // answered Cancel (No when it offers no Cancel) and counted in
  // UnexpectedQuestions.
  void QueueAnswer(vek::TAnswer answer);
  // The files the next Open dialog returns; with nothing queued it is
  // cancelled.
  void QueueOpenFiles(const QStringList& fileNames);
  // The file the next Save dialog returns; with nothing queued it is
  // cancelled.
  void QueueSaveFile(const QString& fileName);

  // Every message and question shown, in order.
  QList<TShownMessage> Messages;
  // Every file dialog asked for, in order.
  QList<vek::TOpenFileRequest> OpenRequests;
  QList<vek::TSaveFileRequest> SaveRequests;
  int UnexpectedQuestions = 0;

  // The texts of the messages of one kind, in order.
  QStringList Texts(TMessageKind kind) const;
  QStringList Errors() const { return Texts(TMessageKind::Error); }
  // Forgets everything recorded so far (not the queues).
  void ClearRecord();

  void ShowMessage(QWidget* parent, const QString& text) override;
  void ShowInformation(QWidget* parent, const QString& text) override;
  void ShowError(QWidget* parent, const QString& text) override;
  vek::TAnswer Ask(QWidget* parent, const QString& text, bool withCancel) override;
  QStringList GetOpenFileNames(QWidget* parent, const vek::TOpenFileRequest& request) override;
  QString GetSaveFileName(QWidget* parent, const vek::TSaveFileRequest& request) override;

 private:
  QQueue<vek::TAnswer> FAnswers;
  QQueue<QStringList> FOpenFiles;
  QQueue<QString> FSaveFiles;
};

}  // namespace qvl::test
