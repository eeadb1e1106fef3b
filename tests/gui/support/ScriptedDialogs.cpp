#include "support/ScriptedDialogs.h"

namespace qvl::test {

TScriptedDialogs::TScriptedDialogs() { vek::SetUserDialogs(this); }

TScriptedDialogs::~TScriptedDialogs() { vek::SetUserDialogs(nullptr); }

void TScriptedDialogs::QueueAnswer(vek::TAnswer answer) { FAnswers.enqueue(answer); }

void TScriptedDialogs::QueueOpenFiles(const QStringList& fileNames) { FOpenFiles.enqueue(fileNames); }

void TScriptedDialogs::QueueSaveFile(const QString& fileName) { FSaveFiles.enqueue(fileName); }

QStringList TScriptedDialogs::Texts(TMessageKind kind) const {
  QStringList texts;
  for (const TShownMessage& message : Messages)
    if (message.Kind == kind) texts.append(message.Text);
  return texts;
}

void TScriptedDialogs::ClearRecord() {
  Messages.clear();
  OpenRequests.clear();
  SaveRequests.clear();
  UnexpectedQuestions = 0;
}

void TScriptedDialogs::ShowMessage(QWidget*, const QString& text) { Messages.append({TMessageKind::Message, text}); }

void TScriptedDialogs::ShowInformation(QWidget*, const QString& text) {
  Messages.append({TMessageKind::Information, text});
}

void TScriptedDialogs::ShowError(QWidget*, const QString& text) { Messages.append({TMessageKind::Error, text}); }

vek::TAnswer TScriptedDialogs::Ask(QWidget*, const QString& text, bool withCancel) {
  Messages.append({TMessageKind::Question, text});
  if (FAnswers.isEmpty()) {
    ++UnexpectedQuestions;
    return withCancel ? vek::TAnswer::Cancel : vek::TAnswer::No;
  }
  return FAnswers.dequeue();
}

QStringList TScriptedDialogs::GetOpenFileNames(QWidget*, const vek::TOpenFileRequest& request) {
  OpenRequests.append(request);
  return FOpenFiles.isEmpty() ? QStringList() : FOpenFiles.dequeue();
}

QString TScriptedDialogs::GetSaveFileName(QWidget*, const vek::TSaveFileRequest& request) {
  SaveRequests.append(request);
  return FSaveFiles.isEmpty() ? QString() : FSaveFiles.dequeue();
}

}  // namespace qvl::test
