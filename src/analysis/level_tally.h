// The level tally: what one level's lumps add up to, for both programs.
// Everything here is pure: the functions take record bytes and return counts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/map_records.h"
#include "analysis/thing_table.h"

namespace maplog {

enum class Group : std::uint8_t { Easy, Medium, Hard };
inline constexpr std::array<Group, 3> kGroups{Group::Easy, Group::Medium, Group::Hard};

// What the user chose: skill choice 1 to 7 and whether multiplayer items count.
struct Choices {
  int skill = 0;
  bool multiplayer = false;
};

// Whether the skill choice examines a skill group (1 easy, 2 medium, 3 hard,
// 4 easy+medium, 5 medium+hard, 6 easy+hard, 7 all).
bool skillChoiceExamines(int skill, Group group);

// Whether a group's skill bits select a thing: the low three bits of its flags
// byte hold its own bit, or none at all (bit 3 alone has no effect).
constexpr bool skillBitsSelect(std::uint8_t flags, Group group) {
  const unsigned skillBits = flags & 0x07U;
  if (skillBits == 0) return true;
  return (skillBits & (1U << static_cast<unsigned>(group))) != 0;
}

// A multiplayer item has a high digit of exactly 1 (flags 16 to 31).
constexpr bool isMultiplayerItem(std::uint8_t flags) { return (flags >> 4) == 1; }

// Whether an examined group counts a thing with this flags byte (the low byte
// of the THINGS flags field) under the multiplayer answer. The thing tally's
// tables are made from this one test, so a drawing that places the counted
// things shows exactly what the tally counts.
constexpr bool groupCountsThing(std::uint8_t flags, Group group, bool multiplayer) {
  return (multiplayer || !isMultiplayerItem(flags)) && skillBitsSelect(flags, group);
}

// Episode and mission from the latest ExMy marker, map from the latest MAPxx.
struct LevelIdentity {
  int episode = 0;
  int mission = 0;
  int map = 0;
};

// Raised by a counted boss thing on its own boss level, turned into level ends
// by the next sector record.
struct BossFlags {
  bool spiderMastermind = false;  // type 7 on E3M8
  bool cyberdemon = false;        // type 16 on E2M8
  bool bossBrain = false;         // type 88 on MAP30

  bool any() const { return spiderMastermind || cyberdemon || bossBrain; }
};

// A flag raised in either of two parts of one lump is raised for the lump.
inline BossFlags& operator|=(BossFlags& into, const BossFlags& part) {
  into.spiderMastermind = into.spiderMastermind || part.spiderMastermind;
  into.cyberdemon = into.cyberdemon || part.cyberdemon;
  into.bossBrain = into.bossBrain || part.bossBrain;
  return into;
}

// One skill group's 59 counts. 64-bit so no lump, however large, can overflow them.
struct GroupTally {
  std::array<std::int64_t, kColumnCount> counts{};

  std::int64_t operator[](Column c) const { return counts[static_cast<std::size_t>(columnIndex(c))]; }
  void clear() { counts.fill(0); }
};

// Tallies add up: two parts of a lump counted apart give the lump's counts.
inline GroupTally& operator+=(GroupTally& into, const GroupTally& part) {
  for (std::size_t c = 0; c < into.counts.size(); ++c) into.counts[c] += part.counts[c];
  return into;
}

struct ThingTallies {
  std::array<GroupTally, 3> groups;

  GroupTally& operator[](Group g) { return groups[static_cast<std::size_t>(g)]; }
  const GroupTally& operator[](Group g) const { return groups[static_cast<std::size_t>(g)]; }
};

inline ThingTallies& operator+=(ThingTallies& into, const ThingTallies& part) {
  for (std::size_t g = 0; g < into.groups.size(); ++g) into.groups[g] += part.groups[g];
  return into;
}

inline constexpr std::size_t kThingRecordSize = ThingRecord::kSize;
inline constexpr std::size_t kLinedefRecordSize = LinedefRecord::kSize;
inline constexpr std::size_t kSectorRecordSize = SectorRecord::kSize;

// Decodes THINGS records (10 bytes each; a trailing 9-byte remainder still
// counts, since its last byte is unused) and counts each kept thing in every group
// that both the skill choice and its flags select. May be called chunk by chunk
// as long as every chunk but the last holds whole records.
void tallyThings(std::span<const std::uint8_t> records, const Choices& choices, const LevelIdentity& level,
                 ThingTallies& tallies, BossFlags& boss);

struct LinedefTally {
  std::int64_t exits = 0;
  std::int64_t secretExits = 0;
  std::int64_t crushers = 0;
  std::int64_t teleporters = 0;
};

inline LinedefTally& operator+=(LinedefTally& into, const LinedefTally& part) {
  into.exits += part.exits;
  into.secretExits += part.secretExits;
  into.crushers += part.crushers;
  into.teleporters += part.teleporters;
  return into;
}

// What a line's special (the low byte, offset 6, which alone the tally reads)
// makes it in the linedef figures.
enum class LineSpecialClass : std::uint8_t { None, Exit, SecretExit, Crusher, Teleporter };

// The specials of each class, by the low byte.
inline constexpr std::array<std::uint8_t, 2> kExitSpecials{11, 52};
inline constexpr std::array<std::uint8_t, 2> kSecretExitSpecials{51, 124};
inline constexpr std::array<std::uint8_t, 16> kCrusherSpecials{56,  94, 6,  25, 73, 77, 57, 74,
                                                               141, 49, 44, 72, 41, 43, 65, 55};
inline constexpr std::array<std::uint8_t, 2> kTeleporterSpecials{39, 97};

inline constexpr std::array<LineSpecialClass, 256> kLineSpecialClasses = [] {
  std::array<LineSpecialClass, 256> classes{};
  for (std::uint8_t s : kExitSpecials) classes[s] = LineSpecialClass::Exit;
  for (std::uint8_t s : kSecretExitSpecials) classes[s] = LineSpecialClass::SecretExit;
  for (std::uint8_t s : kCrusherSpecials) classes[s] = LineSpecialClass::Crusher;
  for (std::uint8_t s : kTeleporterSpecials) classes[s] = LineSpecialClass::Teleporter;
  return classes;
}();
constexpr LineSpecialClass lineSpecialClass(std::uint8_t special) { return kLineSpecialClasses[special]; }

// Classifies LINEDEFS records (14 bytes; a record counts when the low byte of
// its special is present). Chunks as for tallyThings.
void tallyLinedefs(std::span<const std::uint8_t> records, LinedefTally& tally);

struct SectorTally {
  std::int64_t ends = 0;
  std::int64_t secrets = 0;
  std::int64_t damageAreas = 0;
};

inline SectorTally& operator+=(SectorTally& into, const SectorTally& part) {
  into.ends += part.ends;
  into.secrets += part.secrets;
  into.damageAreas += part.damageAreas;
  return into;
}

// What a sector's special (the low byte, offset 22) makes it in the sector figures.
enum class SectorSpecialClass : std::uint8_t { None, End, Secret, DamagingFloor };

inline constexpr std::uint8_t kEndSpecial = 11;
inline constexpr std::uint8_t kSecretSpecial = 9;
inline constexpr std::array<std::uint8_t, 4> kDamageSpecials{4, 5, 7, 16};

inline constexpr std::array<SectorSpecialClass, 256> kSectorSpecialClasses = [] {
  std::array<SectorSpecialClass, 256> classes{};
  classes[kEndSpecial] = SectorSpecialClass::End;
  classes[kSecretSpecial] = SectorSpecialClass::Secret;
  for (std::uint8_t s : kDamageSpecials) classes[s] = SectorSpecialClass::DamagingFloor;
  return classes;
}();
constexpr SectorSpecialClass sectorSpecialClass(std::uint8_t special) { return kSectorSpecialClasses[special]; }

// Classifies SECTORS records (26 bytes; a record counts when its first 25 bytes
// are present), turning raised boss flags into ends at the first record.
void tallySectors(std::span<const std::uint8_t> records, SectorTally& tally, BossFlags& boss);

}  // namespace maplog
