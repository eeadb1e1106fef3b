/*
 * Runs the grid's find bar: typing rebuilds the search, puts the only-matches filter back on the
 * grid and moves the grid to a match, while Enter, F3 and the buttons step through the matches
 * with wrap-around. The bar keeps the grid's visible players, the matches among them and their
 * places, and Recount rebuilds these only while FStale is set. Model signals and changes of the
 * current row only mark that state stale or post work, and one zero-delay timer, guarded by
 * FUpdatePosted, refreshes the position label once per burst. The filter is on the grid only while
 * the bar is shown, the box is ticked and there is text.
 */
#include "grid/FindBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>

#include "data/Player.h"
#include "grid/PlayerGrid.h"

namespace qvlgui {

FindBar::FindBar(PlayerGrid* grid)
    : QFrame(grid), FGrid(grid), FText(new QLineEdit(this)), FPosition(new QLabel(this)),
      FPrevious(new QToolButton(this)), FNext(new QToolButton(this)), FOnlyMatches(new QCheckBox(this)),
      FClose(new QToolButton(this)) {
  setObjectName(QStringLiteral("FindBar"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);

  auto* caption = new QLabel(QStringLiteral("F&ind:"), this);
  caption->setBuddy(FText);
  FText->setObjectName(QStringLiteral("FindText"));
  FText->setPlaceholderText(QStringLiteral("First or last name, or jersey number"));
  FText->setClearButtonEnabled(true);
  // Wide enough for the whole placeholder, plus 40 pixels that the clear button shares.
  FText->setMinimumWidth(FText->fontMetrics().horizontalAdvance(FText->placeholderText()) + 40);
  // Lets eventFilter catch Enter before the line edit handles it.
  FText->installEventFilter(this);
  FPosition->setObjectName(QStringLiteral("FindPosition"));
  FPosition->setTextFormat(Qt::PlainText);
  // Sized for a wide count, so the layout does not shift as the count changes.
  FPosition->setMinimumWidth(FPosition->fontMetrics().horizontalAdvance(QStringLiteral("0000 matches")) + 8);

  const struct {
    QToolButton* Button;
    const char* Name;
    const char* Text;
    const char* Hint;
    QStyle::StandardPixmap Image;
  } buttons[] = {
      {FPrevious, "FindPrevious", "Pre&vious", "Find the previous match (Shift+Enter, Shift+F3)", QStyle::SP_ArrowUp},
      {FNext, "FindNext", "&Next", "Find the next match (Enter, F3)", QStyle::SP_ArrowDown},
  };
  for (const auto& b : buttons) {
    b.Button->setObjectName(QLatin1String(b.Name));
    b.Button->setText(QLatin1String(b.Text));
    b.Button->setToolTip(QLatin1String(b.Hint));
    b.Button->setIcon(style()->standardIcon(b.Image));
    b.Button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b.Button->setAutoRaise(true);
  }
  FOnlyMatches->setObjectName(QStringLiteral("FindOnlyMatches"));
  FOnlyMatches->setText(QStringLiteral("Show only &matches"));
  FClose->setObjectName(QStringLiteral("FindClose"));
  FClose->setText(QStringLiteral("\u00D7"));
  FClose->setToolTip(QStringLiteral("Close the find bar (Esc)"));
  FClose->setAutoRaise(true);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 2, 4, 2);
  layout->setSpacing(6);
  layout->addWidget(caption);
  layout->addWidget(FText);
  layout->addWidget(FPosition);
  layout->addWidget(FPrevious);
  layout->addWidget(FNext);
  layout->addSpacing(8);
  layout->addWidget(FOnlyMatches);
  layout->addStretch(1);
  layout->addWidget(FClose);

  // textChanged rather than textEdited, so SetText from code searches just as typing does.
  connect(FText, &QLineEdit::textChanged, this, &FindBar::TextEdited);
  connect(FPrevious, &QToolButton::clicked, this, [this] { FindPrevious(); });
  connect(FNext, &QToolButton::clicked, this, [this] { FindNext(); });
  connect(FOnlyMatches, &QCheckBox::toggled, this, [this] {
    ApplyFilter();
    // The rows around the current match may have gone: bring it into view.
    if (qvl::Player* current = FGrid->CurrentPlayer(); current && FSearch.Matches(*current))
      FGrid->ShowPlayer(current);
  });
  connect(FClose, &QToolButton::clicked, this, &FindBar::Close);

  // F3 works wherever the keyboard is in the grid, Esc only in the bar.
  const struct {
    QKeySequence Key;
    QWidget* Scope;
    int Direction;
  } keys[] = {
      {QKeySequence(Qt::Key_F3), grid, 1},
      {QKeySequence(Qt::SHIFT | Qt::Key_F3), grid, -1},
      {QKeySequence(Qt::Key_Escape), this, 0},
  };
  for (const auto& k : keys) {
    // WidgetWithChildrenShortcut makes F3 fire while focus is anywhere inside the grid, the bar
    // included as its child; Esc fires only inside the bar.
    auto* shortcut = new QShortcut(k.Key, k.Scope, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    const int direction = k.Direction;
    connect(shortcut, &QShortcut::activated, this, [this, direction] {
      // The shortcuts stay installed while the bar is hidden; this guard makes them do nothing
      // then.
      if (isHidden()) return;
      if (direction == 0)
        Close();
      else
        Step(direction);
    });
  }

  // Any change to the view's rows may change which rows match or where they sit.
  QAbstractItemModel* rows = FGrid->ViewModel();
  connect(rows, &QAbstractItemModel::layoutChanged, this, &FindBar::RowsChanged);
  connect(rows, &QAbstractItemModel::modelReset, this, &FindBar::RowsChanged);
  connect(rows, &QAbstractItemModel::dataChanged, this, &FindBar::RowsChanged);
  connect(rows, &QAbstractItemModel::rowsInserted, this, &FindBar::RowsChanged);
  connect(rows, &QAbstractItemModel::rowsRemoved, this, &FindBar::RowsChanged);
  // Only the label depends on the current row, so a move just posts a refresh; the flag it shares
  // with RowsChanged lets one pending timer serve both.
  connect(FGrid->MainView()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (isHidden() || FUpdatePosted) return;
    FUpdatePosted = true;
    QTimer::singleShot(0, this, [this] {
      FUpdatePosted = false;
      UpdatePosition();
    });
  });
  hide();
}

void FindBar::Open() {
  // Filter and label are refreshed only on the step from hidden to shown; a bar that is already
  // open just takes the focus again.
  const bool opening = isHidden();
  show();
  if (opening) {
    ApplyFilter();
    UpdatePosition();
  }
  FText->setFocus(Qt::ShortcutFocusReason);
  FText->selectAll();
}

void FindBar::Close() {
  if (isHidden()) return;
  hide();
  ApplyFilter();
  FGrid->setFocus(Qt::OtherFocusReason);
}

QString FindBar::Text() const { return FText->text(); }

void FindBar::SetText(const QString& text) { FText->setText(text); }

bool FindBar::ShowsOnlyMatches() const { return FOnlyMatches->isChecked(); }

void FindBar::SetShowOnlyMatches(bool only) { FOnlyMatches->setChecked(only); }

bool FindBar::FindNext() { return Step(1); }

bool FindBar::FindPrevious() { return Step(-1); }

const std::vector<qvl::Player*>& FindBar::Matches() {
  // Recounts first, so a caller never gets a list from before a row change.
  Recount();
  return FMatches;
}

QString FindBar::PositionText() const { return FPosition->text(); }

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FText && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Step(key->modifiers() & Qt::ShiftModifier ? -1 : 1);
      // Returning true keeps the key from reaching the line edit.
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void FindBar::TextEdited() {
  FSearch = qvl::PlayerSearch(FText->text().toStdU16String());
  ApplyFilter();
  // The search changed even if the rows did not, so the old matches must be dropped by hand.
  FStale = true;
  Recount();
  if (!FMatches.empty()) {
    // The current row stays while it matches, so that typing on narrows
    // the text without jumping away; otherwise the first match from it on.
    qvl::Player* current = FGrid->CurrentPlayer();
    if (current && FSearch.Matches(*current)) {
      FGrid->ShowPlayer(current);
    } else {
      // With no current row (-1), the search starts from the top.
      const int place = std::max(CurrentPlace(), 0);
      // Finds the first match at or after the current place: with match places {2,5,9} and the
      // current row at 6, it picks 9; from 10 it runs past the end and wraps to the first match.
      const auto at = std::lower_bound(FMatchPlaces.begin(), FMatchPlaces.end(), place);
      FGrid->ShowPlayer(FMatches[at == FMatchPlaces.end() ? 0 : static_cast<size_t>(at - FMatchPlaces.begin())]);
    }
  }
  UpdatePosition();
}

void FindBar::ApplyFilter() {
  // The lambda captures a copy of the current search, so later typing takes effect only through
  // another ApplyFilter call.
  if (!isHidden() && FOnlyMatches->isChecked() && !FSearch.IsEmpty())
    FGrid->SetPlayerFilter([search = FSearch](const qvl::Player& player) { return search.Matches(player); });
  else
    FGrid->SetPlayerFilter({});
}

void FindBar::RowsChanged() {
  // Marked stale even while the bar is hidden, so Open and Matches count fresh rows.
  FStale = true;
  // An edit of many players reports each row: count once, afterwards.
  if (isHidden() || FUpdatePosted) return;
  FUpdatePosted = true;
  QTimer::singleShot(0, this, [this] {
    FUpdatePosted = false;
    UpdatePosition();
  });
}

void FindBar::Recount() {
  if (!FStale) return;
  FStale = false;
  FRows = FGrid->VisiblePlayers();
  FMatches.clear();
  FMatchPlaces.clear();
  // An empty search leaves no matches rather than matching every row.
  if (FSearch.IsEmpty()) return;
  for (size_t place = 0; place < FRows.size(); ++place)
    if (FSearch.Matches(*FRows[place])) {
      FMatches.push_back(FRows[place]);
      FMatchPlaces.push_back(static_cast<int>(place));
    }
}

void FindBar::UpdatePosition() {
  Recount();
  QString text;
  if (!FSearch.IsEmpty()) {
    const auto current = std::find(FMatches.begin(), FMatches.end(), FGrid->CurrentPlayer());
    if (FMatches.empty())
      text = QStringLiteral("No matches");
    else if (current != FMatches.end())
      text = QStringLiteral("%1 of %2").arg(current - FMatches.begin() + 1).arg(FMatches.size());
    else
      text = FMatches.size() == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(FMatches.size());
  }
  FPosition->setText(text);
  // A text that finds nothing shows it where the user types.
  QPalette palette = FText->palette();
  palette.setColor(QPalette::Base, FSearch.IsEmpty() || !FMatches.empty() ? QWidget::palette().color(QPalette::Base)
                                                                           : QColor(255, 214, 214));
  FText->setPalette(palette);
  FPrevious->setEnabled(!FMatches.empty());
  FNext->setEnabled(!FMatches.empty());
}

bool FindBar::Step(int direction) {
  Recount();
  if (!FMatches.empty()) {
    const int place = CurrentPlace();
    size_t at = 0;
    if (direction > 0) {
      // Looks strictly after the current place: with match places {2,5,9}, place 5 goes to 9,
      // place 9 runs off the end and wraps to 2, and no current row (-1) goes to 2.
      const auto next = std::upper_bound(FMatchPlaces.begin(), FMatchPlaces.end(), place);
      at = next == FMatchPlaces.end() ? 0 : static_cast<size_t>(next - FMatchPlaces.begin());
    } else {
      // Without a current row, the search starts past the last row, so the previous match is the
      // last one. With {2,5,9}, place 5 finds index 1 and steps back to place 2; place 2 finds the
      // start and wraps to 9.
      const int before = place < 0 ? static_cast<int>(FRows.size()) : place;
      const auto next = std::lower_bound(FMatchPlaces.begin(), FMatchPlaces.end(), before);
      at = next == FMatchPlaces.begin() ? FMatches.size() - 1 : static_cast<size_t>(next - FMatchPlaces.begin()) - 1;
    }
    FGrid->ShowPlayer(FMatches[at]);
  }
  UpdatePosition();
  return !FMatches.empty();
}

int FindBar::CurrentPlace() const {
  const auto found = std::find(FRows.begin(), FRows.end(), FGrid->CurrentPlayer());
  return found == FRows.end() ? -1 : static_cast<int>(found - FRows.begin());
}

}  // namespace qvlgui
