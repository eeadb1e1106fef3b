#include "editors/EditorFields.h"

#include <vector>

#include "data/Vocabularies.h"

namespace qvlgui {

namespace {

using qvl::DisplayRule;
using qvl::Player;
using enum EditorControl;
using enum EditorGroup;

// Record limits of the two ids, which have no bounds of their own.
constexpr int MaxId = 65535;

template <size_t N>
int LastCode(const std::array<std::string_view, N>&) {
  return static_cast<int>(N) - 1;
}

EditorField Name(std::string_view control, std::string_view caption, std::string_view hint, int row, int column,
                  std::string Player::*text) {
  EditorField f{control, caption, hint, ecName, egGeneral, row, column};
  f.Text = text;
  f.BoxHint = false;
  return f;
}

EditorField List(std::string_view control, std::string_view caption, std::string_view hint, EditorGroup group,
                  int row, int column, int32_t Player::*member, DisplayRule rule, int first, int last,
                  qvl::NameTable table = {}) {
  EditorField f{control, caption, hint, ecList, group, row, column};
  f.Member = member;
  f.Rule = rule;
  f.Table = table;
  f.First = first;
  f.Last = last;
  return f;
}

template <size_t N>
EditorField Vocabulary(std::string_view control, std::string_view caption, std::string_view hint,
                        EditorGroup group, int row, int column, int32_t Player::*member,
                        const std::array<std::string_view, N>& table) {
  return List(control, caption, hint, group, row, column, member, DisplayRule::drVocabulary, 0, LastCode(table),
              table);
}

EditorField Spin(std::string_view control, std::string_view caption, std::string_view hint, int row, int column,
                  int32_t Player::*member, int first, int last) {
  EditorField f{control, caption, hint, ecSpin, egGeneral, row, column};
  f.Member = member;
  f.First = first;
  f.Last = last;
  return f;
}

std::vector<EditorField> MakeEditorFields() {
  using P = Player;
  using enum DisplayRule;
  EditorField date{"DOBPicker", "DOB:", "Date Of Birth", ecDate, egGeneral, 2, 2};
  date.BoxHint = false;
  // The General group: four rows of up to four label-box pairs. The
  // Equipment group: three columns of label-box pairs, top to bottom.
  return {
      Name("FirstNameTxt", "First:", "First Name", 0, 0, &P::FirstName),
      Name("LastNameTxt", "Last:", "Last Name", 0, 1, &P::LastName),
      List("cbJersey", "Num:", "Jersey Number", egGeneral, 0, 2, &P::Jersey, drNone, 0, 99),
      Vocabulary("cbPos", "Pos:", "Position", egGeneral, 0, 3, &P::Position, qvl::PositionNames),
      List("cbTier", "Tier:", "Tier", egGeneral, 1, 0, &P::Tier, drTier, 0, 3),
      Spin("seWeight", "Wt:", "Weight", 1, 1, &P::Weight, 150, 511),
      List("cbHeight", "Ht:", "Height", egGeneral, 1, 2, &P::Height, drHeight, 12, 255),
      Spin("sePhoto", "Photo:", "Photo", 1, 3, &P::Photo, 1, MaxId),
      Spin("sePBP", "PBP:", "Play By Play", 2, 0, &P::PBP, 0, MaxId),
      Vocabulary("cbHand", "Hand:", "Hand", egGeneral, 2, 1, &P::Hand, qvl::HandNames),
      date,
      List("cbSkin", "Skin:", "Skin Tone", egGeneral, 2, 3, &P::SkinTone, drSkinTone, 0, 5),
      List("cbFace", "Face:", "Face", egGeneral, 3, 0, &P::Face, drFace, 0, 5),
      Vocabulary("cbBodyType", "Body:", "Body Type", egGeneral, 3, 1, &P::BodyType, qvl::BodyTypeNames),
      Vocabulary("cbMuscle", "Muscle:", "Muscle", egGeneral, 3, 2, &P::Muscle, qvl::MuscleNames),

      List("cbFaceMask", "Face Mask:", "", egEquipment, 0, 0, &P::FaceMask, drFaceMask, 1, 30),
      Vocabulary("cbFaceShield", "Face Shield:", "", egEquipment, 1, 0, &P::FaceShield, qvl::FaceShieldNames),
      Vocabulary("cbEyeBlack", "Eye Black:", "", egEquipment, 2, 0, &P::EyeBlack, qvl::YesNoNames),
      Vocabulary("cbNasalStrip", "Nasal Strip:", "", egEquipment, 3, 0, &P::NasalStrip, qvl::YesNoNames),
      Vocabulary("cbNeckRoll", "Neck Roll:", "", egEquipment, 4, 0, &P::NeckRoll, qvl::NeckRollNames),
      Vocabulary("cbTurtleneck", "Turtleneck:", "", egEquipment, 5, 0, &P::Turtleneck, qvl::SleeveNames),
      Vocabulary("cbLegPads", "Leg Pads:", "", egEquipment, 6, 0, &P::LegPads, qvl::LegPadNames),
      Vocabulary("cbLeftGlove", "Left Glove:", "", egEquipment, 0, 1, &P::LeftGlove, qvl::GloveNames),
      List("cbLeftGloveColor", "Left Glove Color:", "", egEquipment, 1, 1, &P::LeftGloveColor, drColor, 0, 7),
      Vocabulary("cbRightGlove", "Right Glove:", "", egEquipment, 2, 1, &P::RightGlove, qvl::GloveNames),
      List("cbRightGloveColor", "Right Glove Color:", "", egEquipment, 3, 1, &P::RightGloveColor, drColor, 0, 7),
      Vocabulary("cbLeftWrist", "Left Wrist:", "", egEquipment, 4, 1, &P::LeftWrist, qvl::WristNames),
      Vocabulary("cbRightWrist", "Right Wrist:", "", egEquipment, 5, 1, &P::RightWrist, qvl::WristNames),
      Vocabulary("cbSleeves", "Sleeves:", "", egEquipment, 6, 1, &P::Sleeves, qvl::SleeveNames),
      Vocabulary("cbLeftElbow", "Left Elbow:", "", egEquipment, 0, 2, &P::LeftElbow, qvl::ElbowNames),
      Vocabulary("cbRightElbow", "Right Elbow:", "", egEquipment, 1, 2, &P::RightElbow, qvl::ElbowNames),
      List("cbLeftShoe", "Left Shoe:", "", egEquipment, 2, 2, &P::LeftShoe, drColor, 0, 7),
      List("cbRightShoe", "Right Shoe:", "", egEquipment, 3, 2, &P::RightShoe, drColor, 0, 7),
      Vocabulary("cbLeftShoeTape", "Left Shoe Tape:", "", egEquipment, 4, 2, &P::LeftShoeTape, qvl::ShoeTapeNames),
      Vocabulary("cbRightShoeTape", "Right Shoe Tape:", "", egEquipment, 5, 2, &P::RightShoeTape,
                 qvl::ShoeTapeNames),
  };
}
}  // namespace

QString EditorField::ItemText(int value) const {
  return QString::fromStdString(qvl::DisplayText(Rule, Table, value));
}

std::span<const EditorField> EditorFields() {
  static const std::vector<EditorField> fields = MakeEditorFields();
  return fields;
}

QString NotInListText(const QString& valueText) { return valueText + QStringLiteral(" (not in list)"); }

}  // namespace qvlgui
