// The global attribute editor: changes chosen attributes of many players in
// one step. The user picks attributes and an update type (a percentage, an
// equal amount added or subtracted, or a fixed value), optionally with lower
// and upper limits, and presses Update; every chosen attribute of every
// chosen player is recomputed and stored. The arithmetic is the data core's
// (data/GlobalUpdate.h), shared with `qvl global`.
//
// Two modes, fixed by the operation the roster window calls:
// - all players of the file, narrowed by the tier and position check lists;
// - the players selected in the roster window, listed by name, not
//   narrowable (the tier list is hidden and the window is narrower).
// The dialog changes the players in memory only and tells its caller
// whether any update ran.
//
// A preview pane at the right, shown or hidden by a toggle, shows the plan
// of the choices before anything is written (data/GlobalUpdate.h,
// PlanUpdate): how many players and values change, how many the limits
// lowered or raised, and for each chosen attribute a chart of its values
// before and after. Any change of a box recomputes it shortly after (the
// changes of one gesture, like ticking a select-all item, count once);
// Update writes exactly the plan shown.
#pragma once

#include <QDialog>
#include <set>
#include <string>
#include <vector>

#include "data/AttributeNames.h"
#include "data/GlobalUpdate.h"
#include "data/PlayerList.h"

class QAction;
class QButtonGroup;
class QFrame;
class QScrollArea;
class QTimer;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QListWidget;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QWidget;

namespace util {
class ValidatedEdit;
}

namespace qvlgui {

class AttributeChart;

class GlobalAttributeEditor : public QDialog {
  Q_OBJECT

 public:
  // Builds the dialog (FormCreate) for values in range; the attribute names
  // come from attributeNameFile when the dialog is opened.
  explicit GlobalAttributeEditor(QWidget* parent = nullptr, qvl::AttributeRange range = qvl::AttributeRangeFor(false),
                                  const std::string& attributeNameFile = qvl::AttributeNameFilePath());

  // All-players mode: reads the attribute names (a missing or unreadable
  // file raises qvl::FileError before anything is shown), then runs the
  // dialog modally on players. Returns whether any update ran.
  bool ExecuteAllPlayers(qvl::PlayerList& players);
  // Selected-players mode on players (not owned; kept for the run). Raises
  // and returns as ExecuteAllPlayers.
  bool ExecuteSelectedPlayers(const qvl::PlayerList& players);

  // The mode's arrangement and the attribute names, as the Execute
  // operations prepare them, for callers that show the dialog themselves
  // (a non-modal test, a screenshot). ExecuteAllPlayers and
  // ExecuteSelectedPlayers call these.
  void PrepareAllPlayers(qvl::PlayerList& players);
  void PrepareSelectedPlayers(const qvl::PlayerList& players);

  // True once an update has run.
  bool Updated() const { return FUpdated; }
  bool SelectedMode() const { return FSelectedMode; }

  // The update type, in the order of the Type group's items.
  qvl::UpdateType UpdateType() const;

  // Whether Update may run now (the enabling rule of UpdateAction).
  bool UpdateActionUpdate() const;
  // Update: checks the choices, then recomputes every chosen attribute of
  // every chosen player and reports "Attribute update complete.".
  void UpdateActionExecute();
  // Reset: no check marks, Fixed and Plus, empty boxes.
  void ResetSelections();

  // The preview pane. Showing it widens the window by the pane (as far as
  // the screen allows) and computes the plan; hidden, the window has its
  // designed size and nothing is computed before Update.
  void SetPreviewShown(bool shown);
  bool PreviewShown() const;
  // Computes the plan of the current choices and shows it now (what the
  // pane does shortly after each change).
  void RefreshPreview();
  // The plan the pane shows; empty while the choices make none (the
  // pane then says why).
  const qvl::UpdatePlan& PreviewPlan() const { return FPlan; }

 signals:
  // Around every update that runs: the players it recomputes, before the
  // first of them changes and after the last has (so a caller can record
  // what the update did).
  void updating(const std::vector<qvl::Player*>& players);
  void updated(const std::vector<qvl::Player*>& players);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // FormCreate builds the groups of controls and lays them out; the
  // controls keep their object names, by which tests find them.
  void FormCreate();
  void BuildHeader();
  void BuildCheckLists();
  QListWidget* BuildCheckList(const QString& caption, const QString& name, QLabel*& label, QAction*& unselect,
                              const QString& unselectName);
  void BuildTypeGroups();
  void BuildLimitsGroup();
  void BuildValueGroup();
  void BuildActionsAndButtons();
  void BuildBottomPanel();
  void BuildLayout();
  QLayout* CheckListsLayout();
  QLayout* RightColumnLayout();
  QLayout* ButtonRowLayout();
  // Selected-players mode: the tier list goes and the positions list moves
  // in by one gap from the left edge.
  void ArrangeSelectedMode();
  void LoadAttributeNames();
  bool Execute();

  void rgTypeClick();
  void btnResetClick();
  void ExitActionExecute();
  void clbPositionsClickCheck(QListWidget* list, int index);
  void clbAttributesClickCheck(int index);
  void UnselectAll(QListWidget* list);
  void UpdateActions();

  // What the boxes choose: the players in the mode's order, the attribute
  // numbers, the signed value and the limits, as PlanUpdate takes them.
  struct Choice {
    std::vector<qvl::Player*> Players;
    std::set<int> Attributes;
    int Value = 0;
    qvl::UpdateType Type = qvl::UpdateType::utFixed;
    int Lo = 0;
    int Hi = 0;
  };
  Choice CurrentChoice() const;
  // Why the choices make no update (the message Update shows), or empty.
  QString ChoiceProblem() const;
  int ValueOf(const util::ValidatedEdit* box, int fallback) const;

  void BuildPreviewPane();
  // The window's fixed size: the mode's designed size, plus the pane's
  // width while it shows.
  void ArrangeSize();
  int PreviewWidth() const;
  // A box changed: the plan no longer holds, and the pane computes anew
  // once the changes stop.
  void ChoicesChanged();
  // FPlan and FPlanPlayers from the current choices.
  void ComputePlan();
  void ShowPlanCharts();
  // Clears the plan and its charts; the pane says text instead.
  void ShowNoPlan(const QString& text);

  bool FUpdated = false;
  bool FSelectedMode = false;
  const qvl::PlayerList* FSelectedPlayers = nullptr;
  qvl::PlayerList* FAllPlayers = nullptr;
  qvl::AttributeRange FRange;
  std::string FAttributeNameFile;
  QButtonGroup* FTypeButtons = nullptr;
  bool FChecking = false;  // check marks being set by the dialog itself

  qvl::UpdatePlan FPlan;
  std::vector<qvl::Player*> FPlanPlayers;  // the players FPlan was made for
  std::set<int> FPlanAttributes;           // and the attribute numbers
  bool FPlanCurrent = false;               // FPlan is the plan of the boxes as they are
  QTimer* FPreviewTimer = nullptr;

  QLabel* lblTypeHeader = nullptr;
  QFrame* HeaderLine = nullptr;
  QLabel* lblTiers = nullptr;
  QLabel* lblPositions = nullptr;
  QLabel* lblAttributes = nullptr;
  QListWidget* clbTiers = nullptr;
  QListWidget* clbPositions = nullptr;
  QListWidget* clbAttributes = nullptr;
  QGridLayout* FCheckListsGrid = nullptr;
  QGroupBox* rgType = nullptr;
  QRadioButton* rbPercentage = nullptr;
  QRadioButton* rbEqual = nullptr;
  QRadioButton* rbFixed = nullptr;
  QGroupBox* rgPlusMinus = nullptr;
  QRadioButton* rbPlus = nullptr;
  QRadioButton* rbMinus = nullptr;
  QGroupBox* FLimitsGroupBox = nullptr;
  QLabel* lblMin = nullptr;
  QLabel* lblMax = nullptr;
  util::ValidatedEdit* MinValue = nullptr;
  util::ValidatedEdit* MaxValue = nullptr;
  QGroupBox* ValueGroupBox = nullptr;
  util::ValidatedEdit* ByValueEdit = nullptr;
  QPushButton* btnModify = nullptr;
  QPushButton* btnReset = nullptr;
  QWidget* BottomPanel = nullptr;
  QLabel* lblRangeCaption = nullptr;
  QLabel* lblAttributeRange = nullptr;
  QPushButton* sbExit = nullptr;
  QPushButton* btnPreview = nullptr;
  QWidget* PreviewPane = nullptr;
  QLabel* lblPreviewHeader = nullptr;
  QLabel* lblPlanCounts = nullptr;
  QRadioButton* rbHistograms = nullptr;
  QRadioButton* rbBoxPlots = nullptr;
  QScrollArea* PreviewScroll = nullptr;
  QWidget* FChartColumn = nullptr;
  std::vector<AttributeChart*> FPreviewCharts;  // one per chosen attribute, top to bottom

  QAction* UpdateAction = nullptr;
  QAction* ExitAction = nullptr;
  // "Unselect All" of the context menus of the three check lists.
  QAction* FUnselectTiers = nullptr;
  QAction* FUnselectPositions = nullptr;
  QAction* FUnselectAttributes = nullptr;
};

}  // namespace qvlgui
