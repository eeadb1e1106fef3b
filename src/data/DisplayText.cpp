/*
 * Turns a stored code into grid text by the chosen rule; drNone, a negative height and any case
 * that breaks out end in the plain decimal number.
 */
#include "data/DisplayText.h"

namespace qvl {

std::string DisplayText(DisplayRule rule, NameTable table, int64_t code) {
  switch (rule) {
    case DisplayRule::drNone:
      break;
    case DisplayRule::drTier:
      // A tier code outside TierNames falls back to entry 0 rather than indexing past the table.
      if (code < 0 || code >= static_cast<int64_t>(TierNames.size())) code = 0;
      return std::string(TierNames[static_cast<size_t>(code)]);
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
