/*
 * Holds one fixed table of presentations, one entry per player field. FieldPresentations hands out
 * the whole table, and PresentationOf searches it by member pointer. Named builds the vocabulary
 * entries, whose editor range is the whole name table; the other entries give their rule and
 * bounds directly.
 */
#include "data/FieldPresentation.h"

#include <array>
#include <stdexcept>

namespace qvl {

namespace {

using P = Player;
using enum DisplayRule;

// The two ids have no bounds of their own beyond their 16-bit words.
constexpr int kMaxId = 65535;

// N comes from the array's size, so a table of 3 names gives First 0 and Last 2, and a longer
// table widens the range with it.
template <size_t N>
constexpr FieldPresentation Named(int32_t P::*field, const std::array<std::string_view, N>& names) {
  return {field, drVocabulary, names, 0, static_cast<int>(N) - 1};
}

// Bounds are the values an editor offers. Tier's Last follows TierNames' size, and Weight starts
// at 150 and FaceMask at 1, so no lower value is offered for them.
const std::array<FieldPresentation, 32> kPresentations{{
    {&P::Jersey, drNone, {}, 0, 99},
    Named(&P::Position, PositionNames),
    {&P::Tier, drTier, {}, 0, static_cast<int>(TierNames.size()) - 1},
    {&P::Weight, drNone, {}, 150, 511},
    {&P::Height, drHeight, {}, 12, 255},
    {&P::Photo, drNone, {}, 1, kMaxId},  // Photo 0 marks an empty slot
    {&P::PBP, drNone, {}, 0, kMaxId},
    Named(&P::Hand, HandNames),
    {&P::SkinTone, drSkinTone, {}, 0, 5},
    {&P::Face, drFace, {}, 0, 5},
    Named(&P::BodyType, BodyTypeNames),
    Named(&P::Muscle, MuscleNames),
    {&P::FaceMask, drFaceMask, {}, 1, 30},
    Named(&P::FaceShield, FaceShieldNames),
    Named(&P::EyeBlack, YesNoNames),
    Named(&P::NasalStrip, YesNoNames),
    Named(&P::NeckRoll, NeckRollNames),
    Named(&P::Turtleneck, SleeveNames),
    Named(&P::LegPads, LegPadNames),
    Named(&P::LeftGlove, GloveNames),
    Named(&P::RightGlove, GloveNames),
    {&P::LeftGloveColor, drColor, {}, 0, 7},
    {&P::RightGloveColor, drColor, {}, 0, 7},
    Named(&P::LeftWrist, WristNames),
    Named(&P::RightWrist, WristNames),
    Named(&P::Sleeves, SleeveNames),
    Named(&P::LeftElbow, ElbowNames),
    Named(&P::RightElbow, ElbowNames),
    {&P::LeftShoe, drColor, {}, 0, 7},
    {&P::RightShoe, drColor, {}, 0, 7},
    Named(&P::LeftShoeTape, ShoeTapeNames),
    Named(&P::RightShoeTape, ShoeTapeNames),
}};

}  // namespace

std::span<const FieldPresentation> FieldPresentations() { return kPresentations; }

const FieldPresentation& PresentationOf(int32_t Player::*field) {
  // The first matching entry wins, so a field listed twice is always presented by its earlier
  // entry.
  for (const FieldPresentation& p : kPresentations)
    if (p.Field == field) return p;
  throw std::out_of_range("No presentation for this player field");
}

}  // namespace qvl
