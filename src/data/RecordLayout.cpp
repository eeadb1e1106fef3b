#include "data/RecordLayout.h"

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qvl {

namespace {

// Abilities by record byte and bit, in record order.
constexpr std::array<AbilityBit, kAbilityCount> kAbilityBits{{
    {23, 0, 45},                                                                              //
    {26, 7, 24},                                                                              //
    {27, 0, 3},  {27, 1, 36},                                                                 //
    {31, 0, 61}, {31, 1, 49}, {31, 2, 19},                                                    //
    {35, 0, 12},                                                                              //
    {36, 0, 22}, {36, 1, 5},  {36, 2, 2},  {36, 3, 1},  {36, 4, 14}, {36, 5, 16}, {36, 6, 8},  {36, 7, 18},  //
    {37, 0, 48}, {37, 1, 35}, {37, 2, 28}, {37, 3, 21}, {37, 4, 7},  {37, 5, 6},  {37, 6, 4},  {37, 7, 66},  //
    {38, 0, 11}, {38, 1, 9},  {38, 2, 73}, {38, 3, 72}, {38, 4, 71}, {38, 5, 65}, {38, 6, 55}, {38, 7, 54},  //
    {39, 0, 53}, {39, 1, 46}, {39, 2, 39}, {39, 3, 33}, {39, 4, 32}, {39, 5, 31}, {39, 6, 25}, {39, 7, 20},  //
    {40, 0, 52}, {40, 1, 57}, {40, 3, 69}, {40, 4, 29}, {40, 5, 40}, {40, 6, 41}, {40, 7, 23},               //
    {41, 0, 15}, {41, 1, 58}, {41, 2, 43}, {41, 3, 37}, {41, 4, 38}, {41, 5, 0},  {41, 6, 70}, {41, 7, 13},  //
    {42, 0, 68}, {42, 1, 67}, {42, 2, 64}, {42, 3, 62}, {42, 4, 60}, {42, 6, 56},                           //
    {43, 0, 27}, {43, 1, 30}, {43, 2, 51}, {43, 3, 34}, {43, 4, 63}, {43, 5, 50}, {43, 6, 17}, {43, 7, 10},  //
    {44, 2, 44}, {44, 3, 26}, {44, 5, 47}, {44, 6, 42}, {44, 7, 59},                                        //
}};

struct Scalar {
  std::string_view Name;
  uint16_t WordOffset;
  uint8_t WordBytes;
  uint8_t Bit;
  uint8_t Width;
  int32_t Player::*Int32Member;
  uint16_t Player::*UInt16Member;
  bool Encoded = true;
};

// The named values outside the ability flags and the attribute bytes.
const std::vector<Scalar>& Scalars() {
  using P = Player;
  static const std::vector<Scalar> scalars{
      {"PBP", 8, 2, 0, 16, &P::PBP, nullptr},
      {"Photo", 10, 2, 0, 16, &P::Photo, nullptr},
      // Packed word A.
      {"NeckRoll", 12, 2, 0, 2, &P::NeckRoll, nullptr},
      {"Sleeves", 12, 2, 2, 2, &P::Sleeves, nullptr},
      {"Muscle", 12, 2, 4, 2, &P::Muscle, nullptr},
      {"SkinTone", 12, 2, 6, 3, &P::SkinTone, nullptr},
      {"Turtleneck", 12, 2, 9, 2, &P::Turtleneck, nullptr},
      {"EyeBlack", 12, 2, 11, 1, &P::EyeBlack, nullptr},
      {"Hand", 12, 2, 12, 1, &P::Hand, nullptr},
      // Packed word B.
      {"RightElbow", 14, 2, 0, 4, &P::RightElbow, nullptr},
      {"LeftElbow", 14, 2, 4, 4, &P::LeftElbow, nullptr},
      {"RightWrist", 14, 2, 8, 4, &P::RightWrist, nullptr},
      {"LeftWrist", 14, 2, 12, 4, &P::LeftWrist, nullptr},
      // Packed word C.
      {"NasalStrip", 16, 4, 3, 1, &P::NasalStrip, nullptr},
      {"Tier", 16, 4, 9, 2, &P::Tier, nullptr},
      {"RightShoe", 16, 4, 11, 3, &P::RightShoe, nullptr},
      {"LeftShoe", 16, 4, 14, 3, &P::LeftShoe, nullptr},
      {"RightShoeTape", 16, 4, 17, 1, &P::RightShoeTape, nullptr},
      {"LeftShoeTape", 16, 4, 18, 1, &P::LeftShoeTape, nullptr},
      {"RightGlove", 16, 4, 20, 2, &P::RightGlove, nullptr},
      {"LeftGlove", 16, 4, 22, 2, &P::LeftGlove, nullptr},
      {"RightGloveColor", 16, 4, 24, 3, &P::RightGloveColor, nullptr},
      {"LeftGloveColor", 16, 4, 27, 3, &P::LeftGloveColor, nullptr},
      {"BodyType", 16, 4, 30, 2, &P::BodyType, nullptr},
      // Packed word D (its bit 0 is the "QB Evade" ability).
      {"Weight", 20, 4, 4, 9, &P::Weight, nullptr},
      {"LegPads", 20, 4, 15, 2, &P::LegPads, nullptr},
      {"Face", 20, 4, 22, 3, &P::Face, nullptr},
      {"FaceShield", 20, 4, 25, 2, &P::FaceShield, nullptr},
      {"FaceMask", 20, 4, 27, 5, &P::FaceMask, nullptr},
      // Birth date word.
      {"BirthYear", 24, 2, 0, 7, nullptr, &P::BirthYear},
      {"BirthDay", 24, 2, 7, 5, nullptr, &P::BirthDay},
      {"BirthMonth", 24, 2, 12, 4, nullptr, &P::BirthMonth},
      // Byte 35 shares bit 0 with "Bullet Time".
      {"Jersey", 35, 1, 1, 7, &P::Jersey, nullptr},
      {"Position", 52, 1, 0, 8, &P::Position, nullptr},
      {"PlayerType", 54, 2, 0, 16, &P::PlayerType, nullptr, false},
      {"Height", 217, 1, 0, 8, &P::Height, nullptr},
  };
  return scalars;
}

struct FieldTable {
  std::vector<std::string> OwnedNames;  // storage for "AbilityK" / "AttributeN"
  std::vector<RecordField> Fields;
  std::vector<std::pair<std::string_view, const RecordField*>> ByName;  // sorted

  FieldTable() {
    OwnedNames.reserve(kAbilityCount + kAttributeCount);
    for (const Scalar& s : Scalars()) {
      RecordField f{s.Name, s.WordOffset, s.WordBytes, s.Bit, s.Width, s.Encoded,
                     s.Int32Member ? FieldKind::fkInt32 : FieldKind::fkUInt16,
                     s.Int32Member, s.UInt16Member, 0};
      Fields.push_back(f);
    }
    for (const AbilityBit& a : kAbilityBits) {
      OwnedNames.push_back("Ability" + std::to_string(a.Index));
      Fields.push_back({OwnedNames.back(), a.Byte, 1, a.Bit, 1, true, FieldKind::fkAbility,
                        nullptr, nullptr, a.Index});
    }
    for (int n = 1; n <= kAttributeCount; ++n) {
      OwnedNames.push_back("Attribute" + std::to_string(n));
      Fields.push_back({OwnedNames.back(), static_cast<uint16_t>(185 + n), 1, 0, 8, true,
                        FieldKind::fkAttribute, nullptr, nullptr, n});
    }
    for (const RecordField& f : Fields) ByName.emplace_back(f.Name, &f);
    std::sort(ByName.begin(), ByName.end());
  }
};

const FieldTable& Table() {
  static const FieldTable table;
  return table;
}

inline uint32_t Load32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

inline void Store32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// A field is read through the big-endian 32-bit word that starts at its
// word's offset; a shorter word sits in that word's top bytes.
inline unsigned ShiftOf(const RecordField& f) { return f.Bit + 8u * (4u - f.WordBytes); }

// The two bit-group accesses everything else is built on. ReadBits takes the
// group through the 32-bit word at p (shift as ShiftOf gives it). WriteBits
// rewrites only the bytes of the group's own word: neighbouring one-byte
// fields (attributes, ability flags) would otherwise read back bytes just
// stored, which stalls the processor on every save.
inline uint32_t ReadBits(const uint8_t* p, unsigned shift, uint32_t mask) { return (Load32(p) >> shift) & mask; }

inline void WriteBits(uint8_t* p, unsigned wordBytes, unsigned bit, uint32_t mask, uint32_t value) {
  mask <<= bit;
  value = (value << bit) & mask;
  switch (wordBytes) {
    case 1: p[0] = static_cast<uint8_t>((p[0] & ~mask) | value); break;
    case 2: {
      const uint32_t w = ((uint32_t{p[0]} << 8 | p[1]) & ~mask) | value;
      p[0] = static_cast<uint8_t>(w >> 8);
      p[1] = static_cast<uint8_t>(w);
      break;
    }
    default: Store32(p, (Load32(p) & ~mask) | value); break;
  }
}

}  // namespace

int64_t RecordField::Get(const Player& player) const {
  switch (Kind) {
    case FieldKind::fkInt32: return player.*Int32Member;
    case FieldKind::fkUInt16: return player.*UInt16Member;
    case FieldKind::fkAbility: return player.Abilities[static_cast<size_t>(Index)];
    case FieldKind::fkAttribute: return player.Attributes[static_cast<size_t>(Index - 1)];
  }
  return 0;
}

void RecordField::Set(Player& player, int64_t value) const {
  switch (Kind) {
    case FieldKind::fkInt32: player.*Int32Member = static_cast<int32_t>(value); break;
    case FieldKind::fkUInt16: player.*UInt16Member = static_cast<uint16_t>(value); break;
    case FieldKind::fkAbility: player.Abilities[static_cast<size_t>(Index)] = static_cast<int32_t>(value); break;
    case FieldKind::fkAttribute: player.Attributes[static_cast<size_t>(Index - 1)] = static_cast<int32_t>(value); break;
  }
}

uint32_t RecordField::Load(std::span<const uint8_t, kRecordSize> record) const {
  return ReadBits(record.data() + WordOffset, ShiftOf(*this), MaxValue());
}

void RecordField::Store(std::span<uint8_t, kRecordSize> record, uint32_t value) const {
  WriteBits(record.data() + WordOffset, WordBytes, Bit, MaxValue(), value);
}

std::span<const RecordField> RecordFields() { return Table().Fields; }

std::span<const RecordField* const> ScalarFieldsInDeclarationOrder() {
  // Player's declaration is the one place that orders its values, so the
  // order is read off where the members of a player lie.
  static const std::vector<const RecordField*> order = [] {
    MemoryStream stream(std::vector<uint8_t>(kRecordSize, 0));
    const Player player(0, stream);
    const auto address = [&player](const RecordField* f) -> const void* {
      if (f->Kind == FieldKind::fkInt32) return &(player.*f->Int32Member);
      return &(player.*f->UInt16Member);
    };
    std::vector<const RecordField*> fields;
    for (const RecordField& f : RecordFields())
      if (f.Kind == FieldKind::fkInt32 || f.Kind == FieldKind::fkUInt16) fields.push_back(&f);
    std::ranges::sort(fields, std::less<const void*>{}, address);
    return fields;
  }();
  return order;
}

namespace {

// One field compiled for the codec, with its target of type M: a member
// pointer or an index.
template <class M>
struct Step {
  uint16_t WordOffset;
  uint8_t WordBytes;
  uint8_t Bit;
  uint8_t Shift;  // the field's shift in the 32-bit word at WordOffset
  bool Encoded;
  uint32_t Mask;  // unshifted
  M Target;
  const RecordField* Field;
};

struct CodecPlan {
  std::vector<Step<int32_t Player::*>> Int32;
  std::vector<Step<uint16_t Player::*>> UInt16;
  std::vector<Step<size_t>> Abilities;   // index into Abilities
  std::vector<Step<size_t>> Attributes;  // index into Attributes

  // The flags and the attributes are two thirds of all fields, so they get
  // compact forms of their own: a flag is one bit of one byte, and the
  // attributes, whole bytes in a row, are copied as a run.
  struct Flag {
    uint16_t Offset;
    uint8_t Bit;
    uint8_t Index;
  };
  std::vector<Flag> Flags;
  uint16_t AttributeRun = 0;  // record offset of attribute 1

  CodecPlan() {
    for (const RecordField& f : RecordFields()) {
      auto step = [&f](auto target) {
        return Step<decltype(target)>{f.WordOffset, f.WordBytes, f.Bit, static_cast<uint8_t>(ShiftOf(f)),
                                       f.Encoded, f.MaxValue(), target, &f};
      };
      switch (f.Kind) {
        case FieldKind::fkInt32: Int32.push_back(step(f.Int32Member)); break;
        case FieldKind::fkUInt16: UInt16.push_back(step(f.UInt16Member)); break;
        case FieldKind::fkAbility: Abilities.push_back(step(static_cast<size_t>(f.Index))); break;
        case FieldKind::fkAttribute: Attributes.push_back(step(static_cast<size_t>(f.Index - 1))); break;
      }
      if (f.Kind == FieldKind::fkAbility) {
        if (f.WordBytes != 1 || f.Width != 1) throw std::logic_error("record layout: a flag must be one bit");
        Flags.push_back({f.WordOffset, f.Bit, static_cast<uint8_t>(f.Index)});
      }
    }
    AttributeRun = Attributes.front().WordOffset;
    for (size_t k = 0; k < Attributes.size(); ++k) {
      const auto& a = Attributes[k];
      if (a.Target != k || a.WordBytes != 1 || a.Bit != 0 || a.Mask != 0xFF || a.WordOffset != AttributeRun + k)
        throw std::logic_error("record layout: the attributes must be a run of whole bytes");
    }
  }
};

const CodecPlan& Plan() {
  static const CodecPlan plan;
  return plan;
}

template <class M>
inline uint32_t Extract(const uint8_t* record, const Step<M>& s) {
  return ReadBits(record + s.WordOffset, s.Shift, s.Mask);
}

template <class M>
inline void Deposit(uint8_t* record, const Step<M>& s, uint32_t value) {
  WriteBits(record + s.WordOffset, s.WordBytes, s.Bit, s.Mask, value);
}

// A value as an unsigned bit pattern: a negative one becomes larger than
// any mask, so one comparison checks both ends of the range.
inline uint32_t Bits(int32_t v) { return static_cast<uint32_t>(v); }

}  // namespace

void DecodeFields(std::span<const uint8_t, kRecordSize> record, Player& player) {
  const CodecPlan& plan = Plan();
  const uint8_t* r = record.data();
  for (const auto& s : plan.Int32) player.*s.Target = static_cast<int32_t>(Extract(r, s));
  for (const auto& s : plan.UInt16) player.*s.Target = static_cast<uint16_t>(Extract(r, s));
  for (const CodecPlan::Flag& f : plan.Flags) player.Abilities[f.Index] = (r[f.Offset] >> f.Bit) & 1;
  for (size_t k = 0; k < player.Attributes.size(); ++k) player.Attributes[k] = r[plan.AttributeRun + k];
}

const RecordField* FirstMisfit(const Player& player) {
  const CodecPlan& plan = Plan();
  for (const auto& s : plan.Int32)
    if (s.Encoded && Bits(player.*s.Target) > s.Mask) return s.Field;
  for (const auto& s : plan.UInt16)
    if (s.Encoded && player.*s.Target > s.Mask) return s.Field;
  for (const auto& s : plan.Abilities)
    if (Bits(player.Abilities[s.Target]) > s.Mask) return s.Field;
  for (const auto& s : plan.Attributes)
    if (Bits(player.Attributes[s.Target]) > s.Mask) return s.Field;
  return nullptr;
}

void EncodeFields(const Player& player, std::span<uint8_t, kRecordSize> record) {
  const CodecPlan& plan = Plan();
  uint8_t* r = record.data();
  for (const auto& s : plan.Int32)
    if (s.Encoded) Deposit(r, s, Bits(player.*s.Target));
  for (const auto& s : plan.UInt16)
    if (s.Encoded) Deposit(r, s, player.*s.Target);
  for (const auto& s : plan.Abilities) Deposit(r, s, Bits(player.Abilities[s.Target]));
  for (const auto& s : plan.Attributes) Deposit(r, s, Bits(player.Attributes[s.Target]));
}

const RecordField* FindRecordField(std::string_view name) {
  const auto& byName = Table().ByName;
  auto it = std::lower_bound(byName.begin(), byName.end(), name,
                             [](const auto& entry, std::string_view key) { return entry.first < key; });
  return (it != byName.end() && it->first == name) ? it->second : nullptr;
}

std::span<const AbilityBit> AbilityBitsInRecordOrder() { return kAbilityBits; }

}  // namespace qvl
