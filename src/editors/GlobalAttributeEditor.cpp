#include "editors/GlobalAttributeEditor.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <vector>

#include "data/Vocabularies.h"
#include "util/UserDialogs.h"
#include "util/ValidatedEdit.h"

namespace qvlgui {

namespace {

constexpr int kClientWidth = 598;
constexpr int kClientHeight = 395;
// Selected-players mode hides the tier list and gives the window half of
// its width back.
constexpr int kSelectedModeNarrowing = 63;
constexpr int kListTop = 50;
constexpr int kListHeight = 263;
constexpr int kTierListWidth = 126;
constexpr int kPositionListWidth = 126;
constexpr int kAttributeListWidth = 153;
constexpr int kListGap = 7;

const char* const kTeamMessage = "You must select at least 1 team.";
const char* const kPositionMessage = "You must select at least 1 position.";
const char* const kAttributeMessage = "You must select at least 1 attribute.";
const char* const kCompleteMessage = "Attribute update complete.";

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QListWidgetItem* AddCheckItem(QListWidget* list, const QString& text, bool checked = false) {
  auto* item = new QListWidgetItem(text, list);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  return item;
}

bool IsChecked(const QListWidget* list, int row) { return list->item(row)->checkState() == Qt::Checked; }

// Whether any item from row 1 on is checked: row 0 of every check list is
// its select-all item, which alone is no choice.
bool AnyCheckedAfterFirst(const QListWidget* list) {
  for (int row = 1; row < list->count(); ++row)
    if (IsChecked(list, row)) return true;
  return false;
}

// A button that shows and triggers an action: its caption and enabling
// follow the action.
void BindButton(QPushButton* button, QAction* action) {
  button->setText(action->text());
  button->setEnabled(action->isEnabled());
  QObject::connect(action, &QAction::changed, button, [button, action] {
    button->setText(action->text());
    button->setEnabled(action->isEnabled());
  });
  QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
}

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

util::ValidatedEdit* NumberBox(int width, QWidget* parent) {
  auto* box = new util::ValidatedEdit(parent);
  box->SetEditType(util::etInteger);
  box->setFixedWidth(width);
  return box;
}

}  // namespace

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

  lblTypeHeader = new QLabel(QStringLiteral("Player Attibutes"), this);
  lblTypeHeader->setObjectName(QStringLiteral("lblTypeHeader"));
  lblTypeHeader->setAlignment(Qt::AlignCenter);
  QFont headerFont = font;
  headerFont.setPixelSize(13);
  headerFont.setBold(true);
  lblTypeHeader->setFont(headerFont);
  HeaderLine = new QFrame(this);
  HeaderLine->setFrameShape(QFrame::HLine);
  HeaderLine->setFrameShadow(QFrame::Sunken);

  // The three check lists, each with its label and its "Unselect All".
  auto makeList = [this](const QString& caption, const QString& name, QLabel*& label, QAction*& unselect,
                         const QString& unselectName) {
    auto* list = new QListWidget(this);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    label = new QLabel(caption, this);
    label->setBuddy(list);
    unselect = new QAction(QStringLiteral("Unselect All"), list);
    unselect->setObjectName(unselectName);
    list->addAction(unselect);
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(unselect, &QAction::triggered, this, [this, list] { UnselectAll(list); });
    return list;
  };
  clbTiers = makeList(QStringLiteral("&Tiers"), QStringLiteral("clbTiers"), lblTiers, DeselectAll1,
                      QStringLiteral("DeselectAll1"));
  clbPositions = makeList(QStringLiteral("&Positions"), QStringLiteral("clbPositions"), lblPositions, UnselectAll1,
                          QStringLiteral("UnselectAll1"));
  clbAttributes = makeList(QStringLiteral("&Attributes"), QStringLiteral("clbAttributes"), lblAttributes,
                           UnselectAll2, QStringLiteral("UnselectAll2"));

  // Tier item k stands for tier code k; item 0 "-" is both the select-all
  // item and tier code 0.
  for (const char* tier : {"-", "Gold", "Silver", "Bronze"}) AddCheckItem(clbTiers, QString::fromLatin1(tier));
  // Position item k + 1 stands for position code k.
  AddCheckItem(clbPositions, QStringLiteral("All Positions"));
  for (std::string_view name : qvl::PositionNames) AddCheckItem(clbPositions, Latin1(name));

  connect(clbTiers, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { clbPositionsClickCheck(clbTiers, clbTiers->row(item)); });
  connect(clbPositions, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { clbPositionsClickCheck(clbPositions, clbPositions->row(item)); });
  connect(clbAttributes, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { clbAttributesClickCheck(clbAttributes->row(item)); });

  rbPercentage = new QRadioButton(QStringLiteral("Percenta&ge"));
  rbEqual = new QRadioButton(QStringLiteral("E&qual"));
  rbFixed = new QRadioButton(QStringLiteral("Fi&xed"));
  rgType = RadioGroup(QStringLiteral("Type  "), {rbPercentage, rbEqual, rbFixed}, this);
  rgType->setObjectName(QStringLiteral("rgType"));
  FTypeButtons = new QButtonGroup(this);
  FTypeButtons->addButton(rbPercentage, static_cast<int>(qvl::UpdateType::utPercentage));
  FTypeButtons->addButton(rbEqual, static_cast<int>(qvl::UpdateType::utEqual));
  FTypeButtons->addButton(rbFixed, static_cast<int>(qvl::UpdateType::utFixed));
  rbFixed->setChecked(true);

  rbPlus = new QRadioButton(QStringLiteral("+ P&lus"));
  rbMinus = new QRadioButton(QStringLiteral("- &Minus"));
  rgPlusMinus = RadioGroup(QStringLiteral("Add/Subtract "), {rbPlus, rbMinus}, this);
  rgPlusMinus->setObjectName(QStringLiteral("rgPlusMinus"));
  rbPlus->setChecked(true);

  LimiTcxGroupBox = new QGroupBox(QStringLiteral("Limits "), this);
  LimiTcxGroupBox->setObjectName(QStringLiteral("LimiTcxGroupBox"));
  lblMin = new QLabel(QStringLiteral("M&in"), LimiTcxGroupBox);
  lblMax = new QLabel(QStringLiteral("M&ax"), LimiTcxGroupBox);
  MinValue = NumberBox(49, LimiTcxGroupBox);
  MinValue->setObjectName(QStringLiteral("MinValue"));
  MaxValue = NumberBox(49, LimiTcxGroupBox);
  MaxValue->setObjectName(QStringLiteral("MaxValue"));
  lblMin->setBuddy(MinValue);
  lblMax->setBuddy(MaxValue);
  auto* limits = new QGridLayout(LimiTcxGroupBox);
  limits->setContentsMargins(10, 4, 6, 6);
  limits->setHorizontalSpacing(8);
  limits->setVerticalSpacing(4);
  limits->addWidget(lblMin, 0, 0);
  limits->addWidget(MinValue, 0, 1);
  limits->addWidget(lblMax, 1, 0);
  limits->addWidget(MaxValue, 1, 1);
  limits->setColumnStretch(2, 1);

  ValueGroupBox = new QGroupBox(QStringLiteral("Value "), this);
  ValueGroupBox->setObjectName(QStringLiteral("ValueGroupBox"));
  ByValueEdit = NumberBox(121, ValueGroupBox);
  ByValueEdit->setObjectName(QStringLiteral("ByValueEdit"));
  auto* value = new QHBoxLayout(ValueGroupBox);
  value->setContentsMargins(10, 2, 6, 6);
  value->addWidget(ByValueEdit);
  value->addStretch();

  UpdateAction = new QAction(QStringLiteral("&Update"), this);
  UpdateAction->setObjectName(QStringLiteral("UpdateAction"));
  connect(UpdateAction, &QAction::triggered, this,
          [this] { util::RunCommand(this, [this] { UpdateActionExecute(); }); });
  ExitAction = new QAction(QStringLiteral("E&xit"), this);
  ExitAction->setObjectName(QStringLiteral("ExitAction"));
  connect(ExitAction, &QAction::triggered, this, &GlobalAttributeEditor::ExitActionExecute);

  btnModify = new QPushButton(this);
  btnModify->setObjectName(QStringLiteral("btnModify"));
  BindButton(btnModify, UpdateAction);
  btnReset = new QPushButton(QStringLiteral("&Reset"), this);
  btnReset->setObjectName(QStringLiteral("btnReset"));
  connect(btnReset, &QPushButton::clicked, this, &GlobalAttributeEditor::btnResetClick);

  BottomPanel = new QWidget(this);
  auto* panelLine = new QFrame(BottomPanel);
  panelLine->setFrameShape(QFrame::HLine);
  panelLine->setFrameShadow(QFrame::Sunken);
  panelLine->setGeometry(0, 0, 2000, 2);
  lblRangeCaption = new QLabel(QStringLiteral("Attribute Range:"), BottomPanel);
  QPalette red = lblRangeCaption->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  lblRangeCaption->setPalette(red);
  lblAttributeRange = new QLabel(BottomPanel);
  lblAttributeRange->setObjectName(QStringLiteral("lblAttributeRange"));
  lblAttributeRange->setText(QString::number(FRange.MinAttributeValue) + QStringLiteral(" - ") +
                             QString::number(FRange.MaxAttributeValue));
  sbExit = new QPushButton(BottomPanel);
  sbExit->setObjectName(QStringLiteral("sbExit"));
  BindButton(sbExit, ExitAction);
  for (QPushButton* button : {btnModify, btnReset, sbExit}) button->setAutoDefault(false);

  connect(FTypeButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) rgTypeClick();
  });
  connect(ByValueEdit, &util::ValidatedEdit::textChanged, this, &GlobalAttributeEditor::UpdateActions);

  setFixedSize(kClientWidth, kClientHeight);
  ArrangeControls();
  rgTypeClick();
}

// Places every control for the current width. Lists, groups and buttons
// keep their distance to the right edge, so the narrower window of
// selected-players mode moves them all left together; the positions list
// then also takes the tier list's place.
void GlobalAttributeEditor::ArrangeControls() {
  const int w = width();
  auto right = [w](int distance) { return w - distance; };
  const int attributesLeft = right(kClientWidth - 274);
  const int positionsLeft = FSelectedMode ? 15 : attributesLeft - kListGap - kPositionListWidth;
  const int positionsWidth = attributesLeft - kListGap - positionsLeft;
  const int tiersLeft = positionsLeft - kListGap - kTierListWidth;

  lblTypeHeader->setGeometry(8, 5, w - 16, 18);
  HeaderLine->setGeometry(8, 25, w - 16, 3);

  lblTiers->setGeometry(tiersLeft, 33, kTierListWidth, 15);
  clbTiers->setGeometry(tiersLeft, kListTop, kTierListWidth, kListHeight);
  lblPositions->setGeometry(positionsLeft, 33, positionsWidth, 15);
  clbPositions->setGeometry(positionsLeft, kListTop, positionsWidth, kListHeight);
  lblAttributes->setGeometry(attributesLeft, 33, kAttributeListWidth, 15);
  clbAttributes->setGeometry(attributesLeft, kListTop, kAttributeListWidth, kListHeight);

  const int column = attributesLeft + kAttributeListWidth + 8;
  const int columnWidth = right(8) - column;
  rgType->setGeometry(column, 33, columnWidth, 84);
  rgPlusMinus->setGeometry(column, 121, columnWidth, 64);
  LimiTcxGroupBox->setGeometry(column, 189, columnWidth, 70);
  ValueGroupBox->setGeometry(column, 263, columnWidth, kListTop + kListHeight - 263);

  btnModify->setGeometry(right(163), 321, 75, 25);
  btnReset->setGeometry(right(83), 321, 75, 25);

  BottomPanel->setGeometry(0, 354, w, kClientHeight - 354);
  lblRangeCaption->adjustSize();
  lblRangeCaption->move(10, 14);
  lblAttributeRange->setGeometry(lblRangeCaption->geometry().right() + 6, 14, 80,
                                 lblRangeCaption->height());
  sbExit->setGeometry(w - 83, 8, 75, 25);
}

void GlobalAttributeEditor::LoadAttributeNames() {
  // Read before touching the list: a missing file leaves the dialog as it was.
  const std::vector<std::string> names = qvl::ReadAttributeNames(FAttributeNameFile);
  FChecking = true;
  clbAttributes->clear();
  AddCheckItem(clbAttributes, QStringLiteral("All Attributes"));
  for (const std::string& name : names) AddCheckItem(clbAttributes, Latin1(name));
  FChecking = false;
}

void GlobalAttributeEditor::PrepareAllPlayers(qvl::PlayerList& players) {
  LoadAttributeNames();
  FUpdated = false;
  FSelectedMode = false;
  FAllPlayers = &players;
  UpdateActions();
}

void GlobalAttributeEditor::PrepareSelectedPlayers(const qvl::PlayerList& players) {
  // The names first, so that a missing file raises before anything changes.
  LoadAttributeNames();
  FUpdated = false;
  FSelectedMode = true;
  lblTiers->hide();
  clbTiers->hide();
  setFixedSize(kClientWidth - kSelectedModeNarrowing, kClientHeight);
  ArrangeControls();
  lblPositions->setText(QStringLiteral("Selected Player(s)"));
  FChecking = true;
  clbPositions->clear();
  for (const qvl::Player* player : players) AddCheckItem(clbPositions, Latin1(player->FullName()), true);
  FChecking = false;
  clbPositions->setEnabled(false);
  clbPositions->setContextMenuPolicy(Qt::NoContextMenu);
  lblTypeHeader->setText(QStringLiteral("Attributes"));
  FSelectedPlayers = &players;
  UpdateActions();
}

bool GlobalAttributeEditor::ExecuteAllPlayers(qvl::PlayerList& players) {
  PrepareAllPlayers(players);
  return Execute();
}

bool GlobalAttributeEditor::ExecuteSelectedPlayers(const qvl::PlayerList& players) {
  PrepareSelectedPlayers(players);
  return Execute();
}

bool GlobalAttributeEditor::Execute() {
  ShowCentred();
  exec();
  return FUpdated;
}

void GlobalAttributeEditor::ShowCentred() {
  QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (screen) move(screen->availableGeometry().center() - rect().center());
}

qvl::UpdateType GlobalAttributeEditor::UpdateType() const {
  return static_cast<qvl::UpdateType>(std::max(0, FTypeButtons->checkedId()));
}

// The number in box, or fallback when the box is empty or holds anything
// but a whole number that fits.
int GlobalAttributeEditor::ValueOf(const util::ValidatedEdit* box, int fallback) const {
  const QString text = box->Text();
  if (text.isEmpty()) return fallback;
  for (QChar ch : text)
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return fallback;
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : fallback;
}

bool GlobalAttributeEditor::UpdateActionUpdate() const {
  const int value = ValueOf(ByValueEdit, -1);
  if (UpdateType() == qvl::UpdateType::utFixed)
    return value >= FRange.MinAttributeValue && value <= FRange.MaxAttributeValue;
  return value >= 0;
}

void GlobalAttributeEditor::UpdateActions() { UpdateAction->setEnabled(UpdateActionUpdate()); }

void GlobalAttributeEditor::UpdateActionExecute() {
  if (!UpdateActionUpdate()) return;
  if (!FSelectedMode) {
    if (!AnyCheckedAfterFirst(clbTiers)) {
      util::Dialogs().ShowMessage(this, QString::fromLatin1(kTeamMessage));
      return;
    }
    if (!AnyCheckedAfterFirst(clbPositions)) {
      util::Dialogs().ShowMessage(this, QString::fromLatin1(kPositionMessage));
      return;
    }
  }
  if (!AnyCheckedAfterFirst(clbAttributes)) {
    util::Dialogs().ShowMessage(this, QString::fromLatin1(kAttributeMessage));
    return;
  }
  {
    util::WaitCursor wait;
    repaint();
    const qvl::UpdateType type = UpdateType();
    int value = ValueOf(ByValueEdit, -1);
    if (type == qvl::UpdateType::utFixed)
      value = std::clamp(value, FRange.MinAttributeValue, FRange.MaxAttributeValue);
    else if (rbMinus->isChecked())
      value = -value;
    ApplyUpdate(value, type);
    FUpdated = true;
  }
  // The hourglass goes before the box that waits for the user.
  util::Dialogs().ShowMessage(this, QString::fromLatin1(kCompleteMessage));
}

void GlobalAttributeEditor::ApplyUpdate(int value, qvl::UpdateType type) {
  std::vector<qvl::Player*> players;
  if (FSelectedMode) {
    if (FSelectedPlayers) players.assign(FSelectedPlayers->begin(), FSelectedPlayers->end());
  } else if (FAllPlayers) {
    // Tier item k is tier code k, position item k + 1 position code k.
    std::set<int> tiers;
    for (int row = 0; row < clbTiers->count(); ++row)
      if (IsChecked(clbTiers, row)) tiers.insert(row);
    std::set<int> positions;
    for (int row = 1; row < clbPositions->count(); ++row)
      if (IsChecked(clbPositions, row)) positions.insert(row - 1);
    players = qvl::ChoosePlayers(*FAllPlayers, tiers, positions);
  }
  std::set<int> attributes;
  for (int row = 1; row < clbAttributes->count(); ++row)
    if (IsChecked(clbAttributes, row)) attributes.insert(row);
  const int lo = ValueOf(MinValue, FRange.MinAttributeValue);
  const int hi = ValueOf(MaxValue, FRange.MaxAttributeValue);
  qvl::ApplyUpdate(players, attributes, value, type, lo, hi, FRange);
}

void GlobalAttributeEditor::rgTypeClick() {
  const bool adjusting = UpdateType() != qvl::UpdateType::utFixed;
  rgPlusMinus->setEnabled(adjusting);
  LimiTcxGroupBox->setEnabled(adjusting);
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
  if (!FSelectedMode)
    for (int row = 0; row < clbPositions->count(); ++row) clbPositions->item(row)->setCheckState(Qt::Unchecked);
  clbPositions->setCurrentItem(nullptr);
  clbPositions->clearSelection();
  FChecking = false;
  ByValueEdit->SetText(QString());
  rbFixed->setChecked(true);
  rbPlus->setChecked(true);
  rgTypeClick();
  MinValue->SetText(QString());
  MaxValue->SetText(QString());
}

void GlobalAttributeEditor::ExitActionExecute() { close(); }

// Tier and position lists: checking the first item checks every other one.
void GlobalAttributeEditor::clbPositionsClickCheck(QListWidget* list, int index) {
  if (FChecking || index != 0 || !IsChecked(list, 0)) return;
  FChecking = true;
  for (int row = 1; row < list->count(); ++row) list->item(row)->setCheckState(Qt::Checked);
  FChecking = false;
}

// Attribute list: "All Attributes" checks every attribute; checking a
// single attribute takes the mark off "All Attributes", which then no
// longer tells the truth.
void GlobalAttributeEditor::clbAttributesClickCheck(int index) {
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
  for (int row = 0; row < list->count(); ++row) list->item(row)->setCheckState(Qt::Unchecked);
  FChecking = false;
}

}  // namespace qvlgui
