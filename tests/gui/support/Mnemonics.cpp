/*
 * Collects the Alt-letter mnemonics a user can reach, either in a widget tree or in a list of menu
 * actions, and reports the letters shared by more than one text. MnemonicOf pulls out the letter
 * and Add files each text under it. Reachable filters out widgets hidden on purpose.
 * MnemonicClashes turns the collected map into sorted text lines.
 */
#include "support/Mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

namespace qvl::test {

namespace {

// Whether the user can bring w into view within root: nothing between
// them is hidden, except a page that its stack merely does not show (a tab
// page behind another), as long as its tab is there.
bool Reachable(const QWidget* w, const QWidget* root) {
  // Walks up from w to root, and every widget whose parent is not a stack must itself be unhidden.
  for (const QWidget* at = w; at && at != root; at = at->parentWidget()) {
    const auto* stack = qobject_cast<const QStackedWidget*>(at->parentWidget());
    if (!stack) {
      if (at->isHidden()) return false;
      continue;
    }
    // A stack page's hidden state is ignored, since stacks hide the pages they don't show. The
    // page is left out only when a tab widget owns the stack and hides the page's tab.
    if (const auto* tabs = qobject_cast<const QTabWidget*>(stack->parentWidget()))
      if (!tabs->isTabVisible(tabs->indexOf(const_cast<QWidget*>(at)))) return false;
  }
  return true;
}

void Add(QMultiMap<QChar, QString>& into, const QString& text) {
  const QChar letter = MnemonicOf(text);
  if (!letter.isNull()) into.insert(letter, text);
}

}  // namespace

QChar MnemonicOf(const QString& text) {
  // Stopping at i + 1 < size means a trailing '&' has no letter after it and gives nothing.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    // For "Save && E&xit", the '&' at 5 is followed by '&', so both are skipped; the '&' at 9 is
    // followed by 'x' and gives 'X'.
    if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toUpper();
    ++i;  // "&&" is an ampersand of the text
  }
  return {};
}

QMultiMap<QChar, QString> Mnemonics(const QWidget* root) {
  QMultiMap<QChar, QString> found;
  // The search is recursive, so controls nested in frames and tab pages are included.
  for (const QWidget* w : root->findChildren<QWidget*>()) {
    if (!Reachable(w, root)) continue;
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      Add(found, button->text());
    } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
      // Only labels with a buddy are counted, so a label without one adds nothing.
      if (label->buddy()) Add(found, label->text());
    } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
      Add(found, group->title());
    } else if (const auto* bar = qobject_cast<const QTabBar*>(w)) {
      for (int i = 0; i < bar->count(); ++i)
        if (bar->isTabVisible(i)) Add(found, bar->tabText(i));
    }
  }
  return found;
}

QMultiMap<QChar, QString> Mnemonics(const QList<QAction*>& actions) {
  QMultiMap<QChar, QString> found;
  for (const QAction* action : actions)
    if (action->isVisible() && !action->isSeparator()) Add(found, action->text());
  return found;
}

QString MnemonicClashes(const QMultiMap<QChar, QString>& mnemonics) {
  QStringList lines;
  // The letters come in key order, and sorting each letter's texts keeps its line independent of
  // the order in which widgets were found.
  for (const QChar letter : mnemonics.uniqueKeys()) {
    QStringList texts = mnemonics.values(letter);
    if (texts.size() < 2) continue;
    texts.sort();
    lines << QString(letter) + QStringLiteral(": ") + texts.join(QStringLiteral(", "));
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace qvl::test
