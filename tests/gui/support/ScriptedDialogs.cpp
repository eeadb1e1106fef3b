/*
 * Implements every util::UserDialogs call without showing a window: each message and question is
 * appended to Messages, each file dialog request to OpenRequests or SaveRequests, and answers are
 * taken first-in first-out from four queues, one per kind of answer. The constructor installs the
 * object through util::SetDialogs and the destructor installs nullptr, so one object should live
 * at a time and for the length of the test. Tests fill the queues before the code under test runs,
 * then inspect the records.
 */
#include "support/ScriptedDialogs.h"

namespace qvl::test {

ScriptedDialogs::ScriptedDialogs() { util::SetDialogs(this); }

ScriptedDialogs::~ScriptedDialogs() { util::SetDialogs(nullptr); }

void ScriptedDialogs::QueueAnswer(util::Answer answer) { FAnswers.enqueue(answer); }
void ScriptedDialogs::QueueChoice(int index) { FChoices.enqueue(index); }

void ScriptedDialogs::QueueOpenFiles(const QStringList& fileNames) { FOpenFiles.enqueue(fileNames); }

void ScriptedDialogs::QueueSaveFile(const QString& fileName) { FSaveFiles.enqueue(fileName); }

QStringList ScriptedDialogs::Texts(MessageKind kind) const {
  QStringList texts;
  for (const ShownMessage& message : Messages)
    if (message.Kind == kind) texts.append(message.Text);
  return texts;
}

void ScriptedDialogs::ClearRecord() {
  Messages.clear();
  OpenRequests.clear();
  SaveRequests.clear();
  UnexpectedQuestions = 0;
}

void ScriptedDialogs::ShowMessage(QWidget*, const QString& text) { Messages.append({MessageKind::Message, text}); }

void ScriptedDialogs::ShowInformation(QWidget*, const QString& text) {
  Messages.append({MessageKind::Information, text});
}

void ScriptedDialogs::ShowError(QWidget*, const QString& text) { Messages.append({MessageKind::Error, text}); }

// The question is recorded before any answer is chosen, so it shows in Messages even when nothing
// was queued for it.
util::Answer ScriptedDialogs::Ask(QWidget*, const QString& text, bool withCancel) {
  Messages.append({MessageKind::Question, text});
  if (FAnswers.isEmpty()) {
    ++UnexpectedQuestions;
    // An unscripted Ask takes the least committal choice the dialog offers: Cancel when withCancel
    // is set, otherwise No.
    return withCancel ? util::Answer::Cancel : util::Answer::No;
  }
  return FAnswers.dequeue();
}

int ScriptedDialogs::Choose(QWidget*, const QString& text, const QStringList&, int escapeIndex) {
  Messages.append({MessageKind::Question, text});
  if (FChoices.isEmpty()) {
    ++UnexpectedQuestions;
    // The escape button is what closing the box would give, so an unscripted Choose behaves like a
    // dismissed dialog.
    return escapeIndex;
  }
  return FChoices.dequeue();
}

QStringList ScriptedDialogs::GetOpenFileNames(QWidget*, const util::OpenFileRequest& request) {
  OpenRequests.append(request);
  // An empty list is what a cancelled Open dialog returns, so the code under test takes its cancel
  // path.
  return FOpenFiles.isEmpty() ? QStringList() : FOpenFiles.dequeue();
}

QString ScriptedDialogs::GetSaveFileName(QWidget*, const util::SaveFileRequest& request) {
  SaveRequests.append(request);
  return FSaveFiles.isEmpty() ? QString() : FSaveFiles.dequeue();
}

}  // namespace qvl::test
