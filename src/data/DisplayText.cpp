#include "data/DisplayText.h"

namespace qvl {

std::string DisplayText(DisplayRule rule, NameTable table, int64_t code) {
  switch (rule) {
    case DisplayRule::drNone:
      break;
    case DisplayRule::drTier:
      switch (code) {
        case 1: return "Gold";
        case 2: return "Silver";
        case 3: return "Bronze";
        default: return "-";
      }
    case DisplayRule::drHeight:
      if (code < 0) break;
      return std::to_string(code / 12) + "' " + std::to_string(code % 12) + "\"";
    case DisplayRule::drSkinTone:
      return "SkinTone " + std::to_string(code + 1);
    case DisplayRule::drFace:
      return "Face " + std::to_string(code + 1);
    case DisplayRule::drFaceMask:
      return "Type " + std::to_string(code);
    case DisplayRule::drColor:
      return "Color " + std::to_string(code + 1);
    case DisplayRule::drVocabulary:
      return VocabularyText(table, code);
  }
  return std::to_string(code);
}

}  // namespace qvl
