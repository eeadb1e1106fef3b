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

#include "data/AttributeNames.h"
#include "data/DisplayText.h"
#include "data/GlobalUpdate.h"
#include "data/PlayerList.h"
#include "editors/EditorFields.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QShowEvent;
class QSpinBox;
class QTabWidget;

namespace qvlgui {

class AttributeRow;

class PlayerEditorDialog : public QDialog {
  Q_OBJECT

 public:
  // Builds the dialog (FormCreate): the lists, the 31 attribute rows with
  // range's bounds and the 74 ability boxes. The row captions come from
  // attributeNameFile; when it is missing or has fewer than 31 lines, the
  // problem is reported once in an error box and the rows it cannot name
  // get their built-in names.
  explicit PlayerEditorDialog(QWidget* parent = nullptr, qvl::AttributeRange range = qvl::AttributeRangeFor(false),
                           const std::string& attributeNameFile = qvl::AttributeNameFilePath());
  ~PlayerEditorDialog() override;

  // Loads player, shows the General tab and runs the dialog modally. On
  // Accept the values the user changed are stored into player and true is
  // returned; otherwise player is untouched.
  bool EditSinglePlayer(qvl::Player& player);

  // Shows the General tab alone, with no player's values, and runs the
  // dialog modally. On Accept every field the user changed is set in every
  // player of players (none changed: nothing is set) and true is returned.
  bool EditMultiplePlayers(const qvl::PlayerList& players);

  // The current date and time the age is counted to.
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

  // The box of a field, and the label beside it; field must be an entry
  // of EditorFields().
  QWidget* FieldBox(const EditorField& field) const;
  QLabel* FieldLabel(const EditorField& field) const;
  // Whether the user changed the box since it was loaded.
  bool FieldChanged(const EditorField& field) const;

  AttributeRow* AttributeRowAt(int number) const;  // 1..31
  QCheckBox* AbilityBox(int index) const;           // 0..73

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // What the dialog knows about one field's box.
  struct FieldState {
    QWidget* Box = nullptr;
    QLabel* Label = nullptr;
    bool Changed = false;
  };

  // FormCreate builds the groups of controls and lays them out; the
  // controls keep their object names, by which tests find them.
  void FormCreate(qvl::AttributeRange range, const std::string& attributeNameFile);
  void BuildHeader();
  void BuildHeaderColumns(QGridLayout* grid);
  void BuildPages();
  void BuildButtons();
  void BuildLayout();
  void BuildGeneralTab();
  QWidget* BuildFieldBox(const EditorField& field, FieldState& state, QWidget* parent);
  QWidget* BuildListBox(const EditorField& field, FieldState& state, QWidget* parent);
  QWidget* BuildDateBox(FieldState& state, QWidget* parent);
  QLabel* BuildFieldLabel(const EditorField& field, QWidget* box, QWidget* parent);
  void BuildAttributeRows(qvl::AttributeRange range, const std::string& attributeNameFile);
  void BuildAbilityBoxes();
  int AbilitiesTabWidth() const;

  void LoadPlayer();
  void LoadField(const EditorField& field, FieldState& state);
  void StorePlayer();
  void PrepareMultiPlayer();
  void StoreMultiPlayer();
  // Stores the fields the user changed into player.
  void StoreChangedFields(qvl::Player& player) const;
  void ShowHeader();

  void AcceptActionExecute();
  void CancelActionExecute();

  const FieldState& State(const EditorField& field) const;

  qvl::Player* FPlayer = nullptr;
  const qvl::PlayerList* FPlayers = nullptr;
  bool FMultiPlayer = false;
  // Set while code fills the boxes, so that only the user's edits count
  // as changes.
  bool FLoading = false;

  std::vector<FieldState> FFields;  // parallel to EditorFields()
  std::vector<AttributeRow*> FAttributeRows;  // attribute n at n - 1
  std::vector<QCheckBox*> FAbilityBoxes;         // ability k at k
  std::vector<bool> FAbilityChanged;

  // The black card at the top and the values it shows.
  QWidget* FHeaderCard = nullptr;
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
  // Boxes of the field table that the dialog treats on their own.
  QLineEdit* FirstNameTxt = nullptr;
  QLineEdit* LastNameTxt = nullptr;
  QComboBox* cbJersey = nullptr;
  QDateEdit* DOBPicker = nullptr;
  QScrollArea* FScrollbox = nullptr;

  QWidget* FButtonPanel = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QAction* AcceptAction = nullptr;
  QAction* CancelAction = nullptr;
};

}  // namespace qvlgui
