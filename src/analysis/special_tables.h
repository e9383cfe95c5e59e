// The linedef and sector specials of the formats beyond the Doom format's own
// rules, as data: one row per special with its name and what it counts as.
// Lookups are by number; a number in no row counts nowhere.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace maplog {

// What a linedef special adds to: one of the four linedef counts, or nothing.
enum class LineClass : std::uint8_t { None, Exit, SecretExit, Crusher, Teleporter };

// What a sector special adds to: one of the three sector counts, or nothing.
enum class SectorClass : std::uint8_t { None, End, Secret, Damage };

struct LineSpecialRow {
  std::uint16_t number;
  LineClass kind;
  std::string_view name;
};

struct SectorSpecialRow {
  std::uint16_t number;
  SectorClass kind;
  std::string_view name;
};

// Hexen's action specials with ZDoom's additions, the numbering of Hexen-format
// levels and of the UDMF namespaces "zdoom", "hexen" and "eternity". Follows the
// action special list of ZDoom's ACS compiler (zspecial.acs).
// Judgement calls: Teleport_NewMap and Teleport_EndGame leave the level, so they
// are exits. TeleportOther, TeleportGroup and TeleportInSector move things
// chosen by a script, not whoever crosses the line, and Teleport_ZombieChanger
// is for monsters: none is a teleporter. A ceiling lowered onto the floor
// counts among the crushers, as the Doom-format rules count specials 41 and 43.
inline constexpr std::array<LineSpecialRow, 26> kHexenLineSpecials{{
    {28, LineClass::Crusher, "Floor_RaiseAndCrush"},
    {42, LineClass::Crusher, "Ceiling_CrushAndRaise"},
    {43, LineClass::Crusher, "Ceiling_LowerAndCrush"},
    {44, LineClass::Crusher, "Ceiling_CrushStop"},
    {45, LineClass::Crusher, "Ceiling_CrushRaiseAndStay"},
    {46, LineClass::Crusher, "Floor_CrushStop"},
    {70, LineClass::Teleporter, "Teleport"},
    {71, LineClass::Teleporter, "Teleport_NoFog"},
    {74, LineClass::Exit, "Teleport_NewMap"},
    {75, LineClass::Exit, "Teleport_EndGame"},
    {94, LineClass::Crusher, "Pillar_BuildAndCrush"},
    {97, LineClass::Crusher, "Ceiling_LowerAndCrushDist"},
    {99, LineClass::Crusher, "Floor_RaiseAndCrushDoom"},
    {104, LineClass::Crusher, "Ceiling_CrushAndRaiseSilentDist"},
    {154, LineClass::Teleporter, "Teleport_NoStop"},
    {168, LineClass::Crusher, "Ceiling_CrushAndRaiseDist"},
    {169, LineClass::Crusher, "Generic_Crusher2"},
    {195, LineClass::Crusher, "Ceiling_CrushRaiseAndStayA"},
    {196, LineClass::Crusher, "Ceiling_CrushAndRaiseA"},
    {197, LineClass::Crusher, "Ceiling_CrushAndRaiseSilentA"},
    {205, LineClass::Crusher, "Generic_Crusher"},
    {215, LineClass::Teleporter, "Teleport_Line"},
    {243, LineClass::Exit, "Exit_Normal"},
    {244, LineClass::SecretExit, "Exit_Secret"},
    {254, LineClass::Crusher, "Ceiling_LowerToFloor"},
    {255, LineClass::Crusher, "Ceiling_CrushRaiseAndStaySilA"},
}};

// Generic_Floor and Generic_Ceiling crush when bit 16 of their fifth argument
// is set (the flags argument of both).
inline constexpr std::uint16_t kGenericFloorSpecial = 200;
inline constexpr std::uint16_t kGenericCeilingSpecial = 201;
inline constexpr std::uint8_t kGenericCrushFlag = 16;

// In Hexen-format levels the activation is bits 10 to 12 of the linedef flags;
// value 2 is "monster crosses". A teleporter only monsters can set off is no
// teleporter for the player, as the Doom-format rules leave out 125 and 126.
inline constexpr unsigned kHexenActivationShift = 10;
inline constexpr unsigned kHexenActivationMask = 0x7;
inline constexpr unsigned kHexenMonsterCross = 2;

// ZDoom's sector types for Hexen-format levels and the Hexen-numbered UDMF
// namespaces (the low byte of the special). Follows ZDoom's sector type list
// for Hexen-format maps as the ZDoom editing configuration gives it
// (ZDoom_sectors.cfg, "zdoom" block). The end sector also damages; like
// special 11 of the Doom format it counts only as an end.
inline constexpr std::array<SectorSpecialRow, 12> kZdoomSectorTypes{{
    {68, SectorClass::Damage, "dLight_Strobe_Hurt"},
    {69, SectorClass::Damage, "dDamage_Hellslime"},
    {71, SectorClass::Damage, "dDamage_Nukage"},
    {75, SectorClass::End, "dDamage_End"},
    {80, SectorClass::Damage, "dDamage_SuperHellslime"},
    {82, SectorClass::Damage, "dDamage_LavaWimpy"},
    {83, SectorClass::Damage, "dDamage_LavaHefty"},
    {84, SectorClass::Damage, "dScroll_EastLavaDamage"},
    {85, SectorClass::Damage, "hDamage_Sludge"},
    {105, SectorClass::Damage, "Damage_Delayed_Weak"},
    {115, SectorClass::Damage, "Damage_InstantDeath"},
    {116, SectorClass::Damage, "Damage_Delayed_Strong"},
}};

// The generalized bits of a Hexen-numbered sector special: Boom's damage and
// secret bits moved three places up, above the low byte's type.
inline constexpr std::uint16_t kZdoomTypeMask = 0x00FF;
inline constexpr std::uint16_t kZdoomDamageMask = 0x0300;
inline constexpr std::uint16_t kZdoomSecretBit = 0x0400;

// Doom-format linedef types with Boom's extended types: the Doom-format rows
// (which the report counts by the low byte alone) and Boom's own exits,
// secret exits, crushers and teleporters, by the whole 16-bit type. Follows
// the Boom reference (boomref.txt, v1.3), sections 3, 5, 8 and 9. Boom's
// ceiling lowered to the floor (145, 152) and to 8 above it (167, 187) count
// as the Doom-format types 41, 43, 44 and 72 do. Monster-only teleporters
// (125, 126, 264 to 269) are left out, as the Doom-format rules leave out 125
// and 126.
inline constexpr std::array<LineSpecialRow, 50> kBoomLineSpecials{{
    {6, LineClass::Crusher, "W1 Start Crusher, fast"},
    {11, LineClass::Exit, "S1 Exit Level"},
    {25, LineClass::Crusher, "W1 Start Crusher, slow"},
    {39, LineClass::Teleporter, "W1 Teleport"},
    {41, LineClass::Crusher, "S1 Ceiling Lower to Floor"},
    {43, LineClass::Crusher, "SR Ceiling Lower to Floor"},
    {44, LineClass::Crusher, "W1 Ceiling Lower to 8 above Floor"},
    {49, LineClass::Crusher, "S1 Start Crusher, slow"},
    {51, LineClass::SecretExit, "S1 Secret Exit"},
    {52, LineClass::Exit, "W1 Exit Level"},
    {55, LineClass::Crusher, "S1 Floor Raise to 8 below Ceiling, crush"},
    {56, LineClass::Crusher, "W1 Floor Raise to 8 below Ceiling, crush"},
    {57, LineClass::Crusher, "W1 Stop Crusher"},
    {65, LineClass::Crusher, "SR Floor Raise to 8 below Ceiling, crush"},
    {72, LineClass::Crusher, "WR Ceiling Lower to 8 above Floor"},
    {73, LineClass::Crusher, "WR Start Crusher, slow"},
    {74, LineClass::Crusher, "WR Stop Crusher"},
    {77, LineClass::Crusher, "WR Start Crusher, fast"},
    {94, LineClass::Crusher, "WR Floor Raise to 8 below Ceiling, crush"},
    {97, LineClass::Teleporter, "WR Teleport"},
    {124, LineClass::SecretExit, "W1 Secret Exit"},
    {141, LineClass::Crusher, "W1 Start Crusher, slow, silent"},
    {145, LineClass::Crusher, "W1 Ceiling Lower to Floor, fast"},
    {150, LineClass::Crusher, "WR Start Crusher, slow, silent"},
    {152, LineClass::Crusher, "WR Ceiling Lower to Floor, fast"},
    {164, LineClass::Crusher, "S1 Start Crusher, fast"},
    {165, LineClass::Crusher, "S1 Start Crusher, slow, silent"},
    {167, LineClass::Crusher, "S1 Ceiling Lower to 8 above Floor"},
    {168, LineClass::Crusher, "S1 Stop Crusher"},
    {174, LineClass::Teleporter, "S1 Teleport"},
    {183, LineClass::Crusher, "SR Start Crusher, fast"},
    {184, LineClass::Crusher, "SR Start Crusher, slow"},
    {185, LineClass::Crusher, "SR Start Crusher, slow, silent"},
    {187, LineClass::Crusher, "SR Ceiling Lower to 8 above Floor"},
    {188, LineClass::Crusher, "SR Stop Crusher"},
    {195, LineClass::Teleporter, "SR Teleport"},
    {197, LineClass::Exit, "G1 Exit Level"},
    {198, LineClass::SecretExit, "G1 Secret Exit"},
    {207, LineClass::Teleporter, "W1 Silent Teleport"},
    {208, LineClass::Teleporter, "WR Silent Teleport"},
    {209, LineClass::Teleporter, "S1 Silent Teleport"},
    {210, LineClass::Teleporter, "SR Silent Teleport"},
    {243, LineClass::Teleporter, "W1 Silent Line Teleport"},
    {244, LineClass::Teleporter, "WR Silent Line Teleport"},
    {262, LineClass::Teleporter, "W1 Silent Line Teleport, reversed"},
    {263, LineClass::Teleporter, "WR Silent Line Teleport, reversed"},
    // Rows that only hold names, so a test can show the judgement is made on
    // purpose: the monster-only teleporters count nowhere.
    {125, LineClass::None, "W1 Teleport, monsters only"},
    {126, LineClass::None, "WR Teleport, monsters only"},
    {264, LineClass::None, "W1 Silent Line Teleport, reversed, monsters only"},
    {269, LineClass::None, "WR Silent Teleport, monsters only"},
}};

// Boom's generalized linedef ranges (boomref.txt, section 13): every
// generalized crusher, and the generalized floors and ceilings whose crush bit
// is set. A generalized ceiling whose target is the floor counts too, as the
// Doom-format rules count a ceiling lowered onto the floor.
struct GeneralizedRange {
  std::uint16_t first;
  std::uint16_t last;
  std::string_view name;
};
inline constexpr GeneralizedRange kGeneralizedCrushers{0x2F80, 0x2FFF, "generalized crusher"};
inline constexpr GeneralizedRange kGeneralizedCeilings{0x4000, 0x5FFF, "generalized ceiling"};
inline constexpr GeneralizedRange kGeneralizedFloors{0x6000, 0x7FFF, "generalized floor"};
inline constexpr std::uint16_t kGeneralizedCrushBit = 0x1000;
inline constexpr std::uint16_t kGeneralizedTargetMask = 0x0380;
inline constexpr unsigned kGeneralizedTargetShift = 7;
inline constexpr std::uint16_t kGeneralizedCeilingToFloor = 4;  // target "F" of a generalized ceiling

// Boom's generalized sector bits in Doom-format levels (boomref.txt, section
// 15) and MBF21's alternate damage mode (the MBF21 format document, generalized
// sector types). A special below 32 keeps its Doom meaning; from 32 up the
// low five bits are only lighting (type 4 also sets the damage bits to 3), the
// damage bits and the secret bit say the rest. With the alternate damage mode
// bit, damage values 0 and 1 kill (a damaging floor) and 2 and 3 end the level
// (an end, which like special 11 counts only as an end).
inline constexpr std::uint16_t kBoomFirstGeneralizedSector = 32;
inline constexpr std::uint16_t kBoomLightMask = 0x001F;
inline constexpr std::uint16_t kBoomDamageMask = 0x0060;
inline constexpr unsigned kBoomDamageShift = 5;
inline constexpr std::uint16_t kBoomSecretBit = 0x0080;
inline constexpr std::uint16_t kBoomStrobeHurtLight = 4;
inline constexpr std::uint16_t kMbf21AlternateDamageBit = 0x1000;

// The Doom sector types (boomref.txt, section 14) that count.
inline constexpr std::array<SectorSpecialRow, 6> kDoomSectorTypes{{
    {4, SectorClass::Damage, "-10/20% health and light blink 0.5 second"},
    {5, SectorClass::Damage, "-5/10% health"},
    {7, SectorClass::Damage, "-2/5% health"},
    {9, SectorClass::Secret, "secret"},
    {11, SectorClass::End, "-10/20% health, end of level below 11%"},
    {16, SectorClass::Damage, "-10/20% health"},
}};

// Thing flags of Doom-format levels beyond the Doom format's own: Boom's "not
// in deathmatch" (32) and "not in coop" (64) concern only multiplayer games,
// whose kind the multiplayer answer does not say, so they change nothing here.
// MBF's friendly flag (128) makes a monster fight for the player: a friendly
// monster is no monster to face and is left out of the monster columns. A
// thing with the reserved bit (256) set was written by an editor that sets
// bits it does not know, so every bit above the multiplayer bit is dropped.
// MBF21 adds no thing flags of its own to the level (its flags live in
// DEHACKED). Follows the Boom reference, part IV, and MBF's editing notes.
inline constexpr std::uint16_t kDoomSkillMask = 0x0007;
inline constexpr std::uint16_t kDoomMultiplayerBit = 0x0010;
inline constexpr std::uint16_t kMbfFriendlyBit = 0x0080;
inline constexpr std::uint16_t kBoomReservedBit = 0x0100;
inline constexpr std::uint16_t kBoomKeptUnderReserved = 0x001F;

// Hexen-format thing flags: skill bits as in Doom, the single-player bit,
// and ZDoom's friendly bit (its Hexen-format thing flags).
inline constexpr std::uint16_t kHexenSinglePlayerBit = 0x0100;
inline constexpr std::uint16_t kHexenFriendlyBit = 0x2000;

// Thing types of Hexen (the game) that no Doom level holds: a Hexen-format
// or UDMF level with one of them is made for Hexen and its figures are not
// counted. From Hexen's thing list as the Hexen editing configuration gives
// it; types Hexen shares with Doom's numbering (decorations, keys, starts)
// are left out, so only a sure sign counts.
struct GameThingRow {
  std::uint16_t type;
  std::string_view name;
};
inline constexpr std::array<GameThingRow, 17> kHexenOnlyThings{{
    {107, "Centaur"},
    {114, "Dark Bishop"},
    {115, "Slaughtaur"},
    {120, "Stalker Leader"},
    {121, "Stalker"},
    {122, "Blue Mana"},
    {124, "Green Mana"},
    {3000, "Polyobject Anchor"},
    {8004, "Combined Mana"},
    {8020, "Wendigo"},
    {10030, "Ettin"},
    {10060, "Afrit"},
    {10080, "Heresiarch"},
    {10100, "Zedek"},
    {10101, "Traductus"},
    {10102, "Menelkir"},
    {10200, "Korax"},
}};

// What one sector adds: a generalized special can be a secret and damage at
// once, and then counts under both.
struct SectorMarks {
  bool end = false;
  bool secret = false;
  bool damage = false;
};

// Lookups over the tables above.
LineClass hexenLineClass(std::int64_t special);
// The low byte's type and the generalized bits of a Hexen-numbered special.
SectorMarks zdoomSectorMarks(std::int64_t special);
// A Doom-format linedef type with Boom's extended and generalized types.
LineClass boomLineClass(std::int64_t special);
// A Doom-format sector special with Boom's generalized bits and MBF21's
// alternate damage mode.
SectorMarks boomSectorMarks(std::int64_t special);
// The Hexen-only thing row of a type, if it is one.
std::optional<GameThingRow> hexenOnlyThing(std::int64_t type);

// The lookups above as tables indexed by the record field, built once, for
// the loops over many records: a LineClass, or sector marks as bits.
inline constexpr std::uint8_t kMarkEnd = 1;
inline constexpr std::uint8_t kMarkSecret = 2;
inline constexpr std::uint8_t kMarkDamage = 4;
const std::array<LineClass, 65536>& boomLineClassTable();
const std::array<LineClass, 256>& hexenLineClassTable();
const std::array<std::uint8_t, 65536>& boomSectorMarkTable();
const std::array<std::uint8_t, 65536>& zdoomSectorMarkTable();
const std::array<bool, 65536>& hexenOnlyTypeTable();

// A Doom-format record's field classed by the report's rules and by the
// extended rules at once, for the one pass that counts both (see
// doom_lump_tally.h): the report's class of the low byte shifted up by
// kPairShift, beside the extended class of the whole field. Linedef types:
// LineSpecialClass and LineClass; sector specials: SectorSpecialClass and
// the kMark bits.
inline constexpr unsigned kPairShift = 3;
constexpr std::uint8_t classPair(unsigned report, unsigned extended) {
  return static_cast<std::uint8_t>(report << kPairShift | extended);
}
const std::array<std::uint8_t, 65536>& doomLinePairTable();
const std::array<std::uint8_t, 65536>& doomSectorPairTable();

}  // namespace maplog
