// The global attribute editor driven through its controls: the worked
// update examples in both modes, the refusals, the enabling rules, the
// select-all rules, Reset, the two layouts and the modal runs.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QTest>
#include <memory>
#include <vector>

#include "data/Vocabularies.h"
#include "data/Errors.h"
#include "data/SaveFile.h"
#include "editors/AttributeChart.h"
#include "editors/GlobalAttributeEditor.h"
#include "shell/Options.h"
#include "shell/RosterWindow.h"
#include "support/DemoFiles.h"
#include "support/ModalDriver.h"
#include "support/SaveFixture.h"
#include "support/ScriptedDialogs.h"
#include "util/ValidatedEdit.h"

using namespace qvlgui;
using qvl::UpdateType;
using qvl::test::MessageKind;
using qvl::test::ScriptedDialogs;
using qvl::test::TempDir;

// Registering UpdateType as a metatype lets it serve as a QTest data column and a QFETCH target.
Q_DECLARE_METATYPE(qvl::UpdateType)

namespace {

// These are the texts the scripted dialogs record; each test compares the full list of messages
// shown.
const QString kComplete = QStringLiteral("Attribute update complete.");
const QString kNoTeam = QStringLiteral("You must select at least 1 team.");
const QString kNoPosition = QStringLiteral("You must select at least 1 position.");
const QString kNoAttribute = QStringLiteral("You must select at least 1 attribute.");

// An attribute name file of count lines "Name1", "Name2", ...
std::string WriteNames(const TempDir& dir, int count) {
  // The names file goes inside the temporary directory, so it is removed together with it.
  const std::string path = (dir / "QVLAttributes.txt").string();
  QFile file(QString::fromStdString(path));
  file.open(QIODevice::WriteOnly);
  // Each name ends with CRLF. With count 31 the file holds Name1 to Name31, and the attribute list
  // shows "All Attributes" before them, 32 rows in all.
  for (int n = 1; n <= count; ++n) file.write("Name" + QByteArray::number(n) + "\r\n");
  return path;
}

// A save whose players have the given tier, position and value of
// attribute 1, in this order; every other attribute n is 40 + n.
struct Roster {
  // Tier, Position and Value are the codes written into one player: tier code, position code and
  // the value of attribute 1.
  struct Spec {
    int Tier, Position, Value;
  };
  explicit Roster(const std::vector<Spec>& specs) {
    qvl::test::SaveFixture fixture(qvl::sfRoster, 5);
    // Player i is added at slot i + 1 and named First/Last plus a letter ('A' for the first), so
    // names stay letters only for up to 26 players.
    for (size_t i = 0; i < specs.size(); ++i)
      // Names hold letters only: the loader takes a digit as a sign of a
      // misread name.
      fixture.AddPlayer(static_cast<int>(i + 1), std::string("First") + char('A' + i),
                        std::string("Last") + char('A' + i));
    // The save is built from the fixture bytes first. Tiers, positions and attributes are then set
    // on the loaded players, which the editor changes.
    Save = std::make_unique<qvl::SaveFile>("global.ros", fixture.Bytes());
    for (size_t i = 0; i < specs.size(); ++i) {
      qvl::Player& p = Player(static_cast<int>(i));
      p.Tier = specs[i].Tier;
      p.Position = specs[i].Position;
      // Attributes 2 and up are 40 + n, so attribute 2 starts at 42 and attribute 5 at 45. The
      // tests use these as values that must not change.
      for (int n = 2; n <= qvl::kAttributeCount; ++n) p.SetAttribute(n, 40 + n);
      // Attribute 1 is written last, so it holds the value from the spec.
      p.SetAttribute(1, specs[i].Value);
    }
  }
  qvl::Player& Player(int i) const { return *Save->Players.Items(i); }
  int Attr(int i, int n = 1) const { return Player(i).GetAttribute(n); }
  std::unique_ptr<qvl::SaveFile> Save;
};

// The editor's controls, found by their object names.
template <class T>
T* Find(const GlobalAttributeEditor& editor, const char* name) {
  // Controls are found by object name. A renamed control stops the whole run with qFatal instead
  // of leaving a null pointer.
  T* child = editor.findChild<T*>(QString::fromLatin1(name));
  if (!child) qFatal("the global editor has no %s", name);
  return child;
}

struct Controls {
  // Controls finds all of these children once, in its constructor. The pointers belong to the
  // editor and stay valid only while it lives.
  explicit Controls(const GlobalAttributeEditor& editor)
      : lblTypeHeader(Find<QLabel>(editor, "lblTypeHeader")),
        lblTiers(Find<QLabel>(editor, "lblTiers")),
        lblPositions(Find<QLabel>(editor, "lblPositions")),
        lblAttributes(Find<QLabel>(editor, "lblAttributes")),
        clbTiers(Find<QListWidget>(editor, "clbTiers")),
        clbPositions(Find<QListWidget>(editor, "clbPositions")),
        clbAttributes(Find<QListWidget>(editor, "clbAttributes")),
        rgType(Find<QGroupBox>(editor, "rgType")),
        rbPercentage(Find<QRadioButton>(editor, "rbPercentage")),
        rbEqual(Find<QRadioButton>(editor, "rbEqual")),
        rbFixed(Find<QRadioButton>(editor, "rbFixed")),
        rgPlusMinus(Find<QGroupBox>(editor, "rgPlusMinus")),
        rbPlus(Find<QRadioButton>(editor, "rbPlus")),
        rbMinus(Find<QRadioButton>(editor, "rbMinus")),
        LimitsGroupBox(Find<QGroupBox>(editor, "LimitsGroupBox")),
        lblMin(Find<QLabel>(editor, "lblMin")),
        lblMax(Find<QLabel>(editor, "lblMax")),
        MinValue(Find<util::ValidatedEdit>(editor, "MinValue")),
        MaxValue(Find<util::ValidatedEdit>(editor, "MaxValue")),
        ValueGroupBox(Find<QGroupBox>(editor, "ValueGroupBox")),
        ByValueEdit(Find<util::ValidatedEdit>(editor, "ByValueEdit")),
        btnModify(Find<QPushButton>(editor, "btnModify")),
        btnReset(Find<QPushButton>(editor, "btnReset")),
        BottomPanel(Find<QWidget>(editor, "BottomPanel")),
        lblRangeCaption(Find<QLabel>(editor, "lblRangeCaption")),
        lblAttributeRange(Find<QLabel>(editor, "lblAttributeRange")),
        sbExit(Find<QPushButton>(editor, "sbExit")),
        UpdateAction(Find<QAction>(editor, "UpdateAction")),
        UnselectTiers(Find<QAction>(editor, "UnselectTiers")),
        UnselectPositions(Find<QAction>(editor, "UnselectPositions")),
        UnselectAttributes(Find<QAction>(editor, "UnselectAttributes")) {}
  QLabel* lblTypeHeader;
  QLabel* lblTiers;
  QLabel* lblPositions;
  QLabel* lblAttributes;
  QListWidget* clbTiers;
  QListWidget* clbPositions;
  QListWidget* clbAttributes;
  QGroupBox* rgType;
  QRadioButton* rbPercentage;
  QRadioButton* rbEqual;
  QRadioButton* rbFixed;
  QGroupBox* rgPlusMinus;
  QRadioButton* rbPlus;
  QRadioButton* rbMinus;
  QGroupBox* LimitsGroupBox;
  QLabel* lblMin;
  QLabel* lblMax;
  util::ValidatedEdit* MinValue;
  util::ValidatedEdit* MaxValue;
  QGroupBox* ValueGroupBox;
  util::ValidatedEdit* ByValueEdit;
  QPushButton* btnModify;
  QPushButton* btnReset;
  QWidget* BottomPanel;
  QLabel* lblRangeCaption;
  QLabel* lblAttributeRange;
  QPushButton* sbExit;
  QAction* UpdateAction;
  QAction* UnselectTiers;
  QAction* UnselectPositions;
  QAction* UnselectAttributes;
};

// Each call searches the editor's children again, so Ui(editor) may be used at any point in a test
// without keeping a Controls around.
Controls Ui(const GlobalAttributeEditor& editor) { return Controls(editor); }

void SetChecked(QListWidget* list, int row, bool checked) {
  // The mark is set directly on the item, without keys. refusesAnEmptyChoice relies on checking
  // item 0 this way to check every item of its list.
  list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Toggles row's check mark the way the user does from the keyboard.
void ToggleByKey(QListWidget* list, int row) {
  // Space toggles the check mark of a checkable current item, so the row is made current first.
  list->setCurrentRow(row);
  QTest::keyClick(list, Qt::Key_Space);
}

QList<bool> CheckMarks(const QListWidget* list) {
  QList<bool> marks;
  // Marks come in row order, so a list can be compared with an expected list index by index.
  for (int row = 0; row < list->count(); ++row) marks.append(list->item(row)->checkState() == Qt::Checked);
  return marks;
}

void Type(util::ValidatedEdit* box, const QString& text) {
  // All existing text is selected first so that typing replaces it. An empty text is entered as
  // Delete on that selection, which clears the box.
  box->setFocus();
  box->SelectAll();
  if (text.isEmpty())
    QTest::keyClick(box->Editor(), Qt::Key_Delete);
  else
    QTest::keyClicks(box->Editor(), text);
}

// Clicks a radio button on its indicator: the button is as wide as its
// group, and a short caption leaves the middle of it empty.
void Click(QRadioButton* button) {
  // Six pixels in from the left lands on the indicator, halfway down the button.
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

QRadioButton* TypeButton(GlobalAttributeEditor& editor, UpdateType type) {
  // utFixed breaks out of the switch into the return below, so every enumerator leads to a button.
  switch (type) {
    case UpdateType::utPercentage: return Ui(editor).rbPercentage;
    case UpdateType::utEqual: return Ui(editor).rbEqual;
    case UpdateType::utFixed: break;
  }
  return Ui(editor).rbFixed;
}

// Chooses an update as the user does: limits and sign are entered while
// Equal is selected (they are disabled under Fixed), then the type and the
// value.
void ChooseUpdate(GlobalAttributeEditor& editor, UpdateType type, bool minus, const QString& value,
                  const QString& min, const QString& max) {
  // Equal is chosen first because Fixed disables the limits and the sign. After they are set, the
  // real type is clicked and the value typed.
  Click(Ui(editor).rbEqual);
  Type(Ui(editor).MinValue, min);
  Type(Ui(editor).MaxValue, max);
  Click(minus ? Ui(editor).rbMinus : Ui(editor).rbPlus);
  Click(TypeButton(editor, type));
  Type(Ui(editor).ByValueEdit, value);
}

// A shown, non-modal editor on a roster, in either mode; in selected mode
// the selection is the given players.
struct EditorRun {
  // Dir is declared before Editor, so it is constructed first and WriteNames can use it in
  // Editor's initializer. In the same way, Editor is destroyed before the directory is removed.
  EditorRun(const Roster& roster, bool selected, const std::vector<int>& selection,
             qvl::AttributeRange range = {0, 99}, int attributeLines = 31)
      : Editor(nullptr, range, WriteNames(Dir, attributeLines)) {
    // In selected mode only the listed players are given to the editor. In the other mode the
    // editor gets the whole list and chooses by tier and position.
    if (selected) {
      for (int i : selection) Selection.Add(&roster.Player(i));
      Editor.PrepareSelectedPlayers(Selection);
    } else {
      Editor.PrepareAllPlayers(roster.Save->Players);
    }
    Editor.show();
    // The shown state is stored rather than checked here because QVERIFY cannot be used in a
    // constructor; each test checks run.Shown.
    Shown = QTest::qWaitForWindowExposed(&Editor);
  }
  TempDir Dir;
  // Selection is declared before Editor, so the players it points to outlive the editor that uses
  // them.
  qvl::PlayerList Selection{false};
  GlobalAttributeEditor Editor;
  bool Shown = false;
};

}  // namespace

// Every slot builds its own roster and editor, so no state carries from one test to the next.
class GlobalEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void workedExamples_data();
  void workedExamples();
  void updateTwiceAppliesTwice();
  void refusesAnEmptyChoice_data();
  void refusesAnEmptyChoice();
  void tierAndPositionItemsStandForTheirCodes();
  void extraAttributeLinesChangeNothing();
  void updateIsEnabledByTypeAndValue_data();
  void updateIsEnabledByTypeAndValue();
  void typeEnablesSignAndLimits();
  void selectAllRules();
  void unselectAllClearsEveryItem();
  void resetClearsTheChoices_data();
  void resetClearsTheChoices();
  void rangeLabelFollowsTheOptions();
  void allPlayersLayout();
  void selectedPlayersLayout();
  void modalRunReportsWhetherAnUpdateRan();
  void missingAttributeFileRaisesBeforeShowing();
  void previewShowsThePlanAndUpdateAppliesIt();
  void previewPaneWidensTheWindowAndChartsEachAttribute();
  void previewFollowsTheOptions();
};

void GlobalEditorTest::workedExamples_data() {
  QTest::addColumn<bool>("selected");
  QTest::addColumn<bool>("large");
  QTest::addColumn<UpdateType>("type");
  QTest::addColumn<bool>("minus");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("min");
  QTest::addColumn<QString>("max");
  QTest::addColumn<QList<int>>("before");
  QTest::addColumn<QList<int>>("after");

  struct Row {
    const char* Name;
    bool Large;
    UpdateType Type;
    bool Minus;
    const char *Value, *Min, *Max;
    QList<int> Before, After;
  };
  using enum UpdateType;
  // Percentage rounds the change, not the result, with ties to even. For 45, 10% is 4.5, which
  // becomes 4 and gives 49. For 55, 5.5 becomes 6 and gives 61. For 60, the change is exactly 6
  // and gives 66.
  const Row rows[] = {
      {"percentage plus 10, ties to even", false, utPercentage, false, "10", "", "", {45, 55, 60}, {49, 61, 66}},
      {"percentage minus 10", false, utPercentage, true, "10", "", "", {60, 45}, {54, 41}},
      {"percentage clipped into the range", false, utPercentage, false, "50", "", "", {90}, {99}},
      {"equal plus 5, max 62", false, utEqual, false, "5", "", "62", {60, 50}, {62, 55}},
      {"equal minus 200", false, utEqual, true, "200", "", "", {60, 99, 0}, {0, 0, 0}},
      {"equal 0 between 40 and 60", false, utEqual, false, "0", "40", "60", {30, 45, 60, 70}, {40, 45, 60, 60}},
      {"min above max: percentage", false, utPercentage, false, "10", "70", "60", {10, 65, 99}, {70, 70, 70}},
      {"min above max: equal", false, utEqual, true, "3", "70", "60", {10, 65, 99}, {70, 70, 70}},
      {"min above max: fixed", false, utFixed, false, "80", "70", "60", {10, 65, 99}, {70, 70, 70}},
      {"fixed 80", false, utFixed, false, "80", "", "", {10, 99}, {80, 80}},
      {"limits from Equal apply under Fixed", false, utFixed, false, "80", "", "60", {10}, {60}},
      {"fixed 120 with large values", true, utFixed, false, "120", "", "", {10}, {120}},
      {"percentage up to 127 with large values", true, utPercentage, false, "50", "", "", {90}, {127}},
  };
  // Every worked row runs twice, once per mode, and "all" or "selected" in the row name tells them
  // apart.
  for (bool selected : {false, true}) {
    for (const Row& row : rows) {
      QTest::addRow("%s: %s", selected ? "selected" : "all", row.Name)
          << selected << row.Large << row.Type << row.Minus << QString::fromLatin1(row.Value)
          << QString::fromLatin1(row.Min) << QString::fromLatin1(row.Max) << row.Before << row.After;
    }
  }
}

void GlobalEditorTest::workedExamples() {
  QFETCH(bool, selected);
  QFETCH(bool, large);
  QFETCH(UpdateType, type);
  QFETCH(bool, minus);
  QFETCH(QString, value);
  QFETCH(QString, min);
  QFETCH(QString, max);
  QFETCH(QList<int>, before);
  QFETCH(QList<int>, after);

  // Gold running backs, chosen in both modes, and one Silver one, chosen by
  // neither: not Silver in the tier list, not selected.
  std::vector<Roster::Spec> specs;
  std::vector<int> selection;
  // All listed players are Gold (tier 1) with position code 0, and all of them are in the
  // selection.
  for (int i = 0; i < before.size(); ++i) {
    specs.push_back({1, 0, before[i]});
    selection.push_back(i);
  }
  // The extra player is Silver (tier 2) and not selected, so neither mode may change it; its index
  // is before.size().
  specs.push_back({2, 0, 50});
  Roster roster(specs);
  ScriptedDialogs dialogs;
  EditorRun run(roster, selected, selection, qvl::AttributeRangeFor(large));
  QVERIFY(run.Shown);
  GlobalAttributeEditor& editor = run.Editor;

  if (!selected) {
    ToggleByKey(Ui(editor).clbTiers, 1);      // Gold
    ToggleByKey(Ui(editor).clbPositions, 1);  // RB
  }
  // Row 1 of the attribute list is attribute 1; row 0 is "All Attributes".
  ToggleByKey(Ui(editor).clbAttributes, 1);
  ChooseUpdate(editor, type, minus, value, min, max);
  QVERIFY(Ui(editor).btnModify->isEnabled());
  QTest::mouseClick(Ui(editor).btnModify, Qt::LeftButton);

  // Exactly one message appears, the one for a finished update.
  QCOMPARE(dialogs.Texts(MessageKind::Message), QStringList{kComplete});
  QVERIFY(editor.Updated());
  QList<int> result;
  for (int i = 0; i < before.size(); ++i) result.append(roster.Attr(i));
  QCOMPARE(result, after);
  // The Silver player keeps its 50.
  QCOMPARE(roster.Attr(static_cast<int>(before.size())), 50);
  // Attribute 2 keeps its starting 42 on every chosen player, because only attribute 1 was
  // checked.
  for (int i = 0; i < before.size(); ++i) QCOMPARE(roster.Attr(i, 2), 42);  // not chosen
  // Every choice stays for the next update.
  QVERIFY(Ui(editor).clbAttributes->item(1)->checkState() == Qt::Checked);
  // The value and the max stay in their boxes after the update. The editor stays open for another
  // one.
  QCOMPARE(Ui(editor).ByValueEdit->Text(), value);
  QCOMPARE(Ui(editor).MaxValue->Text(), max);
  QVERIFY(editor.isVisible());
}

void GlobalEditorTest::updateTwiceAppliesTwice() {
  Roster roster({{1, 0, 60}});
  ScriptedDialogs dialogs;
  EditorRun run(roster, true, {0});
  QVERIFY(run.Shown);
  ToggleByKey(Ui(run.Editor).clbAttributes, 1);
  ChooseUpdate(run.Editor, UpdateType::utPercentage, false, QStringLiteral("10"), {}, {});
  QTest::mouseClick(Ui(run.Editor).btnModify, Qt::LeftButton);
  // 60 + 6 = 66.
  QCOMPARE(roster.Attr(0), 66);
  QTest::mouseClick(Ui(run.Editor).btnModify, Qt::LeftButton);
  // The second update starts from 66: 6.6 rounds to 7, giving 73.
  QCOMPARE(roster.Attr(0), 73);
  QCOMPARE(dialogs.Texts(MessageKind::Message), (QStringList{kComplete, kComplete}));
}

void GlobalEditorTest::refusesAnEmptyChoice_data() {
  QTest::addColumn<bool>("selected");
  QTest::addColumn<QList<int>>("tiers");  // rows left checked after "-" checked them all
  QTest::addColumn<QList<int>>("positions");
  QTest::addColumn<QList<int>>("attributes");
  QTest::addColumn<QString>("message");

  // The sentinel -1 tells keep to leave every item checked after item 0 checked them all.
  const QList<int> all{-1};  // every item stays checked
  // Players of tier code 0 match the "-" item, yet "-" alone is no choice.
  QTest::newRow("only the - tier") << false << QList<int>{0} << all << all << kNoTeam;
  QTest::newRow("no tier") << false << QList<int>{} << all << all << kNoTeam;
  QTest::newRow("only All Positions") << false << all << QList<int>{0} << all << kNoPosition;
  QTest::newRow("no attribute") << false << all << all << QList<int>{} << kNoAttribute;
  QTest::newRow("tier refused before attribute") << false << QList<int>{} << QList<int>{} << QList<int>{}
                                                  << kNoTeam;
  QTest::newRow("selected: no attribute") << true << QList<int>{} << QList<int>{} << QList<int>{} << kNoAttribute;
  QTest::newRow("selected: only All Attributes") << true << QList<int>{} << QList<int>{} << QList<int>{0}
                                                  << kNoAttribute;
  QTest::newRow("selected: tiers and positions never asked")
      << true << QList<int>{} << QList<int>{} << QList<int>{5} << kComplete;
}

void GlobalEditorTest::refusesAnEmptyChoice() {
  QFETCH(bool, selected);
  QFETCH(QList<int>, tiers);
  QFETCH(QList<int>, positions);
  QFETCH(QList<int>, attributes);
  QFETCH(QString, message);

  // Player 0 has tier code 0 and player 1 Gold. Attribute 5 starts at 45 for both and becomes 80
  // only if an update runs.
  Roster roster({{0, 0, 60}, {1, 0, 60}});
  ScriptedDialogs dialogs;
  EditorRun run(roster, selected, {0, 1});
  QVERIFY(run.Shown);
  GlobalAttributeEditor& editor = run.Editor;
  // Check everything through item 0, then leave only the rows named.
  auto keep = [](QListWidget* list, const QList<int>& rows) {
    SetChecked(list, 0, true);
    if (rows == QList<int>{-1}) return;
    for (int row = 0; row < list->count(); ++row) SetChecked(list, row, rows.contains(row));
  };
  if (!selected) {
    keep(Ui(editor).clbTiers, tiers);
    keep(Ui(editor).clbPositions, positions);
  }
  keep(Ui(editor).clbAttributes, attributes);
  // For the "only All Attributes" row, item 0 must still be checked here, so the refusal comes
  // from the rule and not from a cleared mark.
  if (attributes == QList<int>{0}) QVERIFY(Ui(editor).clbAttributes->item(0)->checkState() == Qt::Checked);
  ChooseUpdate(editor, UpdateType::utFixed, false, QStringLiteral("80"), {}, {});
  QTest::mouseClick(Ui(editor).btnModify, Qt::LeftButton);

  QCOMPARE(dialogs.Texts(MessageKind::Message), QStringList{message});
  // An update counts as run only when the completion message appears; otherwise both players keep
  // 45.
  const bool ran = message == kComplete;
  QCOMPARE(editor.Updated(), ran);
  QCOMPARE(roster.Attr(0, 5), ran ? 80 : 45);
  QCOMPARE(roster.Attr(1, 5), ran ? 80 : 45);
}

void GlobalEditorTest::tierAndPositionItemsStandForTheirCodes() {
  // Tier codes 0..3 and position codes 0, 1 and 16.
  Roster roster({{0, 0, 10}, {1, 0, 10}, {2, 0, 10}, {3, 0, 10}, {1, 1, 10}, {1, 16, 10}});
  ScriptedDialogs dialogs;
  EditorRun run(roster, false, {});
  QVERIFY(run.Shown);
  GlobalAttributeEditor& editor = run.Editor;
  ToggleByKey(Ui(editor).clbAttributes, 1);
  ChooseUpdate(editor, UpdateType::utEqual, false, QStringLiteral("1"), {}, {});
  const auto values = [&] {
    QList<int> v;
    for (int i = 0; i < 6; ++i) v.append(roster.Attr(i));
    return v;
  };

  // "-" and Silver, position RB (item 1 = code 0).
  ToggleByKey(Ui(editor).clbTiers, 0);
  SetChecked(Ui(editor).clbTiers, 1, false);
  SetChecked(Ui(editor).clbTiers, 3, false);
  ToggleByKey(Ui(editor).clbPositions, 1);
  QTest::mouseClick(Ui(editor).btnModify, Qt::LeftButton);
  // Only the players with tier 0 or 2 at position code 0, slots 0 and 2, rise to 11.
  QCOMPARE(values(), (QList<int>{11, 10, 11, 10, 10, 10}));

  // Gold; QB (item 2 = code 1) and the last name (item 17 = code 16).
  Ui(editor).UnselectPositions->trigger();
  Ui(editor).UnselectTiers->trigger();
  ToggleByKey(Ui(editor).clbTiers, 1);
  ToggleByKey(Ui(editor).clbPositions, 2);
  ToggleByKey(Ui(editor).clbPositions, 17);
  QTest::mouseClick(Ui(editor).btnModify, Qt::LeftButton);
  // Players 4 and 5, Gold at codes 1 and 16, now rise to 11. The earlier 11s stay.
  QCOMPARE(values(), (QList<int>{11, 10, 11, 10, 11, 11}));
  // The last position row shows the name for code 16, so row r stands for code r − 1.
  QCOMPARE(Ui(editor).clbPositions->item(17)->text(), QString::fromLatin1(qvl::PositionNames[16].data(), qsizetype(qvl::PositionNames[16].size())));
  QCOMPARE(dialogs.Texts(MessageKind::Message), (QStringList{kComplete, kComplete}));
}

void GlobalEditorTest::extraAttributeLinesChangeNothing() {
  Roster roster({{1, 0, 60}});
  ScriptedDialogs dialogs;
  EditorRun run(roster, true, {0}, {0, 99}, 33);
  QVERIFY(run.Shown);
  GlobalAttributeEditor& editor = run.Editor;
  // 33 names give 34 rows: "All Attributes" and then Name1 to Name33.
  QCOMPARE(Ui(editor).clbAttributes->count(), 34);
  QCOMPARE(Ui(editor).clbAttributes->item(33)->text(), QStringLiteral("Name33"));
  const auto before = roster.Player(0).Attributes;
  // Rows 32 and 33 go beyond the 31 names of the default file. Checking them and running Fixed 7
  // leaves every attribute as it was, while still reporting completion.
  ToggleByKey(Ui(editor).clbAttributes, 32);
  ToggleByKey(Ui(editor).clbAttributes, 33);
  ChooseUpdate(editor, UpdateType::utFixed, false, QStringLiteral("7"), {}, {});
  QTest::mouseClick(Ui(editor).btnModify, Qt::LeftButton);
  QCOMPARE(dialogs.Texts(MessageKind::Message), QStringList{kComplete});
  QVERIFY(roster.Player(0).Attributes == before);
}

void GlobalEditorTest::updateIsEnabledByTypeAndValue_data() {
  QTest::addColumn<bool>("large");
  QTest::addColumn<UpdateType>("type");
  QTest::addColumn<QString>("value");
  QTest::addColumn<bool>("enabled");

  using enum UpdateType;
  // With no value, Update stays off whatever the type.
  QTest::newRow("fixed empty") << false << utFixed << QString() << false;
  QTest::newRow("fixed 0") << false << utFixed << QStringLiteral("0") << true;
  QTest::newRow("fixed 99") << false << utFixed << QStringLiteral("99") << true;
  // Fixed is bound by the attribute range: up to 99 normally, and up to 127 with large values.
  QTest::newRow("fixed 100") << false << utFixed << QStringLiteral("100") << false;
  QTest::newRow("fixed 120") << false << utFixed << QStringLiteral("120") << false;
  QTest::newRow("fixed 120 large") << true << utFixed << QStringLiteral("120") << true;
  QTest::newRow("fixed 128 large") << true << utFixed << QStringLiteral("128") << false;
  QTest::newRow("percentage empty") << false << utPercentage << QString() << false;
  QTest::newRow("percentage 0") << false << utPercentage << QStringLiteral("0") << true;
  // Percentage and Equal are not bound by the range, because the result is clipped afterwards.
  QTest::newRow("percentage 500") << false << utPercentage << QStringLiteral("500") << true;
  QTest::newRow("equal 200") << false << utEqual << QStringLiteral("200") << true;
  // A value too large for an int leaves Update off.
  QTest::newRow("equal beyond int") << false << utEqual << QStringLiteral("99999999999") << false;
}

void GlobalEditorTest::updateIsEnabledByTypeAndValue() {
  QFETCH(bool, large);
  QFETCH(UpdateType, type);
  QFETCH(QString, value);
  QFETCH(bool, enabled);
  Roster roster({{1, 0, 60}});
  EditorRun run(roster, false, {}, qvl::AttributeRangeFor(large));
  QVERIFY(run.Shown);
  // The editor opens on Fixed with no value, so Update starts disabled.
  QVERIFY(!Ui(run.Editor).UpdateAction->isEnabled());  // Fixed and no value
  Click(TypeButton(run.Editor, type));
  Type(Ui(run.Editor).ByValueEdit, value);
  QCOMPARE(Ui(run.Editor).UpdateAction->isEnabled(), enabled);
  // The button and the action are enabled together.
  QCOMPARE(Ui(run.Editor).btnModify->isEnabled(), enabled);
}

void GlobalEditorTest::typeEnablesSignAndLimits() {
  Roster roster({{1, 0, 60}});
  EditorRun run(roster, false, {});
  QVERIFY(run.Shown);
  GlobalAttributeEditor& editor = run.Editor;
  // These are the five controls that Fixed turns off and the other two types turn on.
  const auto adjustable = [&] {
    return QList<bool>{Ui(editor).rgPlusMinus->isEnabled(), Ui(editor).LimitsGroupBox->isEnabled(),
                       Ui(editor).lblMin->isEnabled(), Ui(editor).lblMax->isEnabled(), Ui(editor).MinValue->isEnabled()};
  };
  const QList<bool> off{false, false, false, false, false};
  const QList<bool> on{true, true, true, true, true};
  QVERIFY(Ui(editor).rbFixed->isChecked());
  QVERIFY(Ui(editor).rbPlus->isChecked());
  QCOMPARE(adjustable(), off);
  Click(Ui(editor).rbPercentage);
  QCOMPARE(adjustable(), on);
  Click(Ui(editor).rbFixed);
  QCOMPARE(adjustable(), off);
  Click(Ui(editor).rbEqual);
  QCOMPARE(adjustable(), on);
  QVERIFY(Ui(editor).ByValueEdit->isEnabled());
  QCOMPARE(Ui(editor).ByValueEdit->EditType(), util::etInteger);
  QVERIFY(!Ui(editor).ByValueEdit->TextCompletion());
  // Only digits go into the boxes.
  Type(Ui(editor).MinValue, QStringLiteral("-1a2"));
  // Only digits are kept, so "-1a2" becomes "12" and the minus is dropped.
  QCOMPARE(Ui(editor).MinValue->Text(), QStringLiteral("12"));
}

void GlobalEditorTest::selectAllRules() {
  Roster roster({{1, 0, 60}});
  EditorRun run(roster, false, {});
  QVERIFY(run.Shown);
  GlobalAttributeEditor& editor = run.Editor;

  // Tiers and positions follow the same rules for item 0, so one loop checks both.
  for (QListWidget* list : {Ui(editor).clbTiers, Ui(editor).clbPositions}) {
    QList<bool> all(list->count(), true);
    // Toggling item 0 on checks every item.
    ToggleByKey(list, 0);
    QCOMPARE(CheckMarks(list), all);
    // Removing a check mark never changes other items.
    ToggleByKey(list, 2);
    all[2] = false;
    QCOMPARE(CheckMarks(list), all);
    // Unchecking item 0 leaves the other marks as they were.
    ToggleByKey(list, 0);
    all[0] = false;
    QCOMPARE(CheckMarks(list), all);
    // Checking another item leaves item 0 alone.
    ToggleByKey(list, 2);
    all[2] = true;
    QCOMPARE(CheckMarks(list), all);
  }

  QListWidget* attributes = Ui(editor).clbAttributes;
  // 32 rows: "All Attributes" and the 31 names.
  QList<bool> marks(32, true);
  ToggleByKey(attributes, 0);
  QCOMPARE(CheckMarks(attributes), marks);
  // Removing one mark leaves "All Attributes" checked.
  ToggleByKey(attributes, 5);
  marks[5] = false;
  QCOMPARE(CheckMarks(attributes), marks);
  // A single attribute checked: "All Attributes" no longer holds.
  ToggleByKey(attributes, 5);
  marks[5] = true;
  // Checking any single attribute clears "All Attributes". This differs from the tier and position
  // lists, where checking another item leaves item 0 unchanged.
  marks[0] = false;
  QCOMPARE(CheckMarks(attributes), marks);
  // The fourteenth attribute is an attribute like any other.
  Ui(editor).UnselectAttributes->trigger();
  // Rows 14 and 3 are ordinary attributes, so these two marks are the only ones set.
  ToggleByKey(attributes, 14);
  ToggleByKey(attributes, 3);
  QList<bool> two(32, false);
  two[14] = true;
  two[3] = true;
  QCOMPARE(CheckMarks(attributes), two);
}

void GlobalEditorTest::unselectAllClearsEveryItem() {
  Roster roster({{1, 0, 60}});
  EditorRun run(roster, false, {});
  QVERIFY(run.Shown);
  GlobalAttributeEditor& editor = run.Editor;
  const std::pair<QListWidget*, QAction*> menus[] = {
      {Ui(editor).clbTiers, Ui(editor).UnselectTiers},
      {Ui(editor).clbPositions, Ui(editor).UnselectPositions},
      {Ui(editor).clbAttributes, Ui(editor).UnselectAttributes},
  };
  for (const auto& [list, action] : menus) {
    // The menu comes from the list's actions, and each list carries exactly one, "Unselect All".
    QCOMPARE(list->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(list->actions(), QList<QAction*>{action});
    QCOMPARE(action->text(), QStringLiteral("Unselect All"));
    // Everything is checked first, so the action has marks to clear.
    ToggleByKey(list, 0);
    action->trigger();
    QCOMPARE(CheckMarks(list), QList<bool>(list->count(), false));
  }
}

void GlobalEditorTest::resetClearsTheChoices_data() {
  QTest::addColumn<bool>("selected");
  QTest::newRow("all players") << false;
  QTest::newRow("selected players") << true;
}

void GlobalEditorTest::resetClearsTheChoices() {
  QFETCH(bool, selected);
  // One Gold player at position code 0 and one Silver player at code 3.
  Roster roster({{1, 0, 60}, {2, 3, 60}});
  EditorRun run(roster, selected, {0, 1});
  QVERIFY(run.Shown);
  GlobalAttributeEditor& editor = run.Editor;
  ToggleByKey(Ui(editor).clbAttributes, 0);
  if (!selected) {
    ToggleByKey(Ui(editor).clbTiers, 0);
    ToggleByKey(Ui(editor).clbPositions, 0);
  }
  ChooseUpdate(editor, UpdateType::utPercentage, true, QStringLiteral("10"), QStringLiteral("5"),
               QStringLiteral("90"));

  QTest::mouseClick(Ui(editor).btnReset, Qt::LeftButton);
  QCOMPARE(CheckMarks(Ui(editor).clbAttributes), QList<bool>(32, false));
  QCOMPARE(CheckMarks(Ui(editor).clbTiers), QList<bool>(4, false));
  // After Reset, position marks are cleared for all players. In selected mode the rows are the
  // selected players, and they stay checked.
  QCOMPARE(CheckMarks(Ui(editor).clbPositions), QList<bool>(Ui(editor).clbPositions->count(), selected));
  for (QListWidget* list : {Ui(editor).clbAttributes, Ui(editor).clbTiers, Ui(editor).clbPositions})
    QVERIFY(list->currentItem() == nullptr);
  QCOMPARE(Ui(editor).ByValueEdit->Text(), QString());
  QCOMPARE(Ui(editor).MinValue->Text(), QString());
  QCOMPARE(Ui(editor).MaxValue->Text(), QString());
  // The type and sign go back to Fixed and Plus, and so the sign, the limits and Update are
  // disabled again.
  QVERIFY(Ui(editor).rbFixed->isChecked());
  QVERIFY(Ui(editor).rbPlus->isChecked());
  QVERIFY(!Ui(editor).rgPlusMinus->isEnabled());
  QVERIFY(!Ui(editor).LimitsGroupBox->isEnabled());
  QVERIFY(!Ui(editor).UpdateAction->isEnabled());
}

void GlobalEditorTest::rangeLabelFollowsTheOptions() {
  {
    GlobalAttributeEditor editor;
    // A default-built editor shows the normal range.
    QCOMPARE(Ui(editor).lblAttributeRange->text(), QStringLiteral("0 - 99"));
  }
  TempDir dir;
  Options options(QString::fromStdString((dir / "QuorvaleOptions.ini").string()));
  options.LargeValues = true;
  // The range is read when the editor is built. Setting LargeValues back to false afterwards
  // leaves this editor at 0 - 127.
  GlobalAttributeEditor large(nullptr, options.AttributeRange());
  options.LargeValues = false;
  GlobalAttributeEditor normal(nullptr, options.AttributeRange());
  QCOMPARE(Ui(large).lblAttributeRange->text(), QStringLiteral("0 - 127"));
  QCOMPARE(Ui(normal).lblAttributeRange->text(), QStringLiteral("0 - 99"));
  QCOMPARE(Ui(large).lblRangeCaption->text(), QStringLiteral("Attribute Range:"));
  // The caption is drawn in red through the WindowText palette role.
  QCOMPARE(Ui(large).lblRangeCaption->palette().color(QPalette::WindowText), QColor(Qt::red));
}

void GlobalEditorTest::allPlayersLayout() {
  Roster roster({{1, 0, 60}});
  EditorRun run(roster, false, {});
  QVERIFY(run.Shown);
  GlobalAttributeEditor& editor = run.Editor;
  QCOMPARE(editor.windowTitle(), QStringLiteral("Quorvale Global Editor"));
  // In all-players mode the window has its designed size and an Arial 11-pixel font.
  QCOMPARE(editor.size(), QSize(598, 395));
  QCOMPARE(editor.font().family(), QStringLiteral("Arial"));
  QCOMPARE(editor.font().pixelSize(), 11);
  QCOMPARE(Ui(editor).lblTypeHeader->text(), QStringLiteral("Player Attributes"));
  QCOMPARE(Ui(editor).lblTiers->text(), QStringLiteral("&Tiers"));
  QCOMPARE(Ui(editor).lblPositions->text(), QStringLiteral("&Positions"));
  QCOMPARE(Ui(editor).lblAttributes->text(), QStringLiteral("&Attributes"));
  QCOMPARE(Ui(editor).rgType->title(), QStringLiteral("Type  "));
  QCOMPARE(Ui(editor).rgPlusMinus->title(), QStringLiteral("Add/Subtract "));
  QCOMPARE(Ui(editor).LimitsGroupBox->title(), QStringLiteral("Limits "));
  // Each '&' marks the mnemonic letter of its caption.
  QCOMPARE((QStringList{Ui(editor).rbPercentage->text(), Ui(editor).rbEqual->text(), Ui(editor).rbFixed->text(),
                        Ui(editor).rbPlus->text(), Ui(editor).rbMinus->text(), Ui(editor).lblMin->text(), Ui(editor).lblMax->text(),
                        Ui(editor).btnModify->text(), Ui(editor).btnReset->text(), Ui(editor).sbExit->text()}),
           (QStringList{"Percenta&ge", "E&qual", "&Fixed", "+ P&lus", "- Mi&nus", "M&in", "&Max", "&Update", "&Reset",
                        "E&xit"}));

  QStringList positions{QStringLiteral("All Positions")};
  // The position rows are "All Positions" and then every name in PositionNames, in order.
  for (std::string_view name : qvl::PositionNames) positions.append(QString::fromLatin1(name.data(), qsizetype(name.size())));
  QStringList shown;
  for (int row = 0; row < Ui(editor).clbPositions->count(); ++row) shown.append(Ui(editor).clbPositions->item(row)->text());
  QCOMPARE(shown, positions);
  QCOMPARE(Ui(editor).clbTiers->item(3)->text(), QStringLiteral("Bronze"));
  QCOMPARE(Ui(editor).clbAttributes->item(0)->text(), QStringLiteral("All Attributes"));
  QCOMPARE(Ui(editor).clbAttributes->item(31)->text(), QStringLiteral("Name31"));

  QCOMPARE(Ui(editor).clbTiers->size(), QSize(126, 263));
  QCOMPARE(Ui(editor).clbPositions->size(), QSize(126, 263));
  QCOMPARE(Ui(editor).clbAttributes->size(), QSize(153, 263));
  // QRect::right() is x + width − 1, hence the extra 1 when measuring the 7-pixel gap.
  QCOMPARE(Ui(editor).clbAttributes->x() - Ui(editor).clbPositions->geometry().right() - 1, 7);
  QCOMPARE(Ui(editor).ByValueEdit->width(), 121);
  QCOMPARE(Ui(editor).MinValue->width(), 49);
  QCOMPARE(Ui(editor).MaxValue->width(), 49);
  QVERIFY(Ui(editor).btnModify->y() > Ui(editor).clbAttributes->geometry().bottom());
  // Exit sits inside BottomPanel, so its y is measured from the panel and the panel's y is added.
  QVERIFY(Ui(editor).sbExit->y() + Ui(editor).BottomPanel->y() > Ui(editor).btnModify->geometry().bottom());
}

void GlobalEditorTest::selectedPlayersLayout() {
  Roster roster({{1, 0, 60}, {2, 3, 60}, {3, 5, 60}});
  // The all-players editor on the same roster gives the reference geometry for the selected
  // layout.
  EditorRun all(roster, false, {});
  EditorRun run(roster, true, {2, 0});
  QVERIFY(run.Shown);
  GlobalAttributeEditor& editor = run.Editor;
  QVERIFY(editor.SelectedMode());
  // Without the tier list, the selected layout is 63 pixels narrower.
  QCOMPARE(editor.size(), QSize(598 - 63, 395));
  QVERIFY(!Ui(editor).clbTiers->isVisible());
  QVERIFY(!Ui(editor).lblTiers->isVisible());
  QCOMPARE(Ui(editor).lblTypeHeader->text(), QStringLiteral("Attributes"));
  QCOMPARE(Ui(editor).lblPositions->text(), QStringLiteral("Selected Player(s)"));
  // The player list moves left to x 15 and widens to 189 at the same top and height.
  QCOMPARE(Ui(editor).clbPositions->geometry(), QRect(15, Ui(all.Editor).clbPositions->y(), 189, 263));
  QCOMPARE(Ui(editor).lblPositions->x(), 15);
  QCOMPARE(Ui(editor).clbAttributes->x() - Ui(editor).clbPositions->geometry().right() - 1, 7);
  QVERIFY(!Ui(editor).clbPositions->isEnabled());
  QCOMPARE(Ui(editor).clbPositions->contextMenuPolicy(), Qt::NoContextMenu);
  QCOMPARE(Ui(editor).clbPositions->count(), 2);
  // Players are listed in selection order, player 2 (FirstC) first.
  QCOMPARE(Ui(editor).clbPositions->item(0)->text(), QStringLiteral("FirstC LastC"));
  QCOMPARE(Ui(editor).clbPositions->item(1)->text(), QStringLiteral("FirstA LastA"));
  QCOMPARE(CheckMarks(Ui(editor).clbPositions), (QList<bool>{true, true}));
  // Everything on the right keeps its distance to the right edge.
  const auto rightDistance = [](const QWidget* w) { return w->window()->width() - w->geometry().right(); };
  const std::pair<QWidget*, QWidget*> pairs[] = {
      {Ui(all.Editor).rgType, Ui(editor).rgType},          {Ui(all.Editor).rgPlusMinus, Ui(editor).rgPlusMinus},
      {Ui(all.Editor).LimitsGroupBox, Ui(editor).LimitsGroupBox}, {Ui(all.Editor).ValueGroupBox, Ui(editor).ValueGroupBox},
      {Ui(all.Editor).btnModify, Ui(editor).btnModify},    {Ui(all.Editor).btnReset, Ui(editor).btnReset},
      {Ui(all.Editor).clbAttributes, Ui(editor).clbAttributes}};
  for (const auto& [wide, narrow] : pairs) {
    QCOMPARE(narrow->geometry().top(), wide->geometry().top());
    QCOMPARE(rightDistance(narrow), rightDistance(wide));
  }

  // Only the selected players change.
  ScriptedDialogs dialogs;
  ToggleByKey(Ui(editor).clbAttributes, 1);
  ChooseUpdate(editor, UpdateType::utFixed, false, QStringLiteral("5"), {}, {});
  QTest::mouseClick(Ui(editor).btnModify, Qt::LeftButton);
  // Players 0 and 2, the selection, get 5; player 1 keeps 60.
  QCOMPARE((QList<int>{roster.Attr(0), roster.Attr(1), roster.Attr(2)}), (QList<int>{5, 60, 5}));
}

void GlobalEditorTest::modalRunReportsWhetherAnUpdateRan() {
  Roster roster({{1, 0, 60}});
  TempDir dir;
  const std::string names = WriteNames(dir, 31);
  ScriptedDialogs dialogs;
  {
    GlobalAttributeEditor editor(nullptr, {0, 99}, names);
    // The callback runs when the next modal dialog opens, here the editor itself, and ran reports
    // whether it did.
    auto ran = qvl::test::OnNextModal([&](QDialog* dialog) {
      QVERIFY(dialog == &editor);
      QTest::mouseClick(Ui(editor).sbExit, Qt::LeftButton);
    });
    // Leaving with Exit before any update returns false.
    QVERIFY(!editor.ExecuteAllPlayers(roster.Save->Players));
    QVERIFY(*ran);
  }
  {
    qvl::PlayerList selection(false);
    selection.Add(&roster.Player(0));
    GlobalAttributeEditor editor(nullptr, {0, 99}, names);
    auto ran = qvl::test::OnNextModal([&](QDialog*) {
      ToggleByKey(Ui(editor).clbAttributes, 1);
      ChooseUpdate(editor, UpdateType::utFixed, false, QStringLiteral("77"), {}, {});
      QTest::mouseClick(Ui(editor).btnModify, Qt::LeftButton);
      // The close box does what Exit does.
      editor.close();
    });
    // One completed update is enough for true, even when the window is then closed with the close
    // box.
    QVERIFY(editor.ExecuteSelectedPlayers(selection));
    QVERIFY(*ran);
    QCOMPARE(roster.Attr(0), 77);
  }
  // Only the second run updated, so one completion message appears in all.
  QCOMPARE(dialogs.Texts(MessageKind::Message), QStringList{kComplete});
}

void GlobalEditorTest::missingAttributeFileRaisesBeforeShowing() {
  Roster roster({{1, 0, 60}});
  TempDir dir;
  const std::string missing = (dir / "QVLAttributes.txt").string();
  // In both modes the missing names file throws a FileError that names its path. This happens
  // before the editor shows, it does not enter selected mode, and the player keeps 60.
  for (bool selected : {false, true}) {
    GlobalAttributeEditor editor(nullptr, {0, 99}, missing);
    qvl::PlayerList selection(false);
    selection.Add(&roster.Player(0));
    bool raised = false;
    try {
      if (selected)
        editor.ExecuteSelectedPlayers(selection);
      else
        editor.ExecuteAllPlayers(roster.Save->Players);
    } catch (const qvl::FileError& e) {
      raised = true;
      QVERIFY(QString::fromStdString(e.what()).contains(QString::fromStdString(missing)));
    }
    QVERIFY(raised);
    QVERIFY(!editor.isVisible());
    QVERIFY(!editor.SelectedMode());
    QCOMPARE(roster.Attr(0), 60);
  }
}

void GlobalEditorTest::previewShowsThePlanAndUpdateAppliesIt() {
  // Gold running backs are chosen, the Silver one is not.
  Roster roster({{1, 0, 60}, {1, 0, 95}, {2, 0, 50}});
  ScriptedDialogs dialogs;
  EditorRun run(roster, false, {});
  QVERIFY(run.Shown);
  GlobalAttributeEditor& editor = run.Editor;
  auto* counts = editor.findChild<QLabel*>(QStringLiteral("lblPlanCounts"));
  QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("btnPreview")), Qt::LeftButton);
  QVERIFY(editor.PreviewShown());
  // Before a value is typed, the pane asks for one.
  QCOMPARE(counts->text(), QStringLiteral("Enter a value to see the plan."));
  ChooseUpdate(editor, UpdateType::utPercentage, false, QStringLiteral("10"), {}, {});
  // The pane refreshes after a change, hence QTRY. It shows the same refusal text Update would.
  QTRY_COMPARE(counts->text(), kNoTeam);

  ToggleByKey(Ui(editor).clbTiers, 1);
  ToggleByKey(Ui(editor).clbPositions, 1);
  ToggleByKey(Ui(editor).clbAttributes, 1);
  ToggleByKey(Ui(editor).clbAttributes, 2);
  // 60 + 6 and 42 + 4 twice; 95 + 10 is lowered to 99.
  QTRY_COMPARE(counts->text(), QStringLiteral("Plan: 2 players, 4 values, 1 lowered, 0 raised"));
  // The plan lists each value it would write, one per player and chosen attribute.
  const qvl::UpdatePlan plan = editor.PreviewPlan();
  QCOMPARE(plan.Values.size(), size_t(4));
  QCOMPARE(roster.Attr(0), 60);  // nothing is written before Update

  QTest::mouseClick(Ui(editor).btnModify, Qt::LeftButton);
  // Update writes exactly the new values the plan held.
  for (const qvl::PlannedValue& value : plan.Values) QCOMPARE(value.Target->GetAttribute(value.Attribute), value.New);
  QCOMPARE((QList<int>{roster.Attr(0), roster.Attr(1), roster.Attr(2)}), (QList<int>{66, 99, 50}));
  // 42 + 4 = 46.
  QCOMPARE(roster.Attr(0, 2), 46);
  // The next Update starts from the values just written: 99 stays.
  QCOMPARE(counts->text(), QStringLiteral("Plan: 2 players, 3 values, 1 lowered, 0 raised"));

  // A change Update meets before the pane has shown it is the one written.
  Type(Ui(editor).ByValueEdit, QStringLiteral("50"));
  QTest::mouseClick(Ui(editor).btnModify, Qt::LeftButton);
  // 66 + 33 = 99. Attribute 2: 46 + 23 = 69.
  QCOMPARE(roster.Attr(0), 99);
  QCOMPARE(roster.Attr(0, 2), 69);
  QCOMPARE(dialogs.Texts(MessageKind::Message), (QStringList{kComplete, kComplete}));
}

void GlobalEditorTest::previewPaneWidensTheWindowAndChartsEachAttribute() {
  Roster roster({{1, 0, 60}, {1, 0, 80}});
  for (const bool selected : {false, true}) {
    ScriptedDialogs dialogs;
    EditorRun run(roster, selected, {0, 1});
    QVERIFY(run.Shown);
    GlobalAttributeEditor& editor = run.Editor;
    const QSize designed = editor.size();
    auto* pane = editor.findChild<QWidget*>(QStringLiteral("PreviewPane"));
    QVERIFY(!pane->isVisible());
    editor.SetPreviewShown(true);
    QVERIFY(pane->isVisible());
    // Showing the pane widens the window by the pane's width and keeps its height, and the pane
    // takes up the right edge.
    QCOMPARE(editor.size(), QSize(designed.width() + pane->width(), designed.height()));
    QCOMPARE(pane->geometry().right(), editor.width() - 1);
    // Exit stays in the corner; the controls at the left stay where they were.
    QCOMPARE(Ui(editor).sbExit->mapTo(&editor, QPoint(0, 0)).x() + Ui(editor).sbExit->width() + 8, editor.width());
    QVERIFY(Ui(editor).btnReset->geometry().right() < pane->x());

    if (!selected) {
      ToggleByKey(Ui(editor).clbTiers, 0);
      ToggleByKey(Ui(editor).clbPositions, 0);
    }
    ToggleByKey(Ui(editor).clbAttributes, 3);
    ToggleByKey(Ui(editor).clbAttributes, 1);
    ChooseUpdate(editor, UpdateType::utFixed, false, QStringLiteral("70"), {}, {});
    // RefreshPreview rebuilds the pane now, so the charts can be counted without waiting.
    editor.RefreshPreview();
    const auto charts = [&] { return editor.findChildren<AttributeChart*>(); };
    // One chart per checked attribute: 1 and 3.
    QCOMPARE(charts().size(), 2);
    auto* first = editor.findChild<AttributeChart*>(QStringLiteral("PreviewChart0"));
    // Chart 0 is attribute 1 although it was checked second, so charts follow attribute order.
    QCOMPARE(first->Figure().Title, QStringLiteral("Name1"));
    const ChartPanel& bars = first->Figure().Panels.at(0);
    QCOMPARE(bars.Kind, ChartKind::Histogram);
    QCOMPARE(bars.Series.size(), size_t(2));
    // The first series is the values before the update, and the second those after it.
    QCOMPARE(bars.Series[0].Counts, qvl::Histogram({60, 80}, 5, 99));
    QCOMPARE(bars.Series[1].Counts, qvl::Histogram({70, 70}, 5, 99));

    QTest::mouseClick(editor.findChild<QRadioButton*>(QStringLiteral("rbBoxPlots")), Qt::LeftButton, Qt::NoModifier,
                      QPoint(6, 6));
    const ChartPanel& boxes = first->Figure().Panels.at(0);
    QCOMPARE(boxes.Kind, ChartKind::BoxPlot);
    // The box before the update has a median of 70, the middle of 60 and 80.
    QCOMPARE(boxes.Boxes.at(0).Summary.Median, 70.0);  // before: 60 and 80
    QCOMPARE(boxes.Boxes.at(1).Summary.Max, 70.0);
    // The box for the old values is muted; the box for the new ones is not.
    QVERIFY(boxes.Boxes.at(0).Muted && !boxes.Boxes.at(1).Muted);

    Ui(editor).UnselectAttributes->trigger();
    ToggleByKey(Ui(editor).clbAttributes, 2);
    // QTRY is used because the pane refreshes after the change; one attribute leaves one chart.
    QTRY_COMPARE(charts().size(), 1);

    editor.SetPreviewShown(false);
    // Hiding the pane gives back the designed size.
    QCOMPARE(editor.size(), designed);
    QVERIFY(!pane->isVisible());
  }
}

void GlobalEditorTest::previewFollowsTheOptions() {
  TempDir dir;
  Options options(QString::fromStdString((dir / "QuorvaleOptions.ini").string()));
  // With this option set, the editor opens with its preview shown. Hiding the pane writes false
  // back into the options.
  options.GlobalEditorPreview = true;
  ScriptedDialogs dialogs;
  RosterWindow form(&options);
  form.LoadGameSave(qvl::test::WriteDemoFile(dir));
  bool shownAtStart = false;
  auto ran = qvl::test::OnNextModal([&](QDialog* dialog) {
    auto* editor = qobject_cast<GlobalAttributeEditor*>(dialog);
    shownAtStart = editor && editor->PreviewShown();
    if (editor) editor->SetPreviewShown(false);
    dialog->close();
  });
  // GlobalEdit runs the editor modally, so the callback above inspects it and closes it.
  form.GlobalEdit();
  QVERIFY(*ran);
  QVERIFY(shownAtStart);
  QVERIFY(!options.GlobalEditorPreview);
}

QTEST_MAIN(GlobalEditorTest)
#include "GlobalEditorTest.moc"
