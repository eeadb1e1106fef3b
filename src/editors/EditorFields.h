// The table of the player editor's General tab: one entry per field, with
// its box, caption, place and the values the box offers. The table drives
// building the tab, loading a player, storing it and the multi-player
// Accept, so that a field is added to all of them with one line.
#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/DisplayText.h"
#include "data/Player.h"

namespace qvlgui {

// What kind of control edits a field.
enum class EditorControl : uint8_t {
  ecName,  // read-only text box: shown, never written back
  ecList,  // pick-only list: item index = value - First
  ecSpin,  // spin box from First to Last
  ecDate,  // the birth date box (GetBirthDate / SetBirthDate)
};

enum class EditorGroup : uint8_t { egGeneral, egEquipment };

// One field of the General tab. The table of these drives building the
// tab, loading a player, storing it and the multi-player Accept, so that a
// field is added to all of them with one line.
struct EditorField {
  std::string_view ControlName;  // object name of the box: "cbJersey"
  std::string_view Caption;      // text of its label: "Num:"
  std::string_view Hint;         // tool tip of label and box; empty for none
  EditorControl Control;
  EditorGroup Group;
  int Row, Column;  // place of the label-box pair within its group
  int32_t qvl::Player::*Member = nullptr;  // lists and spin boxes
  std::string qvl::Player::*Text = nullptr;  // name boxes
  // Taken from the field's qvl::FieldPresentation. Lists: how the value of
  // each item is written, and the values of the first and the last item.
  // Spin boxes: First and Last are the range.
  qvl::DisplayRule Rule = qvl::DisplayRule::drNone;
  qvl::NameTable Table = {};
  int First = 0;
  int Last = 0;
  // Whether the box shows its hint (the name and date boxes do not).
  bool BoxHint = true;

  int ItemCount() const { return Last - First + 1; }
  // The text of the item for value, as the header and the grid write it.
  QString ItemText(int value) const;
};

// Every field of the General tab, in tab order.
std::span<const EditorField> EditorFields();

// The text an extra item or spin box shows for a stored value that has no
// place in the box: "120 (not in list)".
QString NotInListText(const QString& valueText);

}  // namespace qvlgui
