/*
 * Turns a stored code into the text shown for it, chosen by the field's display rule; rules
 * without special text fall back to the plain number.
 */
#include "data/QVLDisplayText.h"

namespace qvl {

std::string DisplayText(TDisplayRule rule, TNameTable table, int64_t code) {
  switch (rule) {
    case TDisplayRule::drNone:
      break;
    case TDisplayRule::drTier:
      switch (code) {
        case 1: return "Gold";
        case 2: return "Silver";
        case 3: return "Bronze";
        default: return "-";
      }
    case TDisplayRule::drHeight:
      // A negative height skips to the plain number below.
      if (code < 0) break;
      // Inches are shown as feet and inches, so 74 gives 6' 2".
      return std::to_string(code / 12) + "' " + std::to_string(code % 12) + "\"";
    case TDisplayRule::drSkinTone:
      return "SkinTone " + std::to_string(code + 1);
    case TDisplayRule::drFace:
      return "Face " + std::to_string(code + 1);
    case TDisplayRule::drFaceMask:
      return "Type " + std::to_string(code);
    case TDisplayRule::drColor:
      return "Color " + std::to_string(code + 1);
    case TDisplayRule::drVocabulary:
      return VocabularyText(table, code);
  }
  return std::to_string(code);
}

}  // namespace qvl
