// A scripted stand-in for every message box, question and file dialog, for
// tests that drive the real windows. Installed while it exists: answers and
// chosen files come from queues filled by the test, and every message the
// program shows is recorded instead of popping up.
#pragma once

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include "util/UserDialogs.h"

namespace qvl::test {

enum class MessageKind { Message, Information, Error, Question };

struct ShownMessage {
  MessageKind Kind;
  QString Text;
  bool operator==(const ShownMessage&) const = default;
};

class ScriptedDialogs : public util::UserDialogs {
 public:
  // Installs itself as the dialogs in use; the destructor brings back the
  // Qt ones.
  ScriptedDialogs();
  ~ScriptedDialogs() override;
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // The answer to the next question. A question with nothing queued is
  // answered Cancel (No when it offers no Cancel) and counted in
  // UnexpectedQuestions.
  void QueueAnswer(util::Answer answer);
  // The button index the next Choose returns; with nothing queued it
  // answers its escape button and counts in UnexpectedQuestions.
  void QueueChoice(int index);
  // The files the next Open dialog returns; with nothing queued it is
  // cancelled.
  void QueueOpenFiles(const QStringList& fileNames);
  // The file the next Save dialog returns; with nothing queued it is
  // cancelled.
  void QueueSaveFile(const QString& fileName);

  // Every message and question shown, in order.
  QList<ShownMessage> Messages;
  // Every file dialog asked for, in order.
  QList<util::OpenFileRequest> OpenRequests;
  QList<util::SaveFileRequest> SaveRequests;
  int UnexpectedQuestions = 0;

  // The texts of the messages of one kind, in order.
  QStringList Texts(MessageKind kind) const;
  QStringList Errors() const { return Texts(MessageKind::Error); }
  // Forgets everything recorded so far (not the queues).
  void ClearRecord();

  void ShowMessage(QWidget* parent, const QString& text) override;
  void ShowInformation(QWidget* parent, const QString& text) override;
  void ShowError(QWidget* parent, const QString& text) override;
  util::Answer Ask(QWidget* parent, const QString& text, bool withCancel) override;
  int Choose(QWidget* parent, const QString& text, const QStringList& buttons, int escapeIndex) override;
  QStringList GetOpenFileNames(QWidget* parent, const util::OpenFileRequest& request) override;
  QString GetSaveFileName(QWidget* parent, const util::SaveFileRequest& request) override;

 private:
  QQueue<util::Answer> FAnswers;
  QQueue<int> FChoices;
  QQueue<QStringList> FOpenFiles;
  QQueue<QString> FSaveFiles;
};

}  // namespace qvl::test
