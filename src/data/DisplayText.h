// The texts the roster grid shows for stored codes: tiers, heights, the
// numbered appearance texts and the vocabularies. Pure functions of the code,
// so the grid's cells, its filter lists, its exports and qvl all agree.
#pragma once

#include <cstdint>
#include <string>

#include "data/Vocabularies.h"

namespace qvl {

// How a stored code becomes the text a user reads.
enum class DisplayRule : uint8_t {
  drNone,        // the code in decimal
  drTier,        // the TierNames entry; a code past the table shows as "-"
  drHeight,      // inches as feet and inches: 74 gives 6' 2"
  drSkinTone,    // "SkinTone " + (code + 1)
  drFace,        // "Face " + (code + 1)
  drFaceMask,    // "Type " + code (face mask codes already count from 1)
  drColor,       // "Color " + (code + 1): glove and shoe colours
  drVocabulary,  // the entry of a name table, see VocabularyText
};

// The text of code under rule. table is read only by drVocabulary, where a
// code the table does not cover shows as its bare decimal number, so a cell
// never looks empty while it holds a value. A negative height, which no
// record can hold, also shows as the bare number.
std::string DisplayText(DisplayRule rule, NameTable table, int64_t code);

}  // namespace qvl
