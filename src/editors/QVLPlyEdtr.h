// The player editor: the modal dialog in which the user edits one player
// (every general value, appearance, equipment, the 31 attributes and the 74
// abilities) or several at once (general values only).
//
// The dialog never writes a value the user did not touch. Each control
// remembers whether the user changed it; Accept writes exactly those
// controls. A stored value that no item of its list stands for (a jersey of
// 120, a face mask of 0) is shown as an extra item marked "(not in list)", a
// spin value outside its range the same way, a birth date that is missing or
// impossible as a blank date box; all of them survive Accept unless the user
// picks something else. The same changed marks decide what a multi-player
// Accept copies into every selected player.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/QVLAttributeNames.h"
#include "data/QVLDisplayText.h"
#include "data/QVLGlobalUpdate.h"
#include "data/QVLTeam.h"
#include "shell/QVLOptions.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;

namespace qvlgui {

class TAttributeFrame;

// What kind of control edits a field.
enum class TEditorControl : uint8_t {
  ecName,  // read-only text box: shown, never written back
  ecList,  // pick-only list: item index = value - First
  ecSpin,  // spin box from First to Last
  ecDate,  // the birth date box (GetBirthDate / SetBirthDate)
};

enum class TEditorGroup : uint8_t { egGeneral, egEquipment };

// One field of the General tab. The table of these drives building the
// tab, loading a player, storing it and the multi-player Accept, so that a
// field is added to all of them with one line.
struct TEditorField {
  std::string_view ControlName;  // object name of the box: "cbJersey"
  std::string_view Caption;      // text of its label: "Num:"
  std::string_view Hint;         // tool tip of label and box; empty for none
  TEditorControl Control;
  TEditorGroup Group;
  int Row, Column;  // place of the label-box pair within its group
  int32_t qvl::TQVLPlayer::*Member = nullptr;  // lists and spin boxes
  std::string qvl::TQVLPlayer::*Text = nullptr;  // name boxes
  // Lists: how the value of each item is written, and the values of the
  // first and the last item (a vocabulary list runs over its whole table).
  // Spin boxes: First and Last are the range.
  qvl::TDisplayRule Rule = qvl::TDisplayRule::drNone;
  qvl::TNameTable Table = {};
  int First = 0;
  int Last = 0;
  // Whether the box shows its hint (the name and date boxes do not).
  bool BoxHint = true;

  int ItemCount() const { return Last - First + 1; }
  // The text of the item for value, as the header and the grid write it.
  QString ItemText(int value) const;
};

// Every field of the General tab, in tab order.
std::span<const TEditorField> EditorFields();

// The text an extra item or spin box shows for a stored value that has no
// place in the box: "120 (not in list)".
QString NotInListText(const QString& valueText);

class TEditPlayerMain : public QDialog {
  Q_OBJECT

 public:
  // Builds the dialog (FormCreate): the lists, the 31 attribute rows with
  // range's bounds and the 74 ability boxes. The row captions come from
  // attributeNameFile; when it is missing or has fewer than 31 lines, the
  // problem is reported once in an error box and the rows it cannot name
  // get their built-in names.
  explicit TEditPlayerMain(QWidget* parent = nullptr, qvl::TAttributeRange range = CurrentAttributeRange(),
                           const std::string& attributeNameFile = qvl::AttributeNameFilePath());
  ~TEditPlayerMain() override;

  // Loads player, shows the General tab and runs the dialog modally. On
  // Accept the values the user changed are stored into player and true is
  // returned; otherwise player is untouched.
  bool EditSinglePlayer(qvl::TQVLPlayer& player);

  // Shows the General tab alone, with no player's values, and runs the
  // dialog modally. On Accept every field the user changed is set in every
  // player of players (none changed: nothing is set) and true is returned.
  bool EditMultiplePlayers(const qvl::TPlayerList& players);

  // The current date and time the age is counted to.
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

  // The box of a field, and the label beside it; field must be an entry
  // of EditorFields().
  QWidget* FieldBox(const TEditorField& field) const;
  QLabel* FieldLabel(const TEditorField& field) const;
  // Whether the user changed the box since it was loaded.
  bool FieldChanged(const TEditorField& field) const;

  TAttributeFrame* AttributeRow(int number) const;  // 1..31
  QCheckBox* AbilityBox(int index) const;           // 0..73

  QWidget* Panel1 = nullptr;
  QLabel* lblPlayerName = nullptr;
  QLabel* lblJersey = nullptr;
  QLabel* lblPosition = nullptr;
  QLabel* lblHeight = nullptr;
  QLabel* lblWeight = nullptr;
  QLabel* lblTier = nullptr;
  QLabel* lblAge = nullptr;

  QTabWidget* FPageControl = nullptr;
  QWidget* tsGeneral = nullptr;
  QWidget* tsAttributes = nullptr;
  QWidget* tsAbilities = nullptr;
  QGroupBox* playerGB = nullptr;
  QGroupBox* gbEquipment = nullptr;
  QLineEdit* FirstNameTxt = nullptr;
  QLineEdit* LastNameTxt = nullptr;
  QComboBox* cbJersey = nullptr;
  QDateEdit* DOBPicker = nullptr;
  QScrollArea* FScrollbox = nullptr;

  QWidget* btmPanel = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QAction* AcceptAction = nullptr;
  QAction* CancelAction = nullptr;

 private:
  // What the dialog knows about one field's box.
  struct TFieldState {
    QWidget* Box = nullptr;
    QLabel* Label = nullptr;
    bool Changed = false;
  };

  void FormCreate(qvl::TAttributeRange range, const std::string& attributeNameFile);
  void BuildHeader();
  void BuildGeneralTab();
  void BuildAttributeRows(qvl::TAttributeRange range, const std::string& attributeNameFile);
  void BuildAbilityBoxes();
  void BuildButtons();
  int AbilitiesTabWidth() const;

  void LoadPlayer();
  void LoadField(const TEditorField& field, TFieldState& state);
  void StorePlayer();
  void PrepareMultiPlayer();
  void StoreMultiPlayer();
  // Stores the fields the user changed into player.
  void StoreChangedFields(qvl::TQVLPlayer& player) const;
  void ShowHeader();

  void AcceptActionExecute();
  void CancelActionExecute();

  const TFieldState& State(const TEditorField& field) const;

  qvl::TQVLPlayer* FPlayer = nullptr;
  const qvl::TPlayerList* FPlayers = nullptr;
  bool FMultiPlayer = false;
  // Set while code fills the boxes, so that only the user's edits count
  // as changes.
  bool FLoading = false;

  std::vector<TFieldState> FFields;  // parallel to EditorFields()
  std::vector<TAttributeFrame*> FAttributeRows;  // attribute n at n - 1
  std::vector<QCheckBox*> FAbilityBoxes;         // ability k at k
  std::vector<bool> FAbilityChanged;
};

}  // namespace qvlgui
