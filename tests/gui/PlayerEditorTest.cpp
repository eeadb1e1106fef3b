// The player editor driven as a user drives it: every field loaded into its
// box and stored back from it, the header card, the attribute rows and the
// ability boxes, Cancel in all its forms, stored values that the boxes have
// no place for, missing birth dates, several players at once, and an
// attribute name file that cannot name every row.
#include <QAbstractItemView>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <map>
#include <set>

#include "data/Vocabularies.h"
#include "data/SaveFile.h"
#include "data/RecordLayout.h"
#include "editors/PlayerEditorDialog.h"
#include "editors/AttributeRow.h"
#include "support/Fifo.h"
#include "support/ModalDriver.h"
#include "support/SaveFixture.h"
#include "support/ScriptedDialogs.h"

using namespace qvlgui;
using qvl::Player;
using qvl::test::ScriptedDialogs;
using qvl::test::TempDir;

namespace {

// The range handed to each editor's attribute rows. kNormal is the default for NewEditor and
// EditSingle. kLarge is used where a stored 110 must fall inside the range, and where the layout
// checks that every row's maximum is 127.
constexpr qvl::AttributeRange kNormal{0, 99};
constexpr qvl::AttributeRange kLarge{0, 127};

// Players over noise, so that a stray write into any record value shows.
struct Players {
  // Builds a roster save from a fixture seeded with seed and adds count players. Only the first is
  // named John and the others Al, and last names cycle through four entries. Player 0 is therefore
  // always "John Smith", the name the header check expects. Save wraps the fixture's bytes, so the
  // players live inside the save's records.
  explicit Players(int count, uint64_t seed = 5) {
    qvl::test::SaveFixture fixture(qvl::sfRoster, seed);
    const char* last[] = {"Smith", "Jones", "Brown", "Green"};
    for (int i = 0; i < count; ++i) fixture.AddPlayer(2 * i, i == 0 ? "John" : "Al", last[i % 4]);
    Save = std::make_unique<qvl::SaveFile>("editor.ros", fixture.Bytes());
  }
  // Returns a reference into the save's player list, so every edit a test makes lands in the
  // save's own records and shows up in Values. It is const because only the Save pointer is const,
  // not the players.
  Player& operator[](int i) const { return *Save->Players.Items(i); }
  std::unique_ptr<qvl::SaveFile> Save;
};

// Linear search of the editor's field table by control name. An unknown name stops the whole run
// through qFatal, since no check can proceed without its box.
const EditorField& Field(std::string_view controlName) {
  for (const EditorField& field : EditorFields())
    if (field.ControlName == controlName) return field;
  qFatal("no editor field %s", std::string(controlName).c_str());
}

// The record field a list or spin box edits.
const qvl::RecordField& RecordFieldOf(const EditorField& field) {
  // Matches the field to an int32 record field by member pointer. This turns a box into the record
  // name that Changed reports, which is how loadsAndStoresEveryField builds its list of expected
  // changes.
  for (const qvl::RecordField& f : qvl::RecordFields())
    if (f.Kind == qvl::FieldKind::fkInt32 && f.Int32Member == field.Member) return f;
  qFatal("no record field for %s", std::string(field.ControlName).c_str());
}

void Set(Player& player, const char* recordField, int64_t value) {
  // Looks the record field up by name and writes through it. recordField must name an existing
  // record field, because the lookup's result is used directly.
  qvl::FindRecordField(recordField)->Set(player, value);
}

// Every named value of a player by its record name, plus the two names.
std::map<QString, int64_t> Values(const Player& player) {
  // Keys are the record fields' own names. Because the map is ordered, Changed later reports names
  // in key order.
  std::map<QString, int64_t> values;
  for (const qvl::RecordField& f : qvl::RecordFields())
    values[QString::fromLatin1(f.Name.data(), static_cast<qsizetype>(f.Name.size()))] = f.Get(player);
  // The two names are folded into numbers with std::hash so they sit in the same map as the
  // numeric values; an edited name then shows as a changed entry.
  values[QStringLiteral("FirstName")] = static_cast<int64_t>(std::hash<std::string>{}(player.FirstName));
  values[QStringLiteral("LastName")] = static_cast<int64_t>(std::hash<std::string>{}(player.LastName));
  return values;
}

// The names of the values that differ.
QStringList Changed(const std::map<QString, int64_t>& before, const Player& player) {
  // Both maps come from Values, so every key read through at() exists in before. A name appears
  // only when its value now differs from the snapshot.
  QStringList names;
  for (const auto& [name, value] : Values(player))
    if (before.at(name) != value) names << name;
  return names;
}

// Every General-tab value in a list or spin box set to an item the box
// has, spread over the lists so that a box showing the wrong item shows.
void SetListedValues(Player& player) {
  // k counts list and spin fields together in table order, so neighbouring boxes get different
  // offsets. For a list, the value is First + (3k+1) mod ItemCount: k=0 gives First+1, and k=1
  // gives First+4 wrapped into the list. A spin box gets First+40+k. The birth date is 1984-12-31
  // and attribute n is 40+n, so attribute 3 is 43.
  int k = 0;
  for (const EditorField& field : EditorFields()) {
    if (field.Control == EditorControl::ecList) player.*field.Member = field.First + (3 * k++ + 1) % field.ItemCount();
    if (field.Control == EditorControl::ecSpin) player.*field.Member = field.First + 40 + k++;
  }
  player.SetBirthDate(std::chrono::year_month_day{std::chrono::year(1984), std::chrono::month(12), std::chrono::day(31)});
  for (int n = 1; n <= qvl::kAttributeCount; ++n) player.SetAttribute(n, 40 + n);
}

// The editor's controls, found by their object names.
template <class T>
T* Find(const PlayerEditorDialog& editor, const char* name) {
  // findChild searches all descendants, not just direct children. A name the editor lacks ends the
  // run, so a renamed control fails loudly rather than returning null.
  T* child = editor.findChild<T*>(QString::fromLatin1(name));
  if (!child) qFatal("the player editor has no %s", name);
  return child;
}

// Each member is looked up on construction, so building a Controls also asserts that all of these
// named controls exist. The pointers belong to the editor and are valid only while it lives.
struct Controls {
  explicit Controls(const PlayerEditorDialog& editor)
      : HeaderCard(Find<QWidget>(editor, "HeaderCard")),
        lblPlayerName(Find<QLabel>(editor, "lblPlayerName")),
        lblJersey(Find<QLabel>(editor, "lblJersey")),
        lblPosition(Find<QLabel>(editor, "lblPosition")),
        lblHeight(Find<QLabel>(editor, "lblHeight")),
        lblWeight(Find<QLabel>(editor, "lblWeight")),
        lblTier(Find<QLabel>(editor, "lblTier")),
        lblAge(Find<QLabel>(editor, "lblAge")),
        FPageControl(Find<QTabWidget>(editor, "FPageControl")),
        tsGeneral(Find<QWidget>(editor, "tsGeneral")),
        tsAttributes(Find<QWidget>(editor, "tsAttributes")),
        tsAbilities(Find<QWidget>(editor, "tsAbilities")),
        FirstNameTxt(Find<QLineEdit>(editor, "FirstNameTxt")),
        LastNameTxt(Find<QLineEdit>(editor, "LastNameTxt")),
        cbJersey(Find<QComboBox>(editor, "cbJersey")),
        DOBPicker(Find<QDateEdit>(editor, "DOBPicker")),
        ButtonPanel(Find<QWidget>(editor, "ButtonPanel")),
        btnOK(Find<QPushButton>(editor, "btnOK")),
        btnCancel(Find<QPushButton>(editor, "btnCancel")),
        AcceptAction(Find<QAction>(editor, "AcceptAction")),
        CancelAction(Find<QAction>(editor, "CancelAction")) {}
  QWidget* HeaderCard;
  QLabel* lblPlayerName;
  QLabel* lblJersey;
  QLabel* lblPosition;
  QLabel* lblHeight;
  QLabel* lblWeight;
  QLabel* lblTier;
  QLabel* lblAge;
  QTabWidget* FPageControl;
  QWidget* tsGeneral;
  QWidget* tsAttributes;
  QWidget* tsAbilities;
  QLineEdit* FirstNameTxt;
  QLineEdit* LastNameTxt;
  QComboBox* cbJersey;
  QDateEdit* DOBPicker;
  QWidget* ButtonPanel;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QAction* AcceptAction;
  QAction* CancelAction;
};

// Builds a fresh Controls on every call, repeating all of the lookups; callers use it inline
// rather than keeping a copy.
Controls Ui(const PlayerEditorDialog& editor) { return Controls(editor); }

template <class T>
T* Box(PlayerEditorDialog& editor, std::string_view controlName) {
  // qobject_cast yields null when the field's box is not a T. Callers dereference the result, so T
  // must match the field's control kind.
  return qobject_cast<T*>(editor.FieldBox(Field(controlName)));
}

// Picks item index of a list the way a user does: opens the drop-down list
// and clicks the item.
void Pick(QComboBox* box, int index) {
  // Opens the popup, scrolls the item into view so its visual rect lies inside the viewport even
  // in long lists such as jersey numbers, then clicks its centre. A failed QCOMPARE or QVERIFY
  // here records the failure and returns only from Pick; the caller carries on.
  box->showPopup();
  QAbstractItemView* view = box->view();
  const QModelIndex item = view->model()->index(index, box->modelColumn());
  view->scrollTo(item);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
  QCOMPARE(box->currentIndex(), index);
  QVERIFY(!view->isVisible());
}

// Clicks Accept with the mouse so the same path as a user's is taken, rather than calling accept()
// directly.
void Accept(PlayerEditorDialog& editor) { QTest::mouseClick(Ui(editor).btnOK, Qt::LeftButton); }

using Act = std::function<void(PlayerEditorDialog&)>;

// Runs open (which shows editor modally) while act plays the user. A check
// that fails inside act must not leave the dialog open, so it is closed
// with Cancel then. ran tells whether the dialog showed at all.
bool Run(PlayerEditorDialog& editor, const std::function<bool()>& open, const Act& act, bool& ran) {
  // Registers a callback for the next modal dialog; it runs act while open() is blocked inside the
  // modal loop. If a check in act fails, act returns early with the dialog still up, and reject()
  // closes it so open() can return.
  auto shown = qvl::test::OnNextModal([&editor, &act](QDialog* dialog) {
    act(editor);
    if (dialog->isVisible()) dialog->reject();
  });
  // open() returns only once the dialog has closed, either by act or by the reject above.
  const bool result = open();
  // shown records whether the callback ran. Without it, a dialog that never appeared would skip
  // every check in act and pass silently.
  ran = *shown;
  return result;
}

}  // namespace

// QTest runs each private slot as a test, in declaration order. A slot named with _data fills the
// rows its partner runs once per row, and initTestCase runs once before all of them.
class PlayerEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();

  void fieldTableCoversEveryPlayerValue();
  void loadsAndStoresEveryField();
  void listsAndHeaderFollowTheStoredCodes_data();
  void listsAndHeaderFollowTheStoredCodes();
  void ageCountsQuarterDayYears_data();
  void ageCountsQuarterDayYears();
  void attributeRowsShowAndKeepUntouchedValues_data();
  void attributeRowsShowAndKeepUntouchedValues();
  void fourthQuarterComebackBoxStandsForAbility29();
  void cancelLeavesThePlayerUntouched_data();
  void cancelLeavesThePlayerUntouched();
  void storedValuesWithoutAPlaceSurviveAccept_data();
  void storedValuesWithoutAPlaceSurviveAccept();
  void userCanLeaveAndReturnToAStoredValue();
  void missingOrImpossibleBirthDateStaysUnlessPicked_data();
  void missingOrImpossibleBirthDateStaysUnlessPicked();
  void multiPlayerShowsGeneralTabWithNoValues();
  void multiPlayerAppliesExactlyTheChangedFields();
  void multiPlayerAppliesEveryList();
  void attributeNameFileProblemsAreReportedOnce_data();
  void attributeNameFileProblemsAreReportedOnce();
  void layoutFollowsTheDesign();

 private:
  // Each editor has no parent and reads the attribute names file written in initTestCase. The
  // unique_ptr owns it.
  std::unique_ptr<PlayerEditorDialog> NewEditor(qvl::AttributeRange range = kNormal) {
    return std::make_unique<PlayerEditorDialog>(nullptr, range, FNamesFile);
  }
  // Edits player in a fresh editor; true when it was accepted.
  bool EditSingle(Player& player, const Act& act, qvl::AttributeRange range = kNormal) {
    // A fresh editor per call keeps state from one edit out of the next. The result is true only
    // when the dialog showed and was accepted; a dialog that never showed also logs a warning.
    auto editor = NewEditor(range);
    bool ran = false;
    const bool result = Run(*editor, [&] { return editor->EditSinglePlayer(player); }, act, ran);
    if (!ran) qWarning("the editor never showed");
    return result && ran;
  }

  // FDir keeps the temporary directory, and so the names file, alive for the whole run; FNamesFile
  // is that file's path.
  std::unique_ptr<TempDir> FDir;
  std::string FNamesFile;
};

void PlayerEditorTest::initTestCase() {
  // The offscreen platform says for every drop-down list that it cannot
  // raise it or grab the keyboard; nothing depends on either.
  static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.startsWith(QLatin1String("This plugin does not support"))) previous(type, context, message);
  });
  FDir = std::make_unique<TempDir>();
  // Writes one "Name n" line per attribute row with CRLF endings. The layout test expects captions
  // of the form "Name n:", so the editor must drop the line ends.
  FNamesFile = (*FDir / "QVLAttributes.txt").string();
  QFile file(QString::fromStdString(FNamesFile));
  QVERIFY(file.open(QIODevice::WriteOnly));
  for (int n = 1; n <= qvl::kAttributeCount; ++n) file.write(QByteArray("Name ") + QByteArray::number(n) + "\r\n");
}

void PlayerEditorTest::fieldTableCoversEveryPlayerValue() {
  // Every value of the record that a user may edit has exactly one box:
  // a value added to the player and not to the editor's table shows here.
  for (const qvl::RecordField& f : qvl::RecordFields()) {
    // Only encoded int32 values need a box; fields of any other kind or not encoded are skipped.
    if (f.Kind != qvl::FieldKind::fkInt32 || !f.Encoded) continue;
    const auto count = std::count_if(EditorFields().begin(), EditorFields().end(),
                                     [&f](const EditorField& field) { return field.Member == f.Int32Member; });
    QVERIFY2(count == 1, std::string(f.Name).c_str());
  }
  // The birth date is one date box covering three record values, so exactly one date field must
  // exist.
  const auto dates = std::count_if(EditorFields().begin(), EditorFields().end(),
                                   [](const EditorField& field) { return field.Control == EditorControl::ecDate; });
  QCOMPARE(dates, 1);

  auto editor = NewEditor();
  // One set of (row, column) places per group, indexed by the group's value. A second box at a
  // place already taken makes the insert fail.
  std::set<std::pair<int, int>> places[2];
  for (const EditorField& field : EditorFields()) {
    const QString name = QString::fromLatin1(field.ControlName.data(), static_cast<qsizetype>(field.ControlName.size()));
    QWidget* box = editor->findChild<QWidget*>(name);
    QVERIFY2(box && box == editor->FieldBox(field), qPrintable(name));
    QCOMPARE(editor->FieldLabel(field)->text(), QString::fromLatin1(field.Caption.data(), static_cast<qsizetype>(field.Caption.size())));
    QVERIFY2(places[int(field.Group)].insert({field.Row, field.Column}).second, qPrintable(name));
    const bool general = field.Group == EditorGroup::egGeneral;
    // Labels carry tooltips only in the General group. Boxes there carry one too, except name and
    // date boxes; boxes in other groups carry none.
    QCOMPARE(!editor->FieldLabel(field)->toolTip().isEmpty(), general);
    const bool boxHint = general && field.Control != EditorControl::ecName && field.Control != EditorControl::ecDate;
    QCOMPARE(!box->toolTip().isEmpty(), boxHint);
    // Item i shows ItemText(First+i) and carries First+i as its data. The stored value is
    // therefore the index plus First, and the other tests rely on this.
    if (auto* list = qobject_cast<QComboBox*>(box)) {
      QCOMPARE(list->count(), field.ItemCount());
      for (int i = 0; i < list->count(); ++i) {
        QCOMPARE(list->itemText(i), field.ItemText(field.First + i));
        QCOMPARE(list->itemData(i).toInt(), field.First + i);
      }
    }
  }
  // Spot checks of single captions and items that the table loop only compares against the table
  // itself.
  QCOMPARE(editor->FieldBox(Field("cbJersey"))->toolTip(), QStringLiteral("Jersey Number"));
  QCOMPARE(editor->FieldLabel(Field("DOBPicker"))->toolTip(), QStringLiteral("Date Of Birth"));
  QCOMPARE(Box<QComboBox>(*editor, "cbPos")->itemText(10), QStringLiteral("OLB"));
  QCOMPARE(Box<QComboBox>(*editor, "cbTier")->itemText(0), QStringLiteral("-"));
  QCOMPARE(Box<QComboBox>(*editor, "cbLeftWrist")->itemText(11), QStringLiteral("Forearm QB White"));
}

void PlayerEditorTest::loadsAndStoresEveryField() {
  // SetListedValues gives every box a value it can show. Abilities 7 and 8 start in opposite
  // states, so clicking each proves both directions of the toggle.
  Players players(1);
  Player& player = players[0];
  SetListedValues(player);
  player.SetAbility(7, 1);
  player.SetAbility(8, 0);
  const auto before = Values(player);

  QStringList expectedChanges;
  std::map<const EditorField*, int> expected;
  QDate pickedDate;
  const bool accepted = EditSingle(player, [&](PlayerEditorDialog& editor) {
    QCOMPARE(Ui(editor).FPageControl->currentWidget(), Ui(editor).tsGeneral);
    // Walks every field in table order. Name boxes must show the stored name and be disabled;
    // lists step to the next item, spin boxes step up, and the date steps down. The new value is
    // recorded for each box.
    for (const EditorField& field : EditorFields()) {
      QWidget* box = editor.FieldBox(field);
      switch (field.Control) {
        case EditorControl::ecName:
          QCOMPARE(static_cast<QLineEdit*>(box)->text(), QString::fromStdString(player.*field.Text));
          QVERIFY(!box->isEnabled());
          break;
        case EditorControl::ecList: {
          auto* list = static_cast<QComboBox*>(box);
          const int value = player.*field.Member;
          QCOMPARE(list->currentIndex(), value - field.First);
          QCOMPARE(list->currentText(), field.ItemText(value));
          // Wraps past the end, so a list of 30 at index 29 goes to 0; every list therefore truly
          // changes.
          const int next = (list->currentIndex() + 1) % field.ItemCount();
          Pick(list, next);
          expected[&field] = field.First + next;
          // The record name of the edited value is added, so the final comparison expects exactly
          // these names to differ.
          expectedChanges << QString::fromLatin1(RecordFieldOf(field).Name.data());
          break;
        }
        case EditorControl::ecSpin: {
          auto* spin = static_cast<QSpinBox*>(box);
          QCOMPARE(spin->value(), player.*field.Member);
          QTest::keyClick(spin, Qt::Key_Up);
          expected[&field] = player.*field.Member + 1;
          expectedChanges << QString::fromLatin1(RecordFieldOf(field).Name.data());
          break;
        }
        case EditorControl::ecDate: {
          auto* date = static_cast<QDateEdit*>(box);
          QCOMPARE(date->date(), QDate(1984, 12, 31));
          // Key_Down steps whichever date section has focus. Only a valid date different from the
          // loaded one is required, not which part moved.
          QTest::keyClick(date, Qt::Key_Down);
          pickedDate = date->date();
          QVERIFY(pickedDate.isValid() && pickedDate != QDate(1984, 12, 31));
          break;
        }
      }
    }
    // Attribute 3 was set to 40+3 by SetListedValues. One Key_Right step moves it to 44, checked
    // after Accept.
    QCOMPARE(editor.AttributeRowAt(3)->Value(), 43);
    QTest::keyClick(editor.AttributeRowAt(3)->TrackBar(), Qt::Key_Right);
    QVERIFY(editor.AbilityBox(7)->isChecked());
    QVERIFY(!editor.AbilityBox(8)->isChecked());
    QTest::mouseClick(editor.AbilityBox(7), Qt::LeftButton);
    QTest::mouseClick(editor.AbilityBox(8), Qt::LeftButton);
    Accept(editor);
  });
  QVERIFY(accepted);
  // Each box's new value must have reached its record member.
  for (const auto& [field, value] : expected)
    QVERIFY2(player.*field->Member == value, std::string(field->ControlName).c_str());
  const qvl::BirthDate stored = player.GetBirthDate();
  QVERIFY(stored);
  // The stored date is tested for presence before its parts are read, then rebuilt as a QDate to
  // compare with what the box showed.
  QCOMPARE(QDate(int(stored->year()), int(unsigned(stored->month())), int(unsigned(stored->day()))), pickedDate);
  QCOMPARE(player.GetAttribute(3), 44);
  QCOMPARE(player.GetAbility(7), 0);
  QCOMPARE(player.GetAbility(8), 1);

  // Nothing else moved: no other attribute, ability or record value.
  QStringList changed = Changed(before, player);
  // Stepping the date changes one of the three birth values, depending on which section moved. All
  // three are removed, and the date is checked directly above instead.
  changed.removeAll(QStringLiteral("BirthYear"));
  changed.removeAll(QStringLiteral("BirthMonth"));
  changed.removeAll(QStringLiteral("BirthDay"));
  // Attribute and ability values carry their record names, so these three joins the per-box names.
  // Sorting both lists makes the order irrelevant.
  expectedChanges << "Attribute3" << "Ability7" << "Ability8";
  changed.sort();
  expectedChanges.sort();
  QCOMPARE(changed, expectedChanges);
}

void PlayerEditorTest::listsAndHeaderFollowTheStoredCodes_data() {
  // Each row stores one value and checks the list's index and text, plus the matching header label
  // when headerLabel is non-empty. Height 12 maps to index 0, so height 74 is index 62, shown as
  // 6' 2". Face mask starts at 1, and skin tone shows as value+1.
  QTest::addColumn<QString>("recordField");
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("box");
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("headerLabel");
  QTest::addColumn<QString>("headerText");
  QTest::newRow("height 74") << "Height" << 74 << "cbHeight" << 62 << "6' 2\"" << "lblHeight" << "6' 2\"";
  QTest::newRow("height 12") << "Height" << 12 << "cbHeight" << 0 << "1' 0\"" << "lblHeight" << "1' 0\"";
  QTest::newRow("face mask 1") << "FaceMask" << 1 << "cbFaceMask" << 0 << "Type 1" << "" << "";
  QTest::newRow("face mask 30") << "FaceMask" << 30 << "cbFaceMask" << 29 << "Type 30" << "" << "";
  QTest::newRow("skin tone 0") << "SkinTone" << 0 << "cbSkin" << 0 << "SkinTone 1" << "" << "";
  QTest::newRow("left shoe 7") << "LeftShoe" << 7 << "cbLeftShoe" << 7 << "Color 8" << "" << "";
  QTest::newRow("tier 2") << "Tier" << 2 << "cbTier" << 2 << "Silver" << "lblTier" << "Silver";
  QTest::newRow("tier 0") << "Tier" << 0 << "cbTier" << 0 << "-" << "lblTier" << "-";
  QTest::newRow("position 16") << "Position" << 16 << "cbPos" << 16 << "DE" << "lblPosition" << "DE";
  QTest::newRow("jersey 99") << "Jersey" << 99 << "cbJersey" << 99 << "99" << "lblJersey" << "99";
  QTest::newRow("right elbow 14") << "RightElbow" << 14 << "cbRightElbow" << 14 << "Turftape Team" << "" << "";
}

void PlayerEditorTest::listsAndHeaderFollowTheStoredCodes() {
  QFETCH(QString, recordField);
  QFETCH(int, value);
  QFETCH(QString, box);
  QFETCH(int, index);
  QFETCH(QString, text);
  QFETCH(QString, headerLabel);
  QFETCH(QString, headerText);
  Players players(1);
  Player& player = players[0];
  SetListedValues(player);
  // A weight within range, set on every row so the header's weight label is checked each time.
  player.Weight = 231;
  // Set after SetListedValues, so the row's value replaces the spread value for that field.
  Set(player, qPrintable(recordField), value);
  QVERIFY(EditSingle(player, [&](PlayerEditorDialog& editor) {
    auto* list = editor.findChild<QComboBox*>(box);
    QCOMPARE(list->currentIndex(), index);
    QCOMPARE(list->currentText(), text);
    if (!headerLabel.isEmpty()) QCOMPARE(editor.findChild<QLabel*>(headerLabel)->text(), headerText);
    QCOMPARE(Ui(editor).lblPlayerName->text(), QStringLiteral("John Smith"));
    QCOMPARE(Ui(editor).lblWeight->text(), QStringLiteral("231"));
    Accept(editor);
  }));
  // Accepting without touching the list keeps the loaded value.
  QCOMPARE(qvl::FindRecordField(qPrintable(recordField))->Get(player), value);
}

void PlayerEditorTest::ageCountsQuarterDayYears_data() {
  // The player is born 1984-12-31. The 26 years up to 2010-12-31 hold six leap days, giving 9496
  // days. 26 × 365.25 is 9496.5 days, which ends at noon that day, so the age reads 25 at 11:00
  // and 26 from 12:00 on.
  QTest::addColumn<QDateTime>("now");
  QTest::addColumn<QString>("age");
  QTest::newRow("11:00 on the 26th birthday") << QDateTime(QDate(2010, 12, 31), QTime(11, 0)) << "25";
  QTest::newRow("13:00 on the 26th birthday") << QDateTime(QDate(2010, 12, 31), QTime(13, 0)) << "26";
  QTest::newRow("noon is exactly 26 years") << QDateTime(QDate(2010, 12, 31), QTime(12, 0)) << "26";
  QTest::newRow("the birth day") << QDateTime(QDate(1984, 12, 31), QTime(23, 0)) << "0";
}

void PlayerEditorTest::ageCountsQuarterDayYears() {
  QFETCH(QDateTime, now);
  QFETCH(QString, age);
  Players players(1);
  SetListedValues(players[0]);  // born 1984-12-31
  auto editor = NewEditor();
  // Replaces the editor's clock, so the age follows the row's time and not the machine's.
  editor->Now = [now] { return now; };
  bool ran = false;
  // The act never accepts, so Run's reject closes the dialog; only ran matters here.
  Run(*editor, [&] { return editor->EditSinglePlayer(players[0]); },
      [&](PlayerEditorDialog& e) { QCOMPARE(Ui(e).lblAge->text(), age); }, ran);
  QVERIFY(ran);
}

void PlayerEditorTest::attributeRowsShowAndKeepUntouchedValues_data() {
  // key 0 means the row is left untouched. 110 lies outside 0–99, so that row is marked. Moved
  // down in 0–99, the slider can hold at most 99, and one step left stores 98. In 0–127, one step
  // right stores 111.
  QTest::addColumn<bool>("large");
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("outside");
  QTest::addColumn<int>("stored");
  QTest::newRow("0-99, untouched") << false << 0 << true << 110;
  QTest::newRow("0-99, moved down") << false << int(Qt::Key_Left) << true << 98;
  QTest::newRow("0-127, untouched") << true << 0 << false << 110;
  QTest::newRow("0-127, moved up") << true << int(Qt::Key_Right) << false << 111;
}

void PlayerEditorTest::attributeRowsShowAndKeepUntouchedValues() {
  QFETCH(bool, large);
  QFETCH(int, key);
  QFETCH(bool, outside);
  QFETCH(int, stored);
  Players players(1);
  Player& player = players[0];
  SetListedValues(player);
  // A stored value above the normal maximum but within the large one.
  player.SetAttribute(5, 110);
  const auto before = Values(player);
  QVERIFY(EditSingle(
      player,
      [&](PlayerEditorDialog& editor) {
        AttributeRow* row = editor.AttributeRowAt(5);
        QCOMPARE(row->Max(), large ? 127 : 99);
        QCOMPARE(row->Min(), 0);
        // The stored number shows, marked when the range does not hold it.
        QCOMPARE(row->Value(), 110);
        QCOMPARE(row->ValueLabel()->text(), QStringLiteral("110"));
        QCOMPARE(row->OutsideRange(), outside);
        if (key) QTest::keyClick(row->TrackBar(), Qt::Key(key));
        Accept(editor);
      },
      large ? kLarge : kNormal));
  QCOMPARE(player.GetAttribute(5), stored);
  // Untouched, the stored 110 survives even where the range ends at 99. Moved, only Attribute5
  // differs.
  QCOMPARE(Changed(before, player), stored == 110 ? QStringList() : QStringList{"Attribute5"});
}

void PlayerEditorTest::fourthQuarterComebackBoxStandsForAbility29() {
  // The vocabulary name differs from the box's caption for ability 29 alone. Every other box must
  // show its vocabulary name exactly.
  QCOMPARE(qvl::AbilityName(29), std::string_view("Fourth Quarter Comeback"));
  Players players(1);
  Player& player = players[0];
  // Only ability 29 is set, so clearing its box is the single change expected.
  for (int k = 0; k <= qvl::MaxAbilityIndex; ++k) player.SetAbility(k, k == 29 ? 1 : 0);
  const auto before = Values(player);
  QVERIFY(EditSingle(player, [&](PlayerEditorDialog& editor) {
    for (int k = 0; k <= qvl::MaxAbilityIndex; ++k) {
      QCheckBox* box = editor.AbilityBox(k);
      QCOMPARE(box->objectName(), QStringLiteral("cbAbility%1").arg(k));
      QCOMPARE(box->isChecked(), k == 29);
      if (k != 29) QCOMPARE(box->text().toStdString(), std::string(qvl::AbilityName(k)));
    }
    QCOMPARE(editor.AbilityBox(29)->text(), QStringLiteral("4th Quarter Comeback"));
    QTest::mouseClick(editor.AbilityBox(29), Qt::LeftButton);
    Accept(editor);
  }));
  QCOMPARE(player.GetAbility(29), 0);
  QCOMPARE(Changed(before, player), QStringList{"Ability29"});
}

void PlayerEditorTest::cancelLeavesThePlayerUntouched_data() {
  // 0 clicks Cancel, 1 sends Esc to the position list, and 2 closes the window. All three must
  // reject.
  QTest::addColumn<int>("way");
  QTest::newRow("Cancel button") << 0;
  QTest::newRow("Esc") << 1;
  QTest::newRow("close box") << 2;
}

void PlayerEditorTest::cancelLeavesThePlayerUntouched() {
  QFETCH(int, way);
  Players players(1);
  Player& player = players[0];
  SetListedValues(player);
  const auto before = Values(player);
  auto editor = NewEditor();
  bool ran = false;
  const bool result = Run(*editor, [&] { return editor->EditSinglePlayer(player); },
                          [&](PlayerEditorDialog& e) {
                            // One edit of each kind, so any edit that slipped through on cancel
                            // would show in Changed.
                            Pick(Box<QComboBox>(e, "cbPos"), 3);
                            QTest::keyClick(Box<QSpinBox>(e, "seWeight"), Qt::Key_Up);
                            QTest::keyClick(e.AttributeRowAt(1)->TrackBar(), Qt::Key_Left);
                            QTest::mouseClick(e.AbilityBox(0), Qt::LeftButton);
                            switch (way) {
                              case 0: QTest::mouseClick(Ui(e).btnCancel, Qt::LeftButton); break;
                              case 1: QTest::keyClick(Box<QComboBox>(e, "cbPos"), Qt::Key_Escape); break;
                              default: e.close(); break;
                            }
                            // The dialog must already be gone here; if not, Run's reject would
                            // close it, but this check still fails.
                            QVERIFY(!e.isVisible());
                          },
                          ran);
  QVERIFY(ran);
  QVERIFY(!result);
  QCOMPARE(Changed(before, player), QStringList());
}

void PlayerEditorTest::storedValuesWithoutAPlaceSurviveAccept_data() {
  // Every value here lies outside what the box offers. A list shows it as an extra item with "(not
  // in list)", and the weight spin box shows "(out of range)". Height 11 lies below the list's
  // start at 12, and face mask 0 and 31 lie on either side of 1 to 30.
  QTest::addColumn<QString>("recordField");
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("headerLabel");
  QTest::addColumn<QString>("headerText");
  QTest::newRow("jersey 120") << "Jersey" << 120 << "cbJersey" << "120 (not in list)" << "lblJersey" << "120";
  QTest::newRow("position 20") << "Position" << 20 << "cbPos" << "20 (not in list)" << "lblPosition" << "20";
  QTest::newRow("height 11") << "Height" << 11 << "cbHeight" << "0' 11\" (not in list)" << "lblHeight" << "0' 11\"";
  QTest::newRow("face mask 0") << "FaceMask" << 0 << "cbFaceMask" << "Type 0 (not in list)" << "" << "";
  QTest::newRow("face mask 31") << "FaceMask" << 31 << "cbFaceMask" << "Type 31 (not in list)" << "" << "";
  QTest::newRow("skin tone 6") << "SkinTone" << 6 << "cbSkin" << "SkinTone 7 (not in list)" << "" << "";
  QTest::newRow("face 7") << "Face" << 7 << "cbFace" << "Face 8 (not in list)" << "" << "";
  QTest::newRow("muscle 3") << "Muscle" << 3 << "cbMuscle" << "3 (not in list)" << "" << "";
  QTest::newRow("face shield 3") << "FaceShield" << 3 << "cbFaceShield" << "3 (not in list)" << "" << "";
  QTest::newRow("leg pads 3") << "LegPads" << 3 << "cbLegPads" << "3 (not in list)" << "" << "";
  QTest::newRow("left wrist 15") << "LeftWrist" << 15 << "cbLeftWrist" << "15 (not in list)" << "" << "";
  QTest::newRow("right wrist 15") << "RightWrist" << 15 << "cbRightWrist" << "15 (not in list)" << "" << "";
  QTest::newRow("left elbow 15") << "LeftElbow" << 15 << "cbLeftElbow" << "15 (not in list)" << "" << "";
  QTest::newRow("right elbow 15") << "RightElbow" << 15 << "cbRightElbow" << "15 (not in list)" << "" << "";
  QTest::newRow("weight 100") << "Weight" << 100 << "seWeight" << "100 (out of range)" << "lblWeight" << "100";
}

void PlayerEditorTest::storedValuesWithoutAPlaceSurviveAccept() {
  QFETCH(QString, recordField);
  QFETCH(int, value);
  QFETCH(QString, box);
  QFETCH(QString, text);
  QFETCH(QString, headerLabel);
  QFETCH(QString, headerText);
  Players players(1);
  Player& player = players[0];
  SetListedValues(player);
  Set(player, qPrintable(recordField), value);
  const auto before = Values(player);
  QVERIFY(EditSingle(player, [&](PlayerEditorDialog& editor) {
    QWidget* widget = editor.findChild<QWidget*>(box);
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
      QCOMPARE(list->currentText(), text);
      // The stored value is an extra item after the whole list.
      QCOMPARE(list->currentIndex(), Field(box.toStdString()).ItemCount());
    } else {
      QCOMPARE(qobject_cast<QSpinBox*>(widget)->text(), text);
    }
    if (!headerLabel.isEmpty()) QCOMPARE(editor.findChild<QLabel*>(headerLabel)->text(), headerText);
    Accept(editor);
  }));
  // Accepting without edits must write back the exact stored values, not the nearest listed ones.
  QCOMPARE(Changed(before, player), QStringList());
}

void PlayerEditorTest::userCanLeaveAndReturnToAStoredValue() {
  Players players(1);
  Player& player = players[0];
  SetListedValues(player);
  // Jersey, face mask and weight have no place in their boxes. Photo 7 does, and is used to step
  // away from it and back.
  player.Jersey = 120;
  player.FaceMask = 0;
  player.Weight = 100;
  player.Photo = 7;
  // Jersey and weight leave the stored value; face mask and photo leave and come back.
  QVERIFY(EditSingle(player, [&](PlayerEditorDialog& editor) {
    Pick(Box<QComboBox>(editor, "cbJersey"), 5);
    auto* faceMask = Box<QComboBox>(editor, "cbFaceMask");
    Pick(faceMask, 4);
    // Face mask lists 30 items, so index 30 is the extra item holding the stored 0; picking it
    // returns to that value.
    Pick(faceMask, 30);
    QCOMPARE(faceMask->currentText(), QStringLiteral("Type 0 (not in list)"));
    auto* weight = Box<QSpinBox>(editor, "seWeight");
    // One step up from the out-of-range 100 lands on 150, as the check below requires.
    QTest::keyClick(weight, Qt::Key_Up);
    QCOMPARE(weight->value(), 150);
    auto* photo = Box<QSpinBox>(editor, "sePhoto");
    QTest::keyClick(photo, Qt::Key_Up);
    QTest::keyClick(photo, Qt::Key_Down);
    Accept(editor);
  }));
  QCOMPARE(player.Jersey, 5);
  QCOMPARE(player.FaceMask, 0);
  QCOMPARE(player.Weight, 150);
  QCOMPARE(player.Photo, 7);

  // Stepping back below the range returns to the stored weight.
  player.Weight = 100;
  QVERIFY(EditSingle(player, [&](PlayerEditorDialog& editor) {
    auto* weight = Box<QSpinBox>(editor, "seWeight");
    // From 100 up twice to 151, then down to 150 and once more below it, which brings back the
    // stored 100 and its suffix.
    QTest::keyClick(weight, Qt::Key_Up);
    QTest::keyClick(weight, Qt::Key_Up);
    QTest::keyClick(weight, Qt::Key_Down);
    QTest::keyClick(weight, Qt::Key_Down);
    QCOMPARE(weight->text(), QStringLiteral("100 (out of range)"));
    Accept(editor);
  }));
  QCOMPARE(player.Weight, 100);

  // Typing a weight replaces it.
  QVERIFY(EditSingle(player, [&](PlayerEditorDialog& editor) {
    auto* weight = Box<QSpinBox>(editor, "seWeight");
    // Ctrl+A selects the whole text, suffix included, so the typed digits replace it.
    QTest::keyClick(weight, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(weight, QStringLiteral("305"));
    Accept(editor);
  }));
  QCOMPARE(player.Weight, 305);
}

void PlayerEditorTest::missingOrImpossibleBirthDateStaysUnlessPicked_data() {
  // Each row leaves the month, the day, or everything empty, or names a date that cannot exist:
  // month 13, 31 April, or 29 February in a non-leap year.
  QTest::addColumn<int>("month");
  QTest::addColumn<int>("day");
  QTest::addColumn<int>("year");
  QTest::newRow("no month") << 0 << 5 << 84;
  QTest::newRow("no day") << 6 << 0 << 84;
  QTest::newRow("nothing") << 0 << 0 << 0;
  QTest::newRow("month 13") << 13 << 10 << 84;
  QTest::newRow("31 April") << 4 << 31 << 84;
  QTest::newRow("29 February 1985") << 2 << 29 << 85;
}

void PlayerEditorTest::missingOrImpossibleBirthDateStaysUnlessPicked() {
  QFETCH(int, month);
  QFETCH(int, day);
  QFETCH(int, year);
  Players players(1);
  Player& player = players[0];
  SetListedValues(player);
  player.BirthMonth = uint16_t(month);
  player.BirthDay = uint16_t(day);
  player.BirthYear = uint16_t(year);
  const auto before = Values(player);
  QVERIFY(EditSingle(player, [&](PlayerEditorDialog& editor) {
    // An unusable date shows as a blank box and a blank age.
    QCOMPARE(Ui(editor).DOBPicker->text().trimmed(), QString());
    QCOMPARE(Ui(editor).lblAge->text(), QString());
    Accept(editor);
  }));
  // Accepting with the box untouched keeps the raw month, day and year as stored.
  QCOMPARE(Changed(before, player), QStringList());

  QDate picked;
  QVERIFY(EditSingle(player, [&](PlayerEditorDialog& editor) {
    // A key step in the blank box produces a real date, which must be no earlier than 1900-01-01
    // and must be stored.
    QTest::keyClick(Ui(editor).DOBPicker, Qt::Key_Up);
    picked = Ui(editor).DOBPicker->date();
    QVERIFY(!Ui(editor).DOBPicker->text().trimmed().isEmpty());
    Accept(editor);
  }));
  QVERIFY(picked >= QDate(1900, 1, 1));
  const qvl::BirthDate stored = player.GetBirthDate();
  QVERIFY(stored);
  QCOMPARE(QDate(int(stored->year()), int(unsigned(stored->month())), int(unsigned(stored->day()))), picked);
}

void PlayerEditorTest::multiPlayerShowsGeneralTabWithNoValues() {
  Players players(3);
  // The selection holds pointers to the three players, so edits applied through it reach the
  // save's records.
  qvl::PlayerList selection(false);
  std::vector<std::map<QString, int64_t>> before;
  for (int i = 0; i < 3; ++i) {
    selection.Add(&players[i]);
    before.push_back(Values(players[i]));
  }
  auto editor = NewEditor();
  bool ran = false;
  const bool result = Run(*editor, [&] { return editor->EditMultiplePlayers(selection); },
                          [&](PlayerEditorDialog& e) {
                            // With several players, only the General tab shows. Names read "Multi
                            // Player" and cannot be edited, header labels are empty, jersey is
                            // disabled with its label, and no list has a current item. Accepting
                            // untouched changes no player.
                            QTabWidget* pages = Ui(e).FPageControl;
                            QCOMPARE(pages->currentWidget(), Ui(e).tsGeneral);
                            QVERIFY(pages->isTabVisible(pages->indexOf(Ui(e).tsGeneral)));
                            QVERIFY(!pages->isTabVisible(pages->indexOf(Ui(e).tsAttributes)));
                            QVERIFY(!pages->isTabVisible(pages->indexOf(Ui(e).tsAbilities)));
                            QCOMPARE(Ui(e).FirstNameTxt->text(), QStringLiteral("Multi"));
                            QCOMPARE(Ui(e).LastNameTxt->text(), QStringLiteral("Player"));
                            QVERIFY(!Ui(e).FirstNameTxt->isEnabled() && !Ui(e).LastNameTxt->isEnabled());
                            QCOMPARE(Ui(e).lblPlayerName->text(), QStringLiteral("Multi Player"));
                            for (QLabel* l : {Ui(e).lblJersey, Ui(e).lblPosition, Ui(e).lblHeight, Ui(e).lblWeight, Ui(e).lblTier, Ui(e).lblAge})
                              QCOMPARE(l->text(), QString());
                            QVERIFY(!Ui(e).cbJersey->isEnabled());
                            QVERIFY(!e.FieldLabel(Field("cbJersey"))->isEnabled());
                            for (const EditorField& field : EditorFields())
                              if (auto* list = qobject_cast<QComboBox*>(e.FieldBox(field)))
                                QVERIFY2(list->currentIndex() == -1, list->objectName().toLatin1());
                            QCOMPARE(Box<QSpinBox>(e, "seWeight")->value(), 150);
                            QCOMPARE(Box<QSpinBox>(e, "sePhoto")->value(), 1);
                            QCOMPARE(Ui(e).DOBPicker->date(), QDate(1984, 12, 31));
                            Accept(e);
                          },
                          ran);
  QVERIFY(ran);
  QVERIFY(result);
  for (int i = 0; i < 3; ++i) QCOMPARE(Changed(before[size_t(i)], players[i]), QStringList());
}

void PlayerEditorTest::multiPlayerAppliesExactlyTheChangedFields() {
  Players players(3);
  qvl::PlayerList selection(false);
  std::vector<std::map<QString, int64_t>> before;
  for (int i = 0; i < 3; ++i) {
    // Different positions and weights per player, so a value copied from one player to the others
    // would show.
    players[i].Position = i;
    players[i].Weight = 200 + i;
    selection.Add(&players[i]);
    before.push_back(Values(players[i]));
  }
  auto editor = NewEditor();
  bool ran = false;
  QDate picked;
  const bool result = Run(*editor, [&] { return editor->EditMultiplePlayers(selection); },
                          [&](PlayerEditorDialog& e) {
                            Pick(Box<QComboBox>(e, "cbPos"), 9);
                            // Typed back to its initial value, the weight still counts as edited.
                            auto* weight = Box<QSpinBox>(e, "seWeight");
                            // Up then Down returns the box to 150, yet the weight still counts as
                            // edited. Every player therefore gets 150.
                            QTest::keyClick(weight, Qt::Key_Up);
                            QTest::keyClick(weight, Qt::Key_Down);
                            QTest::keyClick(Ui(e).DOBPicker, Qt::Key_Up);
                            picked = Ui(e).DOBPicker->date();
                            Accept(e);
                          },
                          ran);
  QVERIFY(ran);
  QVERIFY(result);
  for (int i = 0; i < 3; ++i) {
    Player& p = players[i];
    QCOMPARE(p.Position, 9);
    QCOMPARE(p.Weight, 150);
    const qvl::BirthDate date = p.GetBirthDate();
    QVERIFY(date);
    QCOMPARE(QDate(int(date->year()), int(unsigned(date->month())), int(unsigned(date->day()))), picked);
    QStringList changed = Changed(before[size_t(i)], p);
    // Only position, weight and the birth values may differ after the edit.
    for (const QString& name : changed)
      QVERIFY2(name == "Position" || name == "Weight" || name.startsWith("Birth"), qPrintable(name));
  }
}

void PlayerEditorTest::multiPlayerAppliesEveryList() {
  Players players(2);
  qvl::PlayerList selection(false);
  selection.Add(&players[0]);
  selection.Add(&players[1]);
  std::map<const EditorField*, int> picked;
  auto editor = NewEditor();
  bool ran = false;
  const bool result = Run(*editor, [&] { return editor->EditMultiplePlayers(selection); },
                          [&](PlayerEditorDialog& e) {
                            // Picks the last item of every enabled list. Jersey is disabled for
                            // several players and is skipped, which the count below checks.
                            for (const EditorField& field : EditorFields()) {
                              auto* list = qobject_cast<QComboBox*>(e.FieldBox(field));
                              if (!list || !list->isEnabled()) continue;
                              const int index = field.ItemCount() - 1;
                              Pick(list, index);
                              picked[&field] = field.First + index;
                            }
                            Accept(e);
                          },
                          ran);
  QVERIFY(ran);
  QVERIFY(result);
  QCOMPARE(int(picked.size()), int(std::count_if(EditorFields().begin(), EditorFields().end(), [](const EditorField& f) {
             return f.Control == EditorControl::ecList;
           })) - 1);  // all lists but the jersey
  for (int i = 0; i < 2; ++i)
    for (const auto& [field, value] : picked)
      QVERIFY2(players[i].*field->Member == value, std::string(field->ControlName).c_str());
}

void PlayerEditorTest::attributeNameFileProblemsAreReportedOnce_data() {
  // errors is the number of error messages expected while the editor is built.
  QTest::addColumn<int>("lines");  // -1: no file, -2: a FIFO
  QTest::addColumn<int>("errors");
  QTest::newRow("missing") << -1 << 1;
#ifndef _WIN32
  // Reported like any unreadable file, without waiting for a writer.
  QTest::newRow("FIFO") << -2 << 1;
#endif
  // A file with fewer lines than rows is reported once; lines beyond the rows are not reported.
  QTest::newRow("five lines") << 5 << 1;
  QTest::newRow("thirty lines") << 30 << 1;
  QTest::newRow("thirty-one lines") << 31 << 0;
  QTest::newRow("thirty-three lines") << 33 << 0;
}

void PlayerEditorTest::attributeNameFileProblemsAreReportedOnce() {
  QFETCH(int, lines);
  QFETCH(int, errors);
  TempDir dir;
  const std::string path = (dir / "QVLAttributes.txt").string();
  if (lines >= 0) {
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // LF-only line ends, unlike the CRLF names file in initTestCase.
    for (int n = 1; n <= lines; ++n) file.write(QByteArray("Line ") + QByteArray::number(n) + "\n");
  }
  std::unique_ptr<qvl::test::FifoGuard> fifo;
  // Creates a FIFO at the names path for that row only. The check after construction requires that
  // building the editor did not wait on it.
  if (lines == -2) fifo = std::make_unique<qvl::test::FifoGuard>(QString::fromStdString(path));
  // Collects the error messages shown while the editor is built, so they can be counted right
  // after the constructor and again after an edit.
  ScriptedDialogs dialogs;
  PlayerEditorDialog editor(nullptr, kNormal, path);
  if (fifo) QVERIFY2(!fifo->Unblocked(), "reading the attribute names waited on the FIFO");
  QCOMPARE(dialogs.Errors().size(), errors);
  // The one message must name the file's path.
  if (errors) QVERIFY2(dialogs.Errors().front().contains(QString::fromStdString(path)), qPrintable(dialogs.Errors().front()));

  for (int n = 1; n <= qvl::kAttributeCount; ++n) {
    AttributeRow* row = editor.findChild<AttributeRow*>(QStringLiteral("AttributeFrame%1").arg(n));
    QVERIFY(row);
    QCOMPARE(row->AttributeNumber, n);
    // Rows covered by the file take its line; the rest fall back to the default caption. Either
    // way, the caption ends in a colon.
    const QString name = n <= lines ? QStringLiteral("Line %1").arg(n) : QString::fromStdString(qvl::DefaultAttributeCaption(n));
    QCOMPARE(row->AttributeName(), name + ":");
  }
  for (int k = 0; k <= qvl::MaxAbilityIndex; ++k)
    QVERIFY(editor.findChild<QCheckBox*>(QStringLiteral("cbAbility%1").arg(k)));

  // The editor works as ever: a row moved by the user is stored.
  Players players(1);
  Player& player = players[0];
  // PageUp moves the slider from 20 to 25, so a row the file could not name still edits normally,
  // and the edit adds no further error.
  player.SetAttribute(31, 20);
  bool ran = false;
  QVERIFY(Run(editor, [&] { return editor.EditSinglePlayer(player); },
              [](PlayerEditorDialog& e) {
                QTest::keyClick(e.AttributeRowAt(31)->TrackBar(), Qt::Key_PageUp);
                Accept(e);
              },
              ran));
  QCOMPARE(player.GetAttribute(31), 25);
  QCOMPARE(dialogs.Errors().size(), errors);
}

void PlayerEditorTest::layoutFollowsTheDesign() {
  // kLarge so that every row's maximum reads 127. The dialog has a fixed 624 by 564 size, since
  // minimum and maximum are equal.
  auto editor = NewEditor(kLarge);
  QCOMPARE(editor->windowTitle(), QStringLiteral("Quorvale Player Editor"));
  QCOMPARE(editor->size(), QSize(624, 564));
  QCOMPARE(editor->minimumSize(), editor->maximumSize());
  QCOMPARE(Ui(*editor).FPageControl->tabPosition(), QTabWidget::West);
  QCOMPARE(Ui(*editor).FPageControl->count(), 3);
  QCOMPARE(Ui(*editor).FPageControl->tabText(0), QStringLiteral("General"));
  QCOMPARE(Ui(*editor).FPageControl->tabText(1), QStringLiteral("Attributes"));
  QCOMPARE(Ui(*editor).FPageControl->tabText(2), QStringLiteral("Abilities"));
  QCOMPARE(Ui(*editor).HeaderCard->height(), 93);
  QCOMPARE(Ui(*editor).ButtonPanel->height(), 41);
  QCOMPARE(Ui(*editor).btnOK->text(), QStringLiteral("&Accept"));
  QCOMPARE(Ui(*editor).btnCancel->text(), QStringLiteral("&Cancel"));
  QCOMPARE(Ui(*editor).AcceptAction->text(), QStringLiteral("&Accept"));
  QCOMPARE(Ui(*editor).CancelAction->text(), QStringLiteral("&Cancel"));

  for (int n = 1; n <= qvl::kAttributeCount; ++n) {
    AttributeRow* row = editor->AttributeRowAt(n);
    // The rows stack one every 29 pixels, the height the bar needs.
    QCOMPARE(row->geometry(), QRect(75, 16 + 29 * (n - 1), 438, 29));
    QCOMPARE(row->Max(), 127);
    QCOMPARE(row->AttributeName(), QStringLiteral("Name %1:").arg(n));
  }
  // Four columns of 140 pixels, 19 lines, the last holding two boxes.
  for (int k = 0; k <= qvl::MaxAbilityIndex; ++k) {
    QCheckBox* box = editor->AbilityBox(k);
    // Ability k is placed at column k mod 4 and line k div 4. Ability 29 is therefore at (148,
    // 148).
    QCOMPARE(box->pos(), QPoint(8 + 140 * (k % 4), 8 + 20 * (k / 4)));
    QCOMPARE(box->width(), 137);
  }
  QCOMPARE(editor->AbilityBox(qvl::MaxAbilityIndex)->pos(), QPoint(148, 8 + 18 * 20));

  // Every caption fits its place once shown, and at the design size only
  // the attribute rows need to scroll, and only downwards.
  editor->show();
  // Sizes and scroll bars are checked only after the window is exposed, since layouts settle once
  // shown.
  QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
  for (const char* name : {"GeneralScroll", "FScrollbox", "AbilitiesScroll"}) {
    auto* page = Find<QScrollArea>(*editor, name);
    // Each tab is made current and events are processed, so its scroll area is laid out before its
    // bars are read.
    Ui(*editor).FPageControl->setCurrentWidget(page->parentWidget());
    QApplication::processEvents();
    QVERIFY2(!page->horizontalScrollBar()->isVisible(), name);
    QCOMPARE(page->verticalScrollBar()->isVisible(), page == Find<QScrollArea>(*editor, "FScrollbox"));
  }
  for (int k = 0; k <= qvl::MaxAbilityIndex; ++k) {
    QCheckBox* box = editor->AbilityBox(k);
    // Each ability caption must fit the fixed 137-pixel box width.
    QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(box->text()));
  }
  for (const EditorField& field : EditorFields()) {
    QLabel* label = editor->FieldLabel(field);
    // Every field label must be at least as wide as its caption needs.
    QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
  }
  editor->hide();
}

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(PlayerEditorTest)
#include "PlayerEditorTest.moc"
