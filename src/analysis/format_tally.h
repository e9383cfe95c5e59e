// The figures of levels in the formats beyond the Doom format's own rules: the
// Hexen format, UDMF, and Doom-format levels read with Boom's and MBF21's
// additions (the "extended" figures). Results are the tallies the Doom-format
// rules fill, so derived figures and every output take them as they are.
// Everything here is pure: bytes or text in, counts out.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/level_tally.h"

namespace maplog {

// One level's figures in every skill group the choice examines (the others
// stay zero), as the Doom-format tally fills them.
struct LevelCounts {
  ThingTallies things;
  LinedefTally linedefs;
  SectorTally sectors;
  bool counted = true;               // false: the figures above mean nothing
  std::string reason;                // why, when not counted
  std::vector<std::string> notices;  // lines about malformed TEXTMAP text
};

// ---- Hexen format ----------------------------------------------------------
// THINGS of 20 bytes, LINEDEFS of 16, SECTORS as in the Doom format with ZDoom's
// sector types. Skill bits as in the Doom format (no bit at all selects every
// group, as there); a thing without the single-player bit is multiplayer-only.
// A level whose things include a type of Hexen's own (see kHexenOnlyThings) is
// made for Hexen and is not counted. Boss things end their level as in the
// Doom format: a counted type 7 on E3M8, 16 on E2M8 or 88 on MAP30 adds an end
// at the first sector record.
LevelCounts countHexenLevel(std::span<const std::uint8_t> things, std::span<const std::uint8_t> linedefs,
                            std::span<const std::uint8_t> sectors, const Choices& choices, const LevelIdentity& level);

// The same, one lump at a time (a lump may come in chunks that hold whole
// records but the last). `foreignType` is set to the first Hexen-only thing
// type met, if any.
void tallyHexenThings(std::span<const std::uint8_t> records, const Choices& choices, const LevelIdentity& level,
                      ThingTallies& tallies, BossFlags& boss, std::int64_t& foreignType);
void tallyHexenLinedefs(std::span<const std::uint8_t> records, LinedefTally& tally);
void tallyZdoomSectors(std::span<const std::uint8_t> records, SectorTally& tally, BossFlags& boss);
// Raised boss flags become ends, once, when a level's first sector is counted.
void spendBossFlags(SectorTally& tally, BossFlags& boss);
// Why a level with the Hexen-only thing type `type` is not counted.
std::string hexenLevelReason(std::int64_t type);

// ---- Doom format with Boom's and MBF21's additions ---------------------------
// The Doom-format records read as whole 16-bit fields: a thing is
// multiplayer-only when its bit 16 is set, friendly monsters are left out, a
// thing with the reserved bit 256 keeps only its low five bits; linedef types
// with Boom's extended and generalized types; sector specials with Boom's
// generalized bits and MBF21's alternate damage mode. A level of Doom-format
// types only gives the Doom-format figures.
LevelCounts countDoomExtended(std::span<const std::uint8_t> things, std::span<const std::uint8_t> linedefs,
                              std::span<const std::uint8_t> sectors, const Choices& choices,
                              const LevelIdentity& level);

void tallyThingsExtended(std::span<const std::uint8_t> records, const Choices& choices, const LevelIdentity& level,
                         ThingTallies& tallies, BossFlags& boss);
void tallyLinedefsExtended(std::span<const std::uint8_t> records, LinedefTally& tally);
void tallySectorsExtended(std::span<const std::uint8_t> records, SectorTally& tally, BossFlags& boss);

// ---- UDMF ---------------------------------------------------------------------
// A TEXTMAP lump's text. Namespaces "doom" (Doom numbering, read as the
// extended Doom-format rules read it), "zdoom", "hexen" and "eternity" (Hexen
// numbering) are counted; any other namespace, or none before the first
// block, is not counted, with the reason. Each thing counts by `type` in the
// groups of its skill keys (easy: skill1 or skill2, medium: skill3, hard:
// skill4 or skill5); `single` false makes it multiplayer-only and `friend`
// true leaves a monster out. Linedefs count by `special`, sectors by `special`
// and, in "zdoom", `secret`; in "zdoom" and "eternity" a sector with
// `damageamount` above 0 is a damaging floor. Malformed text gives notices and
// what parsed is counted.
LevelCounts countUdmfLevel(std::string_view textmap, const Choices& choices, const LevelIdentity& level);

// The UDMF namespaces that are counted, with what their levels hold: the
// namespaces and thing keys of the UDMF 1.1 format document, the sector keys
// `secret` and `damageamount` of ZDoom's UDMF extensions (`damageamount` also
// read in Eternity's namespace).
enum class Numbering : std::uint8_t { Doom, Hexen };
struct UdmfNamespace {
  std::string_view name;
  Numbering numbering;
  bool secretKey;  // sectors have a `secret` key
  bool damageKey;  // sectors have a `damageamount` key
};
inline constexpr std::array<UdmfNamespace, 4> kUdmfNamespaces{{
    {"doom", Numbering::Doom, false, false},
    {"zdoom", Numbering::Hexen, true, true},
    {"hexen", Numbering::Hexen, false, false},
    {"eternity", Numbering::Hexen, false, true},
}};

}  // namespace maplog
