// Tools > Attribute Charts: a window of its own beside the roster window,
// one per roster window, that charts one attribute at a time over the
// players the window's grid shows: a box plot per position (minimum,
// quartiles, median, maximum) above a histogram of them all. The attribute
// is chosen from the list of attribute names, with the mouse or the arrow
// keys. The window follows the grid: a filter set or cleared, an edit, an
// undo, or with "Selected players only" a new selection redraws it. A
// click on a position's box selects that position's shown players in the
// grid. The chart saves as PNG or SVG and copies to the clipboard.
//
// The figures are the data core's (data/AttributeStatistics.h), the same
// `qvl stats` prints; nothing is computed while the window is hidden.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "data/AttributeStatistics.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace qvlgui {

class AttributeChart;
class PlayerGrid;

class AttributeChartsWindow : public QWidget {
  Q_OBJECT

 public:
  // A window of its own owned by parent (the roster window, which closes
  // it as it goes), following grid.
  AttributeChartsWindow(PlayerGrid* grid, QWidget* parent);

  // The save file the grid shows: the window's caption names it, and the
  // Save commands propose names beside it.
  void SetSaveFileName(const QString& fileName);
  // The top of the value axes (the attribute range's maximum; a larger
  // stored value raises it).
  void SetMaxValue(int value);

  // Shows the window: the first time at the right of owner's window (kept
  // on the screen), later where the user left it; then in front.
  void ShowBeside(QWidget* owner);

  // Attribute number 1..31 shown (the list's current entry).
  void SetAttribute(int number);
  int Attribute() const;
  void SetSelectedOnly(bool selectedOnly);
  bool SelectedOnly() const;

  // The players charted: those the grid shows, in its order, or the
  // selected ones among them.
  const std::vector<qvl::Player*>& Players() const { return FPlayers; }
  AttributeChart* Chart() const { return FChart; }

  // Reads the grid and redraws now (what the window does shortly after
  // the grid changes).
  void Refresh();

  // Ask for a file name (through util::UserDialogs) and write the chart
  // as shown; a file that cannot be written raises qvl::FileError naming it.
  void SavePng();
  void SaveSvg();
  // Puts the chart on the clipboard as an image.
  void CopyChart();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillAttributeList();
  void GridChanged();
  void ShowFigure();
  void SelectPosition(int code);
  void SaveChart(const QString& title, const QString& filter, const QString& extension, bool svg);

  PlayerGrid* FGrid;
  QString FSaveFileName;
  int FMaxValue = 99;
  bool FPlaced = false;
  bool FStale = true;  // the grid changed since the last Refresh
  std::vector<qvl::Player*> FPlayers;
  qvl::RosterStatistics FStatistics;
  QTimer* FRefreshTimer = nullptr;

  QListWidget* FAttributes = nullptr;
  QCheckBox* FSelectedOnly = nullptr;
  QLabel* FCount = nullptr;
  AttributeChart* FChart = nullptr;
  QPushButton* FSavePng = nullptr;
  QPushButton* FSaveSvg = nullptr;
  QPushButton* FCopy = nullptr;
};

}  // namespace qvlgui
