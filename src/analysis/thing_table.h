// The thing table: the 59 columns that the programs count, in the order in
// which every output shows them, and the thing types behind each column.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace maplog {

enum class Section : std::uint8_t { Starts, Monsters, Ammo, Other };

// One column per counted thing; the order is the output order.
enum class Column : std::uint8_t {
  // starts
  Coop1, Coop2, Coop3, Coop4, Deathmatch,
  // monsters
  HUM, SS, SRG, COM, IMP, DEM, SPT, LS, CAC, HKN, BOH, ARA, PE, REV, MAN, ARV, SPM, CYB, BS, KEE,
  // ammunition and weapons
  CSW, SHT, DBL, CHG, RKL, PLS, BFG, CLP, SH4, ROK, CEL, BAM, BSH, BRK, BCE, BPK,
  // other
  STM, MED, HEA, ARM, GRE, BLU, MEG, SOU, VUL, VIS, BER, RAD, MAP, LIT, BAR, YKE, RKE, BKE,
};

inline constexpr int kColumnCount = 59;

constexpr int columnIndex(Column c) { return static_cast<int>(c); }

struct ThingColumn {
  Column column;
  Section section;
  std::string_view name;             // the column's code, as the headings show it; maplog's JSON and CSV keys
  std::array<std::uint16_t, 2> types;  // second entry 0 when the column counts one type
};

// Rows in column order; each key column counts two types, every other column one.
inline constexpr std::array<ThingColumn, kColumnCount> kThingColumns{{
    {Column::Coop1, Section::Starts, "1", {1, 0}},
    {Column::Coop2, Section::Starts, "2", {2, 0}},
    {Column::Coop3, Section::Starts, "3", {3, 0}},
    {Column::Coop4, Section::Starts, "4", {4, 0}},
    {Column::Deathmatch, Section::Starts, "DEATHMATCH", {11, 0}},
    {Column::HUM, Section::Monsters, "HUM", {3004, 0}},
    {Column::SS, Section::Monsters, "SS", {84, 0}},
    {Column::SRG, Section::Monsters, "SRG", {9, 0}},
    {Column::COM, Section::Monsters, "COM", {65, 0}},
    {Column::IMP, Section::Monsters, "IMP", {3001, 0}},
    {Column::DEM, Section::Monsters, "DEM", {3002, 0}},
    {Column::SPT, Section::Monsters, "SPT", {58, 0}},
    {Column::LS, Section::Monsters, "LS", {3006, 0}},
    {Column::CAC, Section::Monsters, "CAC", {3005, 0}},
    {Column::HKN, Section::Monsters, "HKN", {69, 0}},
    {Column::BOH, Section::Monsters, "BOH", {3003, 0}},
    {Column::ARA, Section::Monsters, "ARA", {68, 0}},
    {Column::PE, Section::Monsters, "PE", {71, 0}},
    {Column::REV, Section::Monsters, "REV", {66, 0}},
    {Column::MAN, Section::Monsters, "MAN", {67, 0}},
    {Column::ARV, Section::Monsters, "ARV", {64, 0}},
    {Column::SPM, Section::Monsters, "SPM", {7, 0}},
    {Column::CYB, Section::Monsters, "CYB", {16, 0}},
    {Column::BS, Section::Monsters, "BS", {88, 0}},
    {Column::KEE, Section::Monsters, "KEE", {72, 0}},
    {Column::CSW, Section::Ammo, "CSW", {2005, 0}},
    {Column::SHT, Section::Ammo, "SHT", {2001, 0}},
    {Column::DBL, Section::Ammo, "DBL", {82, 0}},
    {Column::CHG, Section::Ammo, "CHG", {2002, 0}},
    {Column::RKL, Section::Ammo, "RKL", {2003, 0}},
    {Column::PLS, Section::Ammo, "PLS", {2004, 0}},
    {Column::BFG, Section::Ammo, "BFG", {2006, 0}},
    {Column::CLP, Section::Ammo, "CLP", {2007, 0}},
    {Column::SH4, Section::Ammo, "4SH", {2008, 0}},
    {Column::ROK, Section::Ammo, "ROK", {2010, 0}},
    {Column::CEL, Section::Ammo, "CEL", {2047, 0}},
    {Column::BAM, Section::Ammo, "BAM", {2048, 0}},
    {Column::BSH, Section::Ammo, "BSH", {2049, 0}},
    {Column::BRK, Section::Ammo, "BRK", {2046, 0}},
    {Column::BCE, Section::Ammo, "BCE", {17, 0}},
    {Column::BPK, Section::Ammo, "BPK", {8, 0}},
    {Column::STM, Section::Other, "STM", {2011, 0}},
    {Column::MED, Section::Other, "MED", {2012, 0}},
    {Column::HEA, Section::Other, "HEA", {2014, 0}},
    {Column::ARM, Section::Other, "ARM", {2015, 0}},
    {Column::GRE, Section::Other, "GRE", {2018, 0}},
    {Column::BLU, Section::Other, "BLU", {2019, 0}},
    {Column::MEG, Section::Other, "MEG", {83, 0}},
    {Column::SOU, Section::Other, "SOU", {2013, 0}},
    {Column::VUL, Section::Other, "VUL", {2022, 0}},
    {Column::VIS, Section::Other, "VIS", {2024, 0}},  // VIS (2024) stands before BER (2023)
    {Column::BER, Section::Other, "BER", {2023, 0}},
    {Column::RAD, Section::Other, "RAD", {2025, 0}},
    {Column::MAP, Section::Other, "MAP", {2026, 0}},
    {Column::LIT, Section::Other, "LIT", {2045, 0}},
    {Column::BAR, Section::Other, "BAR", {2035, 0}},
    {Column::YKE, Section::Other, "YKE", {6, 39}},
    {Column::RKE, Section::Other, "RKE", {13, 38}},
    {Column::BKE, Section::Other, "BKE", {5, 40}},
}};

// The column that counts each thing type, as a table indexed by type for
// loops over many records: the column's index + 1, or 0 for a type in no row.
const std::array<std::uint8_t, 65536>& columnSlots();

// The columns of one section, as a contiguous range of column indexes.
struct ColumnRange {
  int first;
  int count;
};
ColumnRange sectionColumns(Section section);

}  // namespace maplog
