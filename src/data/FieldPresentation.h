// How the player's coded and numbered fields are presented to a user, once
// per field: the rule that turns a stored value into text, the vocabulary of
// that rule and the values an editor offers. The grid's column table and the
// player editor's field table both read their rule, vocabulary and range
// from here, so a cell and an editor box can never write a value differently.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "data/DisplayText.h"
#include "data/Player.h"
#include "data/Vocabularies.h"

namespace qvl {

struct FieldPresentation {
  int32_t Player::*Field = nullptr;
  DisplayRule Rule = DisplayRule::drNone;
  NameTable Vocabulary{};  // drVocabulary only, else empty
  // The values an editor offers, First..Last: the items of a list (a
  // vocabulary list runs over its whole table) or the range of a spin box.
  int First = 0;
  int Last = 0;

  // The text of a stored value: DisplayText under this field's rule.
  std::string Text(int64_t value) const { return DisplayText(Rule, Vocabulary, value); }
};

// Every presented field, in no particular order.
std::span<const FieldPresentation> FieldPresentations();

// The presentation of field; raises std::out_of_range for a field that has
// none, so a table can never quietly show a field without its rule.
const FieldPresentation& PresentationOf(int32_t Player::*field);

}  // namespace qvl
