/*
 * Counts the things, lines and sectors of a level into a LevelCounts, by one route for binary
 * lumps and another for UDMF text. The binary routes count things before sectors, because boss
 * things raise BossFlags that the sector step turns into level ends. The UDMF route has the parser
 * call a counter for each global field and block, and settles the flags once the text has ended. A
 * level that must not be counted keeps its figures but has `counted` cleared and a reason set.
 */
#include "analysis/format_tally.h"

#include <optional>

#include "analysis/doom_lump_tally.h"
#include "analysis/map_records.h"
#include "analysis/special_tables.h"
#include "analysis/thing_table.h"
#include "analysis/udmf_parser.h"

namespace maplog {
namespace {

constexpr unsigned groupBit(Group g) { return 1U << static_cast<unsigned>(g); }

// The mask is worked out once per counter and then ANDed with each thing's own groups.
unsigned examinedGroups(const Choices& choices) {
  unsigned bits = 0;
  for (Group g : kGroups) {
    if (skillChoiceExamines(choices.skill, g)) bits |= groupBit(g);
  }
  return bits;
}

// Adds one thing to the groups in `groups`, unless its type has no column or
// it is a friendly monster; a counted boss raises its flag on its own level.
void countThing(std::int64_t type, unsigned groups, bool friendly, const LevelIdentity& level, ThingTallies& tallies,
                BossFlags& boss) {
  // The range check must come before the lookup, since the type is used directly as an index and a
  // UDMF integer may be negative or huge. Leaving on an empty mask also keeps a boss outside the
  // examined groups from raising its flag.
  if (groups == 0 || type < 0 || type > 0xFFFF) return;
  const std::uint8_t slot = columnSlots()[static_cast<std::size_t>(type)];
  // Slots are stored one above the column index, so 0 can mean no column and slot 1 is
  // kThingColumns[0].
  if (slot == 0) return;
  const ThingColumn& row = kThingColumns[slot - 1U];
  if (friendly && row.section == Section::Monsters) return;
  for (Group g : kGroups) {
    if ((groups & groupBit(g)) != 0) ++tallies[g].counts[slot - 1U];
  }
  // A flag is set, not counted: three such things on E3M8 still give one end.
  if (row.column == Column::SPM && level.episode == 3 && level.mission == 8) boss.spiderMastermind = true;
  if (row.column == Column::CYB && level.episode == 2 && level.mission == 8) boss.cyberdemon = true;
  if (row.column == Column::BS && level.map == 30) boss.bossBrain = true;
}

void countLine(LineClass kind, LinedefTally& tally) {
  switch (kind) {
    case LineClass::Exit: ++tally.exits; break;
    case LineClass::SecretExit: ++tally.secretExits; break;
    case LineClass::Crusher: ++tally.crushers; break;
    case LineClass::Teleporter: ++tally.teleporters; break;
    case LineClass::None: break;
  }
}

// The marks are independent, so one sector can add to all three figures, while a line adds to one
// at most.
void countSector(const SectorMarks& marks, SectorTally& tally) {
  tally.ends += marks.end ? 1 : 0;
  tally.secrets += marks.secret ? 1 : 0;
  tally.damageAreas += marks.damage ? 1 : 0;
}

// A Hexen-numbered line: its special, Generic_Floor and Generic_Ceiling by
// their crush flag, and no teleporter that only monsters can set off.
LineClass hexenLine(std::int64_t special, std::int64_t flagsArgument, bool monstersOnly) {
  // These two specials are settled by their flags argument alone and never reach the class lookup.
  if (special == kGenericFloorSpecial || special == kGenericCeilingSpecial) {
    return (flagsArgument & kGenericCrushFlag) != 0 ? LineClass::Crusher : LineClass::None;
  }
  const LineClass kind = hexenLineClass(special);
  // Only the teleporter class is dropped here; an exit or crusher keeps its class whoever sets it
  // off.
  return kind == LineClass::Teleporter && monstersOnly ? LineClass::None : kind;
}

}  // namespace

void spendBossFlags(SectorTally& tally, BossFlags& boss) {
  tally.ends +=
      static_cast<int>(boss.spiderMastermind) + static_cast<int>(boss.cyberdemon) + static_cast<int>(boss.bossBrain);
  // Clearing the flags makes a second call add nothing, so it can run again for each chunk of a
  // lump.
  boss = BossFlags{};
}

std::string hexenLevelReason(std::int64_t type) {
  const std::optional<GameThingRow> row = hexenOnlyThing(type);
  return "thing type " + std::to_string(type) + " (" + std::string(row ? row->name : "") +
         ") is Hexen's: the level is made for Hexen, not Doom";
}

// ---- Hexen format ----------------------------------------------------------

LevelCounts countHexenLevel(std::span<const std::uint8_t> things, std::span<const std::uint8_t> linedefs,
                            std::span<const std::uint8_t> sectors, const Choices& choices, const LevelIdentity& level) {
  LevelCounts counts;
  BossFlags boss;
  std::int64_t foreignType = 0;
  // Must run before the sector tally, which receives the flags raised here.
  tallyHexenThings(things, choices, level, counts.things, boss, foreignType);
  tallyHexenLinedefs(linedefs, counts.linedefs);
  tallyZdoomSectors(sectors, counts.sectors, boss);
  if (foreignType != 0) {
    counts.counted = false;
    counts.reason = hexenLevelReason(foreignType);
  }
  return counts;
}

// ---- Doom format with Boom's and MBF21's additions ---------------------------

// The extended figures alone, from the pass that counts the report's beside them.
void tallyThingsExtended(std::span<const std::uint8_t> records, const Choices& choices, const LevelIdentity& level,
                         ThingTallies& tallies, BossFlags& boss) {
  RuleSetThings counted;
  tallyDoomThings(records, choices, level, kAskedRuleSets, counted);
  // Adding and OR-ing, rather than assigning, keeps what earlier chunks of the same lump gave.
  tallies += counted[RuleSet::Extended];
  boss |= counted.boss[static_cast<std::size_t>(RuleSet::Extended)];
}

void tallyLinedefsExtended(std::span<const std::uint8_t> records, LinedefTally& tally) {
  LinedefTally report;
  tallyDoomLinedefs(records, report, tally);
}

void tallySectorsExtended(std::span<const std::uint8_t> records, SectorTally& tally, BossFlags& boss) {
  // Without this return, a chunk with no sector record would spend the flags, giving an end to a
  // level that has no sectors.
  if (recordsHolding(records.size(), SectorRecord::kSize, SectorRecord::kBytesCounted) == 0) return;
  spendBossFlags(tally, boss);
  SectorTally report;
  tallyDoomSectors(records, report, tally);
}

LevelCounts countDoomExtended(std::span<const std::uint8_t> things, std::span<const std::uint8_t> linedefs,
                              std::span<const std::uint8_t> sectors, const Choices& choices,
                              const LevelIdentity& level) {
  LevelCounts counts;
  BossFlags boss;
  tallyThingsExtended(things, choices, level, counts.things, boss);
  tallyLinedefsExtended(linedefs, counts.linedefs);
  tallySectorsExtended(sectors, counts.sectors, boss);
  return counts;
}

// ---- UDMF ---------------------------------------------------------------------

namespace {

// The value of a key in a block's fields: the last assignment wins.
const UdmfValue* findValue(std::span<const UdmfField> fields, std::string_view key) {
  // The result points into the block's own fields, so it must not be kept after the block is
  // handled; null means the key is absent.
  const UdmfValue* found = nullptr;
  for (const UdmfField& f : fields) {
    if (sameUdmfName(f.key, key)) found = &f.value;
  }
  return found;
}

bool flag(std::span<const UdmfField> fields, std::string_view key) {
  const UdmfValue* v = findValue(fields, key);
  return v != nullptr && v->isTrue();
}

// A value of another kind reads as 0, just like a missing key.
std::int64_t integer(std::span<const UdmfField> fields, std::string_view key) {
  const UdmfValue* v = findValue(fields, key);
  return v != nullptr && v->kind == UdmfValue::Kind::Integer ? v->integer : 0;
}

// The activation keys a player sets off a line with; a line with only
// monster keys is one only monsters can set off.
constexpr std::array<std::string_view, 7> kPlayerActivations{"playercross", "playeruse",    "playerpush",   "anycross",
                                                             "impact",      "missilecross", "playeruseback"};
constexpr std::array<std::string_view, 3> kMonsterActivations{"monstercross", "monsteruse", "monsterpush"};

// Holds references to the choices, level and counts, which must outlive it. finish() has to be
// called once after parsing, as the flags and the Hexen check are settled there.
class UdmfCounter final : public UdmfHandler {
 public:
  UdmfCounter(const Choices& choices, const LevelIdentity& level, LevelCounts& counts)
      : choices_(choices), level_(level), counts_(counts), examined_(examinedGroups(choices)) {}

  void global(const UdmfField& field) override {
    // Only the first namespace assignment decides; later ones are ignored.
    if (!sameUdmfName(field.key, "namespace") || namespaceSeen_) return;
    namespaceSeen_ = true;
    const std::string name =
        field.value.kind == UdmfValue::Kind::String ? udmfStringText(field.value.text) : std::string(field.value.text);
    for (const UdmfNamespace& row : kUdmfNamespaces) {
      if (sameUdmfName(row.name, name)) space_ = &row;
    }
    if (space_ == nullptr) notCounted("UDMF namespace \"" + name + "\" is not one that is counted");
  }

  void block(std::string_view name, std::span<const UdmfField> fields) override {
    // Marking the namespace as seen makes one that follows the first block too late to select a
    // row.
    if (!namespaceSeen_) {
      namespaceSeen_ = true;
      notCounted("TEXTMAP has no namespace before its first block");
    }
    // Also guards the handlers below, which dereference space_ unchecked.
    if (space_ == nullptr) return;
    if (sameUdmfName(name, "thing")) {
      thing(fields);
    } else if (sameUdmfName(name, "linedef")) {
      linedef(fields);
    } else if (sameUdmfName(name, "sector")) {
      sector(fields);
    }
  }

  // Things come after the sectors in most TEXTMAP lumps, so raised boss flags
  // become ends at the end of the text, when the level has a sector at all.
  void finish() {
    if (!namespaceSeen_) notCounted("TEXTMAP has no namespace");
    if (sawSector_) spendBossFlags(counts_.sectors, boss_);
    if (foreignType_ != 0 && counts_.counted) notCounted(hexenLevelReason(foreignType_));
  }

 private:
  // The first reason given stands; later ones are dropped.
  void notCounted(std::string reason) {
    if (!counts_.counted) return;
    counts_.counted = false;
    counts_.reason = std::move(reason);
  }

  void thing(std::span<const UdmfField> fields) {
    const std::int64_t type = integer(fields, "type");
    // Checked before the multiplayer and skill filters, so a Hexen-only thing rules the level out
    // even when it would not be counted.
    if (foreignType_ == 0 && hexenOnlyThing(type)) foreignType_ = type;
    if (!choices_.multiplayer && !flag(fields, "single")) return;
    unsigned groups = 0;
    // With skill1, skill2 and skill4 true, the thing counts once in Easy and once in Hard. With no
    // skill key true, it counts nowhere.
    if (flag(fields, "skill1") || flag(fields, "skill2")) groups |= groupBit(Group::Easy);
    if (flag(fields, "skill3")) groups |= groupBit(Group::Medium);
    if (flag(fields, "skill4") || flag(fields, "skill5")) groups |= groupBit(Group::Hard);
    countThing(type, groups & examined_, flag(fields, "friend"), level_, counts_.things, boss_);
  }

  void linedef(std::span<const UdmfField> fields) {
    const std::int64_t special = integer(fields, "special");
    if (space_->numbering == Numbering::Doom) {
      countLine(boomLineClass(special), counts_.linedefs);
      return;
    }
    bool player = false;
    bool monster = false;
    for (std::string_view key : kPlayerActivations) player = player || flag(fields, key);
    for (std::string_view key : kMonsterActivations) monster = monster || flag(fields, key);
    // A line with only monstercross loses its teleporter class; one with playercross as well, or
    // with no activation key at all, keeps it.
    countLine(hexenLine(special, integer(fields, "arg4"), monster && !player), counts_.linedefs);
  }

  void sector(std::span<const UdmfField> fields) {
    sawSector_ = true;
    const std::int64_t special = integer(fields, "special");
    SectorMarks marks = space_->numbering == Numbering::Doom ? boomSectorMarks(special) : zdoomSectorMarks(special);
    if (space_->secretKey && flag(fields, "secret")) marks.secret = true;
    // The key can add a damage mark but never removes one the special gave, and it adds none to an
    // end sector.
    if (space_->damageKey && integer(fields, "damageamount") > 0 && !marks.end) marks.damage = true;
    countSector(marks, counts_.sectors);
  }

  const Choices& choices_;
  const LevelIdentity& level_;
  LevelCounts& counts_;
  unsigned examined_;
  // Stays null until a counted namespace is found, and then points into the constant table.
  const UdmfNamespace* space_ = nullptr;
  bool namespaceSeen_ = false;
  bool sawSector_ = false;
  BossFlags boss_;
  std::int64_t foreignType_ = 0;
};

}  // namespace

LevelCounts countUdmfLevel(std::string_view textmap, const Choices& choices, const LevelIdentity& level) {
  LevelCounts counts;
  UdmfCounter counter(choices, level, counts);
  UdmfParseResult parsed = parseUdmf(textmap, counter);
  // Runs before the return because the counter writes into `counts` by reference.
  counter.finish();
  counts.notices = std::move(parsed.notices);
  return counts;
}

}  // namespace maplog
