/*
 * Builds the General tab's field table once and hands it out. Small helpers fill one EditorField
 * per kind of box: lists and spin boxes take their rule, vocabulary and First..Last from the
 * member's presentation in the data core, while name boxes take only a text member.
 * MakeEditorFields lists every field in tab order, and EditorFields keeps the result in a
 * function-local static that is built on the first call and shared by every later caller. ItemText
 * and NotInListText give the texts that the boxes and their extra items show.
 */
#include "editors/EditorFields.h"

#include <vector>

#include "data/FieldPresentation.h"

namespace qvlgui {

namespace {

using qvl::Player;
using enum EditorControl;
using enum EditorGroup;

// A list or spin box writes and offers the values of its field's
// presentation: its rule, vocabulary and First..Last.
EditorField Presented(std::string_view control, std::string_view caption, std::string_view hint,
                      EditorControl box, EditorGroup group, int row, int column, int32_t Player::*member) {
  // The presentation is looked up by the member pointer, so a box's range and item texts follow
  // the data core's description of that member rather than numbers written in this table.
  const qvl::FieldPresentation& shown = qvl::PresentationOf(member);
  // Aggregate initialisation fills the first seven members in declaration order (ControlName,
  // Caption, Hint, Control, Group, Row, Column); the others keep their defaults until they are set
  // below.
  EditorField f{control, caption, hint, box, group, row, column};
  f.Member = member;
  f.Rule = shown.Rule;
  f.Table = shown.Vocabulary;
  f.First = shown.First;
  f.Last = shown.Last;
  return f;
}

// Name boxes always go into the General group and get a Text member but no Member, so Rule stays
// drNone and First and Last stay 0. BoxHint is off, so the hint shows on the label only.
EditorField Name(std::string_view control, std::string_view caption, std::string_view hint, int row, int column,
                  std::string Player::*text) {
  EditorField f{control, caption, hint, ecName, egGeneral, row, column};
  f.Text = text;
  f.BoxHint = false;
  return f;
}

// The only helper that takes a group: the Equipment entries pass egEquipment here, and every other
// helper puts its field in General.
EditorField List(std::string_view control, std::string_view caption, std::string_view hint, EditorGroup group,
                  int row, int column, int32_t Player::*member) {
  return Presented(control, caption, hint, ecList, group, row, column, member);
}

// Spin boxes always sit in the General group; their First..Last from the presentation become the
// spin range.
EditorField Spin(std::string_view control, std::string_view caption, std::string_view hint, int row, int column,
                  int32_t Player::*member) {
  return Presented(control, caption, hint, ecSpin, egGeneral, row, column, member);
}

// The order of the returned entries is the tab order that EditorFields promises, so a new field's
// place in this list decides where Tab reaches it.
std::vector<EditorField> MakeEditorFields() {
  using P = Player;
  // The date entry sets neither Member nor Text; ecDate alone marks it. It is built apart so that
  // BoxHint can be switched off, and it sits between Hand and Skin to keep its tab place.
  EditorField date{"DOBPicker", "DOB:", "Date Of Birth", ecDate, egGeneral, 2, 2};
  date.BoxHint = false;
  // The General group: four rows of up to four label-box pairs. The
  // Equipment group: three columns of label-box pairs, top to bottom.
  return {
      Name("FirstNameTxt", "First:", "First Name", 0, 0, &P::FirstName),
      Name("LastNameTxt", "Last:", "Last Name", 0, 1, &P::LastName),
      List("cbJersey", "Num:", "Jersey Number", egGeneral, 0, 2, &P::Jersey),
      List("cbPos", "Pos:", "Position", egGeneral, 0, 3, &P::Position),
      List("cbTier", "Tier:", "Tier", egGeneral, 1, 0, &P::Tier),
      Spin("seWeight", "Wt:", "Weight", 1, 1, &P::Weight),
      List("cbHeight", "Ht:", "Height", egGeneral, 1, 2, &P::Height),
      Spin("sePhoto", "Photo:", "Photo", 1, 3, &P::Photo),
      Spin("sePBP", "PBP:", "Play By Play", 2, 0, &P::PBP),
      List("cbHand", "Hand:", "Hand", egGeneral, 2, 1, &P::Hand),
      date,
      List("cbSkin", "Skin:", "Skin Tone", egGeneral, 2, 3, &P::SkinTone),
      List("cbFace", "Face:", "Face", egGeneral, 3, 0, &P::Face),
      List("cbBodyType", "Body:", "Body Type", egGeneral, 3, 1, &P::BodyType),
      List("cbMuscle", "Muscle:", "Muscle", egGeneral, 3, 2, &P::Muscle),

      List("cbFaceMask", "Face Mask:", "", egEquipment, 0, 0, &P::FaceMask),
      List("cbFaceShield", "Face Shield:", "", egEquipment, 1, 0, &P::FaceShield),
      List("cbEyeBlack", "Eye Black:", "", egEquipment, 2, 0, &P::EyeBlack),
      List("cbNasalStrip", "Nasal Strip:", "", egEquipment, 3, 0, &P::NasalStrip),
      List("cbNeckRoll", "Neck Roll:", "", egEquipment, 4, 0, &P::NeckRoll),
      List("cbTurtleneck", "Turtleneck:", "", egEquipment, 5, 0, &P::Turtleneck),
      List("cbLegPads", "Leg Pads:", "", egEquipment, 6, 0, &P::LegPads),
      List("cbLeftGlove", "Left Glove:", "", egEquipment, 0, 1, &P::LeftGlove),
      List("cbLeftGloveColor", "Left Glove Color:", "", egEquipment, 1, 1, &P::LeftGloveColor),
      List("cbRightGlove", "Right Glove:", "", egEquipment, 2, 1, &P::RightGlove),
      List("cbRightGloveColor", "Right Glove Color:", "", egEquipment, 3, 1, &P::RightGloveColor),
      List("cbLeftWrist", "Left Wrist:", "", egEquipment, 4, 1, &P::LeftWrist),
      List("cbRightWrist", "Right Wrist:", "", egEquipment, 5, 1, &P::RightWrist),
      List("cbSleeves", "Sleeves:", "", egEquipment, 6, 1, &P::Sleeves),
      List("cbLeftElbow", "Left Elbow:", "", egEquipment, 0, 2, &P::LeftElbow),
      List("cbRightElbow", "Right Elbow:", "", egEquipment, 1, 2, &P::RightElbow),
      List("cbLeftShoe", "Left Shoe:", "", egEquipment, 2, 2, &P::LeftShoe),
      List("cbRightShoe", "Right Shoe:", "", egEquipment, 3, 2, &P::RightShoe),
      List("cbLeftShoeTape", "Left Shoe Tape:", "", egEquipment, 4, 2, &P::LeftShoeTape),
      List("cbRightShoeTape", "Right Shoe Tape:", "", egEquipment, 5, 2, &P::RightShoeTape),
  };
}
}  // namespace

// Passes the field's own rule and vocabulary to qvl::DisplayText, so the header, the grid and the
// box all write a value with the same text.
QString EditorField::ItemText(int value) const {
  return QString::fromStdString(qvl::DisplayText(Rule, Table, value));
}

// The static is initialised on the first call, once, even if several threads call together. The
// vector is never changed afterwards, so the returned span stays valid for the rest of the
// program.
std::span<const EditorField> EditorFields() {
  static const std::vector<EditorField> fields = MakeEditorFields();
  return fields;
}

// Appends the suffix to whatever text the caller has already formatted: "120" becomes "120 (not in
// list)".
QString NotInListText(const QString& valueText) { return valueText + QStringLiteral(" (not in list)"); }

}  // namespace qvlgui
