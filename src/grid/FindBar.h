// The find bar of the player grid, above the rows.
#pragma once

#include <QFrame>
#include <QString>
#include <vector>

#include "data/PlayerSearch.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qvl {
class Player;
}

namespace qvlgui {

class PlayerGrid;

// Finds players by name or jersey number (the rule is qvl::PlayerSearch's)
// among the rows the grid lets through, in the order the view lists them
// (sorted, grouped, rows of collapsed groups included). The match found
// becomes the grid's current and only selected row, its groups open and in
// view. Typing keeps the current row while it matches, else finds the first
// match from it on; Enter and F3 find the next match, Shift+Enter and
// Shift+F3 the previous one, each wrapping around; Esc closes the bar and
// gives the keyboard back to the rows. "Show only matches" hides every
// other row while the bar is open and holds text.
//
// The matches follow the rows: a player renamed, the grid sorted, grouped,
// filtered or filled again while the bar is open counts anew once the
// events are processed.
//
// The grid creates the bar (PlayerGrid::ShowFindBar); the bar works through
// the grid's public interface only.
class FindBar : public QFrame {
  Q_OBJECT

 public:
  explicit FindBar(PlayerGrid* grid);

  // Shows the bar with the keyboard in its text, which is selected, and the
  // filter back on when "Show only matches" is ticked.
  void Open();
  // Hides the bar, takes its filter off the grid and puts the keyboard on
  // the rows.
  void Close();

  QString Text() const;
  void SetText(const QString& text);  // as if typed
  bool ShowsOnlyMatches() const;
  void SetShowOnlyMatches(bool only);

  // Move to the next / previous match after / before the grid's current
  // row (the first / last one without a current row), wrapping around.
  // Return false when nothing matches.
  bool FindNext();
  bool FindPrevious();

  // The matches in the view's order, as counted now.
  const std::vector<qvl::Player*>& Matches();
  // What the bar says about them: "3 of 12" when the current row is the
  // third of twelve matches, "12 matches" when it is none of them, "No
  // matches", or nothing without text.
  QString PositionText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TextEdited();
  void ApplyFilter();
  void RowsChanged();
  void Recount();
  void UpdatePosition();
  bool Step(int direction);
  // The place of the grid's current row among the rows in view, or -1.
  int CurrentPlace() const;

  PlayerGrid* FGrid;
  QLineEdit* FText;
  QLabel* FPosition;
  QToolButton* FPrevious;
  QToolButton* FNext;
  QCheckBox* FOnlyMatches;
  QToolButton* FClose;

  qvl::PlayerSearch FSearch{u""};
  // The rows in view in the view's order, the matches among them and each
  // match's place in FRows; counted again after the rows change.
  std::vector<qvl::Player*> FRows;
  std::vector<qvl::Player*> FMatches;
  std::vector<int> FMatchPlaces;
  bool FStale = true;
  bool FUpdatePosted = false;
};

}  // namespace qvlgui
