/*
 * Changes chosen attributes of many players at once. In all-players mode the user checks tiers,
 * positions and attributes; in selected-players mode the caller's players are fixed and only
 * attributes are chosen. The type, sign, limit and value boxes feed CurrentChoice, which
 * ComputePlan turns into a qvl plan; Update applies that plan, and the optional preview pane draws
 * the same plan as before and after charts, one per attribute. Each change to a box marks the plan
 * stale through ChoicesChanged and, while the pane shows, restarts a short timer that recomputes
 * it. FChecking keeps the select-all handlers from reacting to the lists' own check changes.
 */
#include "editors/GlobalAttributeEditor.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "data/AttributeStatistics.h"
#include "data/Vocabularies.h"
#include "editors/AttributeChart.h"
#include "util/ScreenFit.h"
#include "util/UserDialogs.h"
#include "util/ValidatedEdit.h"

namespace qvlgui {

namespace {

// The designed client size. ArrangeSize keeps the height and narrows or widens the width for the
// mode and the preview pane.
constexpr int kClientWidth = 598;
constexpr int kClientHeight = 395;
// Selected-players mode hides the tier list and gives the window half of
// its width back.
constexpr int kSelectedModeNarrowing = 63;
// The edge margin and the widths that stay; the positions list takes what
// is left (126 pixels in all-players mode).
constexpr int kMargin = 8;
constexpr int kLabelHeight = 15;
// Twice kSelectedModeNarrowing. Hiding this list in selected-players mode gives half its width
// back to the window, and the positions list takes the rest.
constexpr int kTierListWidth = 126;
constexpr int kAttributeListWidth = 153;
constexpr int kListGap = 7;
constexpr int kRightColumnWidth = 155;
constexpr int kButtonWidth = 75, kButtonHeight = 25;
constexpr int kBottomPanelHeight = 41;
// The preview pane's width beside the designed window, and the least it
// takes where the screen leaves less room (a 1600 x 1000 screen at 200%).
constexpr int kPreviewWidth = 330;
// PreviewWidth clamps the room the screen leaves into kMinPreviewWidth..kPreviewWidth. The pane
// never gets narrower than this, even when the screen leaves less room.
constexpr int kMinPreviewWidth = 190;
// The pane computes once the boxes have been still this long, so that one
// gesture that changes many items (a select-all item) computes once.
constexpr int kPreviewDelayMs = 30;
// The bins of the before and after histograms.
constexpr int kBinWidth = 5;

// These texts serve two places: a message box when Update is pressed, and the preview pane's count
// line while no plan can be made.
const char* const kTeamMessage = "You must select at least 1 team.";
const char* const kPositionMessage = "You must select at least 1 position.";
const char* const kAttributeMessage = "You must select at least 1 attribute.";
const char* const kCompleteMessage = "Attribute update complete.";
// Shown in the pane when the value box holds nothing that UpdateActionUpdate accepts, before any
// list is checked.
const char* const kValueMessage = "Enter a value to see the plan.";

// The noun follows the count: 1 gives "1 player", and 0 or 3 give "0 players" and "3 players".
QString CountText(int count, const char* one, const char* many) {
  return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}

// The data core's names are Latin-1 bytes. The size is passed explicitly, so the view needs no
// terminator.
QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Passing the list to the item's constructor appends the item and hands it to the list, which
// deletes it on clear() or with itself.
QListWidgetItem* AddCheckItem(QListWidget* list, const QString& text, bool checked = false) {
  auto* item = new QListWidgetItem(text, list);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  return item;
}

// The row must exist. Every caller loops from 0 or 1 up to count().
bool IsChecked(const QListWidget* list, int row) { return list->item(row)->checkState() == Qt::Checked; }

// Whether any item from row 1 on is checked: row 0 of every check list is
// its select-all item, which alone is no choice.
bool AnyCheckedAfterFirst(const QListWidget* list) {
  // Starts at 1, so an empty list, or one whose only checked item is the select-all item, gives
  // false.
  for (int row = 1; row < list->count(); ++row)
    if (IsChecked(list, row)) return true;
  return false;
}

// A button that shows and triggers an action: its caption and enabling
// follow the action.
void BindButton(QPushButton* button, QAction* action) {
  // Copies the action's state once, then follows each change. A click goes through trigger, so a
  // disabled action does nothing even if the button is pressed.
  button->setText(action->text());
  button->setEnabled(action->isEnabled());
  QObject::connect(action, &QAction::changed, button, [button, action] {
    button->setText(action->text());
    button->setEnabled(action->isEnabled());
  });
  QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
}

// The buttons come without a parent and are given the group. Radio buttons with one parent exclude
// each other, which makes each group a single choice.
QGroupBox* RadioGroup(const QString& title, std::initializer_list<QRadioButton*> buttons, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(group);
  layout->setContentsMargins(10, 4, 6, 4);
  layout->setSpacing(2);
  for (QRadioButton* button : buttons) {
    button->setParent(group);
    layout->addWidget(button);
  }
  return group;
}

// An integer-only edit of fixed width. ValueOf still checks its text, because an empty box or a
// number too large for int reaches it as well.
util::ValidatedEdit* NumberBox(int width, QWidget* parent) {
  auto* box = new util::ValidatedEdit(parent);
  box->SetEditType(util::etInteger);
  box->setFixedWidth(width);
  return box;
}

}  // namespace

// Only stores the range and the name file's path. The attribute names are read later, by each
// Prepare call.
GlobalAttributeEditor::GlobalAttributeEditor(QWidget* parent, qvl::AttributeRange range,
                                               const std::string& attributeNameFile)
    : QDialog(parent), FRange(range), FAttributeNameFile(attributeNameFile) {
  FormCreate();
}

void GlobalAttributeEditor::FormCreate() {
  setWindowTitle(QStringLiteral("Quorvale Global Editor"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(11);
  setFont(font);

  // The order matters: the preview pane copies the header's font and connects to the lists, boxes
  // and Preview button built here, and the bottom panel sizes the buttons made by
  // BuildActionsAndButtons.
  BuildHeader();
  BuildCheckLists();
  BuildTypeGroups();
  BuildLimitsGroup();
  BuildValueGroup();
  BuildActionsAndButtons();
  BuildBottomPanel();

  // idToggled fires for the button that loses its check and for the one that gains it. Filtering
  // on checked runs rgTypeClick once per switch.
  connect(FTypeButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) rgTypeClick();
  });
  // Only the value box decides whether Update is enabled; the limit boxes and lists are checked
  // when Update runs.
  connect(ByValueEdit, &util::ValidatedEdit::textChanged, this, &GlobalAttributeEditor::UpdateActions);
  BuildPreviewPane();

  setFixedSize(kClientWidth, kClientHeight);
  BuildLayout();
  // Sets the enabling for the default Fixed type: the sign and the limits are disabled, and Update
  // stays off until a value is entered.
  rgTypeClick();
}

void GlobalAttributeEditor::BuildPreviewPane() {
  PreviewPane = new QWidget(this);
  PreviewPane->setObjectName(QStringLiteral("PreviewPane"));
  PreviewPane->hide();
  lblPreviewHeader = new QLabel(QStringLiteral("Preview"), PreviewPane);
  lblPreviewHeader->setObjectName(QStringLiteral("lblPreviewHeader"));
  lblPreviewHeader->setAlignment(Qt::AlignCenter);
  // Header font and height are copied from the editor's header so both headers sit on one line
  // when the pane opens.
  lblPreviewHeader->setFont(lblTypeHeader->font());
  lblPreviewHeader->setFixedHeight(lblTypeHeader->minimumHeight());
  auto* headerLine = new QFrame(PreviewPane);
  headerLine->setFrameShape(QFrame::HLine);
  headerLine->setFrameShadow(QFrame::Sunken);
  headerLine->setFixedHeight(3);
  lblPlanCounts = new QLabel(PreviewPane);
  lblPlanCounts->setObjectName(QStringLiteral("lblPlanCounts"));
  lblPlanCounts->setWordWrap(true);
  lblPlanCounts->setToolTip(
      QStringLiteral("Players and values that change; lowered and raised: values the limits put below or above what "
                     "the update computes."));
  rbHistograms = new QRadioButton(QStringLiteral("&Histograms"), PreviewPane);
  rbHistograms->setObjectName(QStringLiteral("rbHistograms"));
  rbBoxPlots = new QRadioButton(QStringLiteral("&Box Plots"), PreviewPane);
  rbBoxPlots->setObjectName(QStringLiteral("rbBoxPlots"));
  rbHistograms->setChecked(true);
  PreviewScroll = new QScrollArea(PreviewPane);
  PreviewScroll->setObjectName(QStringLiteral("PreviewScroll"));
  PreviewScroll->setWidgetResizable(true);
  PreviewScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FChartColumn = new QWidget(PreviewScroll);
  auto* column = new QVBoxLayout(FChartColumn);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  // The stretch stays last. ShowPlanCharts inserts charts at indices before it, so they stack from
  // the top.
  column->addStretch();
  PreviewScroll->setWidget(FChartColumn);

  auto* kinds = new QHBoxLayout;
  kinds->setSpacing(kMargin);
  kinds->addWidget(rbHistograms);
  kinds->addWidget(rbBoxPlots);
  kinds->addStretch();
  // Header and line level with the editor's own at the left.
  auto* pane = new QVBoxLayout(PreviewPane);
  pane->setContentsMargins(0, 5, kMargin, kMargin);
  pane->setSpacing(0);
  pane->addWidget(lblPreviewHeader);
  pane->addSpacing(2);
  pane->addWidget(headerLine);
  pane->addSpacing(5);
  pane->addWidget(lblPlanCounts);
  pane->addSpacing(4);
  pane->addLayout(kinds);
  pane->addSpacing(4);
  pane->addWidget(PreviewScroll, 1);

  // Single-shot and restarted by every ChoicesChanged, so a burst of changes less than
  // kPreviewDelayMs apart leads to one RefreshPreview.
  FPreviewTimer = new QTimer(this);
  FPreviewTimer->setSingleShot(true);
  FPreviewTimer->setInterval(kPreviewDelayMs);
  connect(FPreviewTimer, &QTimer::timeout, this, &GlobalAttributeEditor::RefreshPreview);
  // ArrangeSize runs first, so the pane has its width before RefreshPreview builds the charts;
  // hiding the pane skips the recompute.
  connect(btnPreview, &QPushButton::toggled, this, [this](bool shown) {
    ArrangeSize();
    if (shown) RefreshPreview();
  });
  // Only redraws from the stored plan. rbBoxPlots toggles when either kind is picked, so this one
  // connection covers both directions.
  connect(rbBoxPlots, &QRadioButton::toggled, this, &GlobalAttributeEditor::ShowPlanCharts);
  // Every box the plan depends on.
  for (QListWidget* list : {clbTiers, clbPositions, clbAttributes})
    connect(list, &QListWidget::itemChanged, this, &GlobalAttributeEditor::ChoicesChanged);
  connect(FTypeButtons, &QButtonGroup::idToggled, this, &GlobalAttributeEditor::ChoicesChanged);
  // Like rbBoxPlots, rbMinus toggles on either sign, so both Plus and Minus mark the plan stale.
  connect(rbMinus, &QRadioButton::toggled, this, &GlobalAttributeEditor::ChoicesChanged);
  // The limit boxes change the plan but not Update's enabling, so they connect here only.
  for (util::ValidatedEdit* box : {ByValueEdit, MinValue, MaxValue})
    connect(box, &util::ValidatedEdit::textChanged, this, &GlobalAttributeEditor::ChoicesChanged);
}

void GlobalAttributeEditor::BuildHeader() {
  lblTypeHeader = new QLabel(QStringLiteral("Player Attributes"), this);
  lblTypeHeader->setObjectName(QStringLiteral("lblTypeHeader"));
  lblTypeHeader->setAlignment(Qt::AlignCenter);
  QFont headerFont = font();
  headerFont.setPixelSize(13);
  headerFont.setBold(true);
  lblTypeHeader->setFont(headerFont);
  lblTypeHeader->setFixedHeight(18);
  HeaderLine = new QFrame(this);
  HeaderLine->setObjectName(QStringLiteral("HeaderLine"));
  HeaderLine->setFrameShape(QFrame::HLine);
  HeaderLine->setFrameShadow(QFrame::Sunken);
  HeaderLine->setFixedHeight(3);
}

// One check list with its label and its "Unselect All".
QListWidget* GlobalAttributeEditor::BuildCheckList(const QString& caption, const QString& name, QLabel*& label,
                                                   QAction*& unselect, const QString& unselectName) {
  // SingleSelection keeps a highlighted item apart from the checks, which alone choose. The
  // Unselect All action lives in the list's context menu.
  auto* list = new QListWidget(this);
  list->setObjectName(name);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  label = new QLabel(caption, this);
  // Swaps the three-letter prefix: "clbTiers" gives "lblTiers".
  label->setObjectName(QStringLiteral("lbl") + name.mid(3));
  label->setBuddy(list);
  label->setFixedHeight(kLabelHeight);
  unselect = new QAction(QStringLiteral("Unselect All"), list);
  unselect->setObjectName(unselectName);
  list->addAction(unselect);
  list->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(unselect, &QAction::triggered, this, [this, list] { UnselectAll(list); });
  return list;
}

void GlobalAttributeEditor::BuildCheckLists() {
  clbTiers = BuildCheckList(QStringLiteral("&Tiers"), QStringLiteral("clbTiers"), lblTiers, FUnselectTiers,
                            QStringLiteral("UnselectTiers"));
  clbPositions = BuildCheckList(QStringLiteral("&Positions"), QStringLiteral("clbPositions"), lblPositions,
                                FUnselectPositions, QStringLiteral("UnselectPositions"));
  clbAttributes = BuildCheckList(QStringLiteral("&Attributes"), QStringLiteral("clbAttributes"), lblAttributes,
                                 FUnselectAttributes, QStringLiteral("UnselectAttributes"));
  // The positions list gets no fixed width; the grid's stretch on its column gives it what
  // remains.
  clbTiers->setFixedWidth(kTierListWidth);
  clbAttributes->setFixedWidth(kAttributeListWidth);

  // Tier item k stands for tier code k; item 0 "-" is both the select-all
  // item and tier code 0.
  for (std::string_view tier : qvl::TierNames) AddCheckItem(clbTiers, Latin1(tier));
  // Position item k + 1 stands for position code k.
  AddCheckItem(clbPositions, QStringLiteral("All Positions"));
  // These follow "All Positions", so position code k sits on row k + 1; CurrentChoice subtracts
  // the 1.
  for (std::string_view name : qvl::PositionNames) AddCheckItem(clbPositions, Latin1(name));

  // itemChanged also fires for checks made by code; the handlers return while FChecking is set,
  // which stops one select-all from cascading.
  connect(clbTiers, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { clbPositionsClickCheck(clbTiers, clbTiers->row(item)); });
  connect(clbPositions, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { clbPositionsClickCheck(clbPositions, clbPositions->row(item)); });
  connect(clbAttributes, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { clbAttributesClickCheck(clbAttributes->row(item)); });
}

void GlobalAttributeEditor::BuildTypeGroups() {
  // Made without a parent; RadioGroup gives each to its group box.
  rbPercentage = new QRadioButton(QStringLiteral("Percenta&ge"));
  rbPercentage->setObjectName(QStringLiteral("rbPercentage"));
  rbEqual = new QRadioButton(QStringLiteral("E&qual"));
  rbEqual->setObjectName(QStringLiteral("rbEqual"));
  // Alt+X is Exit's; Fixed takes its first letter.
  rbFixed = new QRadioButton(QStringLiteral("&Fixed"));
  rbFixed->setObjectName(QStringLiteral("rbFixed"));
  rgType = RadioGroup(QStringLiteral("Type  "), {rbPercentage, rbEqual, rbFixed}, this);
  rgType->setObjectName(QStringLiteral("rgType"));
  rgType->setFixedHeight(84);
  FTypeButtons = new QButtonGroup(this);
  // Each id is the UpdateType value itself, so UpdateType() can cast checkedId straight back.
  FTypeButtons->addButton(rbPercentage, static_cast<int>(qvl::UpdateType::utPercentage));
  FTypeButtons->addButton(rbEqual, static_cast<int>(qvl::UpdateType::utEqual));
  FTypeButtons->addButton(rbFixed, static_cast<int>(qvl::UpdateType::utFixed));
  // Fixed is the default type, and ResetSelections sets it again.
  rbFixed->setChecked(true);

  rbPlus = new QRadioButton(QStringLiteral("+ P&lus"));
  rbPlus->setObjectName(QStringLiteral("rbPlus"));
  rbMinus = new QRadioButton(QStringLiteral("- Mi&nus"));
  rbMinus->setObjectName(QStringLiteral("rbMinus"));
  rgPlusMinus = RadioGroup(QStringLiteral("Add/Subtract "), {rbPlus, rbMinus}, this);
  rgPlusMinus->setObjectName(QStringLiteral("rgPlusMinus"));
  rgPlusMinus->setFixedHeight(64);
  rbPlus->setChecked(true);
}

void GlobalAttributeEditor::BuildLimitsGroup() {
  FLimitsGroupBox = new QGroupBox(QStringLiteral("Limits "), this);
  FLimitsGroupBox->setObjectName(QStringLiteral("LimitsGroupBox"));
  FLimitsGroupBox->setFixedHeight(70);
  lblMin = new QLabel(QStringLiteral("M&in"), FLimitsGroupBox);
  lblMin->setObjectName(QStringLiteral("lblMin"));
  // Each Alt key reaches one control: A is the attribute list's and X
  // Exit's, so Max takes the M and Minus (above) its N.
  lblMax = new QLabel(QStringLiteral("&Max"), FLimitsGroupBox);
  lblMax->setObjectName(QStringLiteral("lblMax"));
  // Both limit boxes fall back to the range's ends when empty, so an empty box means no extra
  // limit.
  MinValue = NumberBox(49, FLimitsGroupBox);
  MinValue->setObjectName(QStringLiteral("MinValue"));
  MaxValue = NumberBox(49, FLimitsGroupBox);
  MaxValue->setObjectName(QStringLiteral("MaxValue"));
  lblMin->setBuddy(MinValue);
  lblMax->setBuddy(MaxValue);
  auto* limits = new QGridLayout(FLimitsGroupBox);
  limits->setContentsMargins(10, 4, 6, 6);
  limits->setHorizontalSpacing(8);
  limits->setVerticalSpacing(4);
  limits->addWidget(lblMin, 0, 0);
  limits->addWidget(MinValue, 0, 1);
  limits->addWidget(lblMax, 1, 0);
  limits->addWidget(MaxValue, 1, 1);
  // The empty third column takes the spare width, keeping labels and boxes at the left.
  limits->setColumnStretch(2, 1);
}

void GlobalAttributeEditor::BuildValueGroup() {
  ValueGroupBox = new QGroupBox(QStringLiteral("Value "), this);
  ValueGroupBox->setObjectName(QStringLiteral("ValueGroupBox"));
  ByValueEdit = NumberBox(121, ValueGroupBox);
  ByValueEdit->setObjectName(QStringLiteral("ByValueEdit"));
  // The group takes the height left below the others, less than its
  // contents would ask for.
  ValueGroupBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  auto* value = new QHBoxLayout(ValueGroupBox);
  value->setContentsMargins(10, 2, 6, 6);
  value->addWidget(ByValueEdit);
  value->addStretch();
}

void GlobalAttributeEditor::BuildActionsAndButtons() {
  UpdateAction = new QAction(QStringLiteral("&Update"), this);
  UpdateAction->setObjectName(QStringLiteral("UpdateAction"));
  connect(UpdateAction, &QAction::triggered, this,
          [this] { util::RunCommand(this, [this] { UpdateActionExecute(); }); });
  ExitAction = new QAction(QStringLiteral("E&xit"), this);
  ExitAction->setObjectName(QStringLiteral("ExitAction"));
  connect(ExitAction, &QAction::triggered, this, &GlobalAttributeEditor::ExitActionExecute);

  // Gets its caption and enabling from UpdateAction through BindButton.
  btnModify = new QPushButton(this);
  btnModify->setObjectName(QStringLiteral("btnModify"));
  BindButton(btnModify, UpdateAction);
  btnReset = new QPushButton(QStringLiteral("&Reset"), this);
  btnReset->setObjectName(QStringLiteral("btnReset"));
  connect(btnReset, &QPushButton::clicked, this, &GlobalAttributeEditor::btnResetClick);
  btnPreview = new QPushButton(QStringLiteral("Pre&view"), this);
  btnPreview->setObjectName(QStringLiteral("btnPreview"));
  // Its checked state is the only record of whether the pane shows; PreviewShown and
  // SetPreviewShown read and set it.
  btnPreview->setCheckable(true);
  btnPreview->setToolTip(QStringLiteral("Show what Update would change, before it changes anything"));
}

// The strip along the bottom edge: a line, the attribute range at the left
// and Exit at the right.
void GlobalAttributeEditor::BuildBottomPanel() {
  BottomPanel = new QWidget(this);
  BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
  BottomPanel->setFixedHeight(kBottomPanelHeight);
  auto* panelLine = new QFrame(BottomPanel);
  panelLine->setFrameShape(QFrame::HLine);
  panelLine->setFrameShadow(QFrame::Sunken);
  panelLine->setFixedHeight(2);
  lblRangeCaption = new QLabel(QStringLiteral("Attribute Range:"), BottomPanel);
  lblRangeCaption->setObjectName(QStringLiteral("lblRangeCaption"));
  // A copy of the label's palette with WindowText turned red, so the rest of the dialog keeps its
  // colours.
  QPalette red = lblRangeCaption->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  lblRangeCaption->setPalette(red);
  lblAttributeRange = new QLabel(BottomPanel);
  lblAttributeRange->setObjectName(QStringLiteral("lblAttributeRange"));
  // Reads "min - max" from the range given to the constructor; it never changes afterwards.
  lblAttributeRange->setText(QString::number(FRange.MinAttributeValue) + QStringLiteral(" - ") +
                             QString::number(FRange.MaxAttributeValue));
  lblAttributeRange->setFixedWidth(80);
  sbExit = new QPushButton(BottomPanel);
  sbExit->setObjectName(QStringLiteral("sbExit"));
  BindButton(sbExit, ExitAction);
  // With autoDefault off, none of these buttons becomes the dialog's default when it gets focus,
  // so Enter does not press Update or Exit by itself.
  for (QPushButton* button : {btnModify, btnReset, sbExit, btnPreview}) {
    button->setAutoDefault(false);
    button->setFixedSize(kButtonWidth, kButtonHeight);
  }

  auto* range = new QHBoxLayout;
  range->setContentsMargins(10, 6, kMargin, 8);
  range->setSpacing(5);
  range->addWidget(lblRangeCaption);
  range->addWidget(lblAttributeRange);
  range->addStretch();
  range->addWidget(sbExit);
  auto* panel = new QVBoxLayout(BottomPanel);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->setSpacing(0);
  panel->addWidget(panelLine);
  panel->addLayout(range);
}

// Top to bottom: the header with its line, the check lists beside the
// column of groups, the Update and Reset buttons, the bottom panel. The
// lists, groups and buttons keep their distance to the right edge, so the
// narrower window of selected-players mode moves them all left together;
// the positions list takes what is left.
void GlobalAttributeEditor::BuildLayout() {
  auto* body = new QHBoxLayout;
  body->setSpacing(kMargin);
  // The check lists take all spare width; the right column keeps the fixed width of its groups.
  body->addLayout(CheckListsLayout(), 1);
  body->addLayout(RightColumnLayout());

  auto* content = new QVBoxLayout;
  content->setContentsMargins(kMargin, 5, kMargin, 0);
  content->setSpacing(0);
  content->addWidget(lblTypeHeader);
  content->addSpacing(2);
  content->addWidget(HeaderLine);
  content->addSpacing(5);
  content->addLayout(body, 1);
  content->addSpacing(kMargin);
  content->addLayout(ButtonRowLayout());
  content->addSpacing(kMargin);

  // The preview pane, while shown, at the right of it all but the bottom
  // panel, whose Exit stays in the corner.
  auto* top = new QHBoxLayout;
  top->setSpacing(0);
  top->addLayout(content, 1);
  // Added as a widget that starts hidden, so it takes no room until ArrangeSize shows it.
  top->addWidget(PreviewPane);

  auto* window = new QVBoxLayout(this);
  window->setContentsMargins(0, 0, 0, 0);
  window->setSpacing(0);
  window->addLayout(top, 1);
  window->addWidget(BottomPanel);
  // Laid out at once, so that the places hold before the dialog shows.
  window->activate();
}

// Column 1 (positions) and row 1 (the lists) stretch, so the positions list absorbs any width
// change and every list absorbs the height.
QLayout* GlobalAttributeEditor::CheckListsLayout() {
  FCheckListsGrid = new QGridLayout;
  FCheckListsGrid->setHorizontalSpacing(kListGap);
  FCheckListsGrid->setVerticalSpacing(2);
  FCheckListsGrid->addWidget(lblTiers, 0, 0);
  FCheckListsGrid->addWidget(clbTiers, 1, 0);
  FCheckListsGrid->addWidget(lblPositions, 0, 1);
  FCheckListsGrid->addWidget(clbPositions, 1, 1);
  FCheckListsGrid->addWidget(lblAttributes, 0, 2);
  FCheckListsGrid->addWidget(clbAttributes, 1, 2);
  FCheckListsGrid->setColumnStretch(1, 1);
  FCheckListsGrid->setRowStretch(1, 1);
  return FCheckListsGrid;
}

QLayout* GlobalAttributeEditor::RightColumnLayout() {
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  for (QWidget* group : {rgType, rgPlusMinus, FLimitsGroupBox, ValueGroupBox}) {
    group->setFixedWidth(kRightColumnWidth);
    column->addWidget(group);
  }
  // The value group alone takes the height left under the other three groups.
  column->setStretchFactor(ValueGroupBox, 1);
  return column;
}

QLayout* GlobalAttributeEditor::ButtonRowLayout() {
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(5);
  buttons->addWidget(btnPreview);
  buttons->addStretch();
  buttons->addWidget(btnModify);
  buttons->addWidget(btnReset);
  return buttons;
}

// Hides the tier column and then resizes, so the narrower width applies before the dialog first
// shows.
void GlobalAttributeEditor::ArrangeSelectedMode() {
  lblTiers->hide();
  clbTiers->hide();
  // The hidden tier column takes no room; its gap to the edge stays.
  FCheckListsGrid->setContentsMargins(kListGap, 0, 0, 0);
  ArrangeSize();
}

// Width is the designed width for the mode plus the pane's. In selected-players mode with a full
// pane that is 598 - 63 + 330 = 865 by 395. The layout is activated at once so places hold, and a
// visible window is moved back onto its screen.
void GlobalAttributeEditor::ArrangeSize() {
  const int designed = FSelectedMode ? kClientWidth - kSelectedModeNarrowing : kClientWidth;
  const bool shown = PreviewShown();
  const int pane = shown ? PreviewWidth() : 0;
  PreviewPane->setFixedWidth(std::max(1, pane));
  PreviewPane->setVisible(shown);
  setFixedSize(designed + pane, kClientHeight);
  layout()->activate();
  if (isVisible()) util::FitToScreen(this, util::ScreenPlacement::Kept);
}

// Room is the screen's usable width less the frame and the designed width. With a usable width of
// 800, frames of 8 each and 598 designed, room is 186, which the clamp raises to 190. With no
// screen found, the full width is used.
int GlobalAttributeEditor::PreviewWidth() const {
  const QScreen* screen = util::ScreenOf(this);
  if (!screen) return kPreviewWidth;
  const QMargins frame = util::FrameMarginsOf(this);
  const int designed = FSelectedMode ? kClientWidth - kSelectedModeNarrowing : kClientWidth;
  const int room = screen->availableGeometry().width() - frame.left() - frame.right() - designed;
  return std::clamp(room, kMinPreviewWidth, kPreviewWidth);
}

void GlobalAttributeEditor::SetPreviewShown(bool shown) { btnPreview->setChecked(shown); }

bool GlobalAttributeEditor::PreviewShown() const { return btnPreview->isChecked(); }

// The plan is marked stale even while the pane is hidden, so Update knows to compute it; the timer
// runs only while the pane shows.
void GlobalAttributeEditor::ChoicesChanged() {
  FPlanCurrent = false;
  if (PreviewShown()) FPreviewTimer->start();
}

void GlobalAttributeEditor::RefreshPreview() {
  // Stopped because Update and the Preview button call this directly; a pending timeout would
  // otherwise compute the same plan again.
  FPreviewTimer->stop();
  if (!UpdateActionUpdate()) {
    ShowNoPlan(QString::fromLatin1(kValueMessage));
    return;
  }
  // Checked after the value, so the pane names the first condition not met, in the same order
  // Update uses.
  if (const QString problem = ChoiceProblem(); !problem.isEmpty()) {
    ShowNoPlan(problem);
    return;
  }
  ComputePlan();
  // For 12 players, 1 value, none lowered and 3 raised this reads "Plan: 12 players, 1 value, 0
  // lowered, 3 raised".
  lblPlanCounts->setText(QStringLiteral("Plan: %1, %2, %3 lowered, %4 raised")
                             .arg(CountText(FPlan.Players, "player", "players"),
                                  CountText(FPlan.ChangedValues, "value", "values"))
                             .arg(FPlan.Lowered)
                             .arg(FPlan.Raised));
  ShowPlanCharts();
}

void GlobalAttributeEditor::ShowNoPlan(const QString& text) {
  // An empty plan and attribute set make ShowPlanCharts delete every chart. FPlanCurrent false
  // makes Update compute again.
  FPlan = {};
  FPlanPlayers.clear();
  FPlanAttributes.clear();
  FPlanCurrent = false;
  lblPlanCounts->setText(text);
  ShowPlanCharts();
}

void GlobalAttributeEditor::ComputePlan() {
  Choice choice = CurrentChoice();
  // PlanUpdate reads the players and attributes before they are moved below. FPlanPlayers is the
  // list that Update's updating and updated signals report.
  FPlan = qvl::PlanUpdate(choice.Players, choice.Attributes, choice.Value, choice.Type, choice.Lo, choice.Hi, FRange);
  FPlanPlayers = std::move(choice.Players);
  FPlanAttributes = std::move(choice.Attributes);
  FPlanCurrent = true;
}

// One chart per planned attribute: the chosen players' values before and
// after, as two histograms over each other or as two boxes side by side.
void GlobalAttributeEditor::ShowPlanCharts() {
  // Indexed by attribute number 1..kAttributeCount, with index 0 unused; planned values with a
  // number outside that range are skipped.
  std::array<std::vector<int>, qvl::kAttributeCount + 1> before, after;
  for (const qvl::PlannedValue& value : FPlan.Values) {
    if (value.Attribute < 1 || value.Attribute > qvl::kAttributeCount) continue;
    before[static_cast<size_t>(value.Attribute)].push_back(value.Old);
    after[static_cast<size_t>(value.Attribute)].push_back(value.New);
  }
  std::vector<int> numbers;
  for (const int number : FPlanAttributes)
    if (number >= 1 && number <= qvl::kAttributeCount && number < clbAttributes->count()) numbers.push_back(number);

  auto* column = static_cast<QVBoxLayout*>(FChartColumn->layout());
  // Chart widgets are reused: extras go from the back, and new ones are inserted at index count,
  // which keeps them above the column's stretch.
  while (FPreviewCharts.size() > numbers.size()) {
    delete FPreviewCharts.back();
    FPreviewCharts.pop_back();
  }
  while (FPreviewCharts.size() < numbers.size()) {
    auto* chart = new AttributeChart(FChartColumn);
    chart->setObjectName(QStringLiteral("PreviewChart%1").arg(FPreviewCharts.size()));
    // Twelve lines of the chart's font, so the chart grows with the font.
    chart->setFixedHeight(chart->fontMetrics().height() * 12);
    column->insertWidget(static_cast<int>(FPreviewCharts.size()), chart);
    FPreviewCharts.push_back(chart);
  }

  const bool boxes = rbBoxPlots->isChecked();
  for (size_t i = 0; i < numbers.size(); ++i) {
    const auto n = static_cast<size_t>(numbers[i]);
    ChartFigure figure;
    figure.Title = clbAttributes->item(numbers[i])->text();
    figure.EmptyText = QStringLiteral("No player is chosen.");
    // Values stored beyond the range (an attribute of 110 with values up
    // to 99) stay on the chart.
    figure.MaxValue = FRange.MaxAttributeValue;
    for (const int value : before[n]) figure.MaxValue = std::max(figure.MaxValue, value);
    ChartPanel panel;
    panel.ValueCaption = QStringLiteral("Value");
    if (boxes) {
      panel.Kind = ChartKind::BoxPlot;
      // Before is drawn muted and After in full colours; Key -1 is what a click on either box
      // reports.
      panel.Boxes = {{QStringLiteral("Before"), qvl::Summarize(before[n]), -1, true},
                     {QStringLiteral("After"), qvl::Summarize(after[n]), -1, false}};
    } else {
      panel.Kind = ChartKind::Histogram;
      panel.CountCaption = QStringLiteral("Players");
      panel.BinWidth = kBinWidth;
      panel.Series = {{QStringLiteral("Before"), qvl::Histogram(before[n], kBinWidth, figure.MaxValue), true},
                      {QStringLiteral("After"), qvl::Histogram(after[n], kBinWidth, figure.MaxValue), false}};
    }
    figure.Panels.push_back(std::move(panel));
    // Each chart gets its figure anew, so a reused widget shows the new attribute.
    FPreviewCharts[i]->SetFigure(std::move(figure));
  }
}

void GlobalAttributeEditor::LoadAttributeNames() {
  // Read before touching the list: a missing file leaves the dialog as it was.
  const std::vector<std::string> names = qvl::ReadAttributeNames(FAttributeNameFile);
  // Set while filling, so the attribute handler ignores the new items; ChoicesChanged still runs
  // and is called again by Prepare.
  FChecking = true;
  clbAttributes->clear();
  AddCheckItem(clbAttributes, QStringLiteral("All Attributes"));
  // Row k is attribute k, since row 0 is the select-all item; CurrentChoice and ShowPlanCharts
  // rely on this.
  for (const std::string& name : names) AddCheckItem(clbAttributes, Latin1(name));
  FChecking = false;
}

void GlobalAttributeEditor::PrepareAllPlayers(qvl::PlayerList& players) {
  LoadAttributeNames();
  FUpdated = false;
  FSelectedMode = false;
  // Only a pointer to the caller's list is kept; the list must stay alive while the dialog uses
  // it.
  FAllPlayers = &players;
  UpdateActions();
  ChoicesChanged();
}

void GlobalAttributeEditor::PrepareSelectedPlayers(const qvl::PlayerList& players) {
  // The names first, so that a missing file raises before anything changes.
  LoadAttributeNames();
  FUpdated = false;
  FSelectedMode = true;
  ArrangeSelectedMode();
  lblPositions->setText(QStringLiteral("Selected Player(s)"));
  FChecking = true;
  clbPositions->clear();
  // Each selected player is listed checked under its full name. The list is then disabled, because
  // these players are the choice, and ChoiceProblem skips its check in this mode.
  for (const qvl::Player* player : players) AddCheckItem(clbPositions, Latin1(player->FullName()), true);
  FChecking = false;
  clbPositions->setEnabled(false);
  clbPositions->setContextMenuPolicy(Qt::NoContextMenu);
  lblTypeHeader->setText(QStringLiteral("Attributes"));
  FSelectedPlayers = &players;
  UpdateActions();
  ChoicesChanged();
}

bool GlobalAttributeEditor::ExecuteAllPlayers(qvl::PlayerList& players) {
  PrepareAllPlayers(players);
  // True when at least one Update ran before the dialog closed.
  return Execute();
}

bool GlobalAttributeEditor::ExecuteSelectedPlayers(const qvl::PlayerList& players) {
  PrepareSelectedPlayers(players);
  return Execute();
}

bool GlobalAttributeEditor::Execute() {
  // Runs modally; FUpdated stays true after an Update even if the user later exits without another
  // one.
  exec();
  return FUpdated;
}

// Centred on the screen it opens on, and wholly on it.
void GlobalAttributeEditor::showEvent(QShowEvent* event) {
  // Fitted before the base handler runs, so the window appears in its final place.
  util::FitToScreen(this);
  QDialog::showEvent(event);
}

qvl::UpdateType GlobalAttributeEditor::UpdateType() const {
  // checkedId is -1 while no type button is checked; max turns that into 0.
  return static_cast<qvl::UpdateType>(std::max(0, FTypeButtons->checkedId()));
}

// The number in box, or fallback when the box is empty or holds anything
// but a whole number that fits.
int GlobalAttributeEditor::ValueOf(const util::ValidatedEdit* box, int fallback) const {
  const QString text = box->Text();
  if (text.isEmpty()) return fallback;
  // Digits only, so "-5", " 5" and "5a" give the fallback; toInt then fails on a number too large
  // for int, such as "99999999999", which also gives the fallback.
  for (QChar ch : text)
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return fallback;
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : fallback;
}

bool GlobalAttributeEditor::UpdateActionUpdate() const {
  // An empty box gives -1, which no type accepts. Fixed needs a value within the range; the other
  // types take any value of 0 or more, so 120 is refused for Fixed but taken for Percentage when
  // the range ends at 99.
  const int value = ValueOf(ByValueEdit, -1);
  if (UpdateType() == qvl::UpdateType::utFixed)
    return value >= FRange.MinAttributeValue && value <= FRange.MaxAttributeValue;
  return value >= 0;
}

void GlobalAttributeEditor::UpdateActions() { UpdateAction->setEnabled(UpdateActionUpdate()); }

QString GlobalAttributeEditor::ChoiceProblem() const {
  if (!FSelectedMode) {
    // Checked in this order, and the first unmet one is reported. Row 0 of each list does not
    // count here.
    if (!AnyCheckedAfterFirst(clbTiers)) return QString::fromLatin1(kTeamMessage);
    if (!AnyCheckedAfterFirst(clbPositions)) return QString::fromLatin1(kPositionMessage);
  }
  if (!AnyCheckedAfterFirst(clbAttributes)) return QString::fromLatin1(kAttributeMessage);
  return {};
}

GlobalAttributeEditor::Choice GlobalAttributeEditor::CurrentChoice() const {
  Choice choice;
  if (FSelectedMode) {
    if (FSelectedPlayers) choice.Players.assign(FSelectedPlayers->begin(), FSelectedPlayers->end());
  } else if (FAllPlayers) {
    // Tier item k is tier code k, position item k + 1 position code k.
    std::set<int> tiers;
    // Unlike positions, the tier loop starts at row 0, because row 0 is also tier code 0.
    for (int row = 0; row < clbTiers->count(); ++row)
      if (IsChecked(clbTiers, row)) tiers.insert(row);
    std::set<int> positions;
    for (int row = 1; row < clbPositions->count(); ++row)
      if (IsChecked(clbPositions, row)) positions.insert(row - 1);
    choice.Players = qvl::ChoosePlayers(*FAllPlayers, tiers, positions);
  }
  for (int row = 1; row < clbAttributes->count(); ++row)
    if (IsChecked(clbAttributes, row)) choice.Attributes.insert(row);
  choice.Type = UpdateType();
  // For Fixed the value is clamped into the range; for the other types Minus turns 10 into -10.
  // Callers check UpdateActionUpdate first, so the -1 of an empty box does not reach a plan.
  choice.Value = ValueOf(ByValueEdit, -1);
  if (choice.Type == qvl::UpdateType::utFixed)
    choice.Value = std::clamp(choice.Value, FRange.MinAttributeValue, FRange.MaxAttributeValue);
  else if (rbMinus->isChecked())
    choice.Value = -choice.Value;
  // Empty limit boxes mean the range's own ends.
  choice.Lo = ValueOf(MinValue, FRange.MinAttributeValue);
  choice.Hi = ValueOf(MaxValue, FRange.MaxAttributeValue);
  return choice;
}

void GlobalAttributeEditor::UpdateActionExecute() {
  // Checked again here, since the action can be triggered while the value no longer passes.
  if (!UpdateActionUpdate()) return;
  if (const QString problem = ChoiceProblem(); !problem.isEmpty()) {
    util::Dialogs().ShowMessage(this, problem);
    return;
  }
  {
    util::WaitCursor wait;
    // The plan the pane shows; a change that has not reached the pane yet
    // is shown first, so what is written is what the user sees.
    if (!FPlanCurrent) {
      if (PreviewShown())
        RefreshPreview();
      else
        ComputePlan();
    }
    // Paints now, so the refreshed pane and counts show before the write holds up the event loop.
    repaint();
    // Receivers hear of the same players before and after the plan is applied.
    emit updating(FPlanPlayers);
    qvl::ApplyPlan(FPlan);
    emit updated(FPlanPlayers);
    FUpdated = true;
    // The players changed: the next Update starts from their new values.
    FPlanCurrent = false;
    if (PreviewShown()) RefreshPreview();
  }
  // The hourglass goes before the box that waits for the user.
  util::Dialogs().ShowMessage(this, QString::fromLatin1(kCompleteMessage));
}

// The sign and the limits take effect only for Percentage and Equal, so Fixed disables their
// groups.
void GlobalAttributeEditor::rgTypeClick() {
  const bool adjusting = UpdateType() != qvl::UpdateType::utFixed;
  rgPlusMinus->setEnabled(adjusting);
  FLimitsGroupBox->setEnabled(adjusting);
  lblMin->setEnabled(adjusting);
  lblMax->setEnabled(adjusting);
  UpdateActions();
}

void GlobalAttributeEditor::btnResetClick() { ResetSelections(); }

void GlobalAttributeEditor::ResetSelections() {
  FChecking = true;
  for (QListWidget* list : {clbAttributes, clbTiers}) {
    for (int row = 0; row < list->count(); ++row) list->item(row)->setCheckState(Qt::Unchecked);
    list->setCurrentItem(nullptr);
    list->clearSelection();
  }
  // In selected-players mode the positions list holds the caller's players, which stay checked.
  if (!FSelectedMode)
    for (int row = 0; row < clbPositions->count(); ++row) clbPositions->item(row)->setCheckState(Qt::Unchecked);
  clbPositions->setCurrentItem(nullptr);
  clbPositions->clearSelection();
  FChecking = false;
  // Emptying the value box disables Update through textChanged.
  ByValueEdit->SetText(QString());
  rbFixed->setChecked(true);
  rbPlus->setChecked(true);
  // Called directly because checking rbFixed raises no idToggled when it is already checked.
  rgTypeClick();
  MinValue->SetText(QString());
  MaxValue->SetText(QString());
}

void GlobalAttributeEditor::ExitActionExecute() { close(); }

// Tier and position lists: checking the first item checks every other one.
void GlobalAttributeEditor::clbPositionsClickCheck(QListWidget* list, int index) {
  // Reacts only to checking row 0: unchecking it leaves the other items as they were. Row 0 of the
  // tiers list is also tier code 0.
  if (FChecking || index != 0 || !IsChecked(list, 0)) return;
  FChecking = true;
  for (int row = 1; row < list->count(); ++row) list->item(row)->setCheckState(Qt::Checked);
  FChecking = false;
}

// Attribute list: "All Attributes" checks every attribute; checking a
// single attribute takes the mark off "All Attributes", which then no
// longer tells the truth.
void GlobalAttributeEditor::clbAttributesClickCheck(int index) {
  // row() gives -1 for an item not in the list. Unchecking an item returns here and leaves "All
  // Attributes" as it is.
  if (FChecking || index < 0 || !IsChecked(clbAttributes, index)) return;
  FChecking = true;
  if (index == 0) {
    for (int row = 1; row < clbAttributes->count(); ++row) clbAttributes->item(row)->setCheckState(Qt::Checked);
  } else {
    clbAttributes->item(0)->setCheckState(Qt::Unchecked);
  }
  FChecking = false;
}

void GlobalAttributeEditor::UnselectAll(QListWidget* list) {
  FChecking = true;
  // Row 0 included. FChecking stops the select-all handlers; each item still raises itemChanged,
  // so the plan is marked stale.
  for (int row = 0; row < list->count(); ++row) list->item(row)->setCheckState(Qt::Unchecked);
  FChecking = false;
}

}  // namespace qvlgui
