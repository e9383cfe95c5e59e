#include "analysis/derived_figures.h"

#include <cstdint>
#include <span>

namespace maplog {
namespace {

struct Weight {
  Column column;
  std::int64_t weight;
};

constexpr Weight kHealthWeights[] = {
    {Column::STM, 10}, {Column::MED, 25}, {Column::HEA, 1}, {Column::SOU, 100}, {Column::MEG, 100}, {Column::BER, 99},
};

constexpr Weight kArmourWeights[] = {
    {Column::ARM, 1}, {Column::GRE, 100}, {Column::BLU, 200}, {Column::MEG, 200},
};

// Every monster but the boss brain, whose levels are timed rather than fought.
constexpr Weight kMonsterWeights[] = {
    {Column::HUM, 2},   {Column::SS, 5},    {Column::SRG, 3},   {Column::COM, 7},   {Column::IMP, 6},
    {Column::DEM, 14},  {Column::SPT, 14},  {Column::LS, 10},   {Column::CAC, 36},  {Column::HKN, 50},
    {Column::BOH, 100}, {Column::ARA, 50},  {Column::PE, 40},   {Column::REV, 30},  {Column::MAN, 60},
    {Column::ARV, 70},  {Column::SPM, 300}, {Column::CYB, 400}, {Column::KEE, 12},
};

// Firepower always available, then per weapon the ammunition it can use.
constexpr Weight kBaseFirepower[] = {
    {Column::CLP, 10}, {Column::CHG, 20}, {Column::BAM, 50}, {Column::HUM, 5}, {Column::COM, 20},
};
constexpr Weight kShotgunFirepower[] = {
    {Column::SHT, 56}, {Column::DBL, 112}, {Column::SH4, 28}, {Column::BSH, 140}, {Column::SRG, 28},
};
constexpr Weight kRocketFirepower[] = {
    {Column::RKL, 40}, {Column::ROK, 20}, {Column::BRK, 100},
};
constexpr Weight kPlasmaFirepower[] = {
    {Column::PLS, 80}, {Column::CEL, 40}, {Column::BCE, 200}, {Column::BPK, 98},
};
constexpr Weight kBfgFirepower[] = {
    {Column::PLS, 100}, {Column::BFG, 100}, {Column::CEL, 50}, {Column::BCE, 250}, {Column::BPK, 108},
};

// Sums and products that stop at the largest (or least) value rather than
// wrap. No file's counts come near it (a lump holds at most some 2^28
// records), but a count is any 64-bit value to the figures, and a figure
// must never be the undefined result of an overflow.
std::int64_t clampedSum(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
  return sum;
}

std::int64_t clampedProduct(std::int64_t count, std::int64_t weight) {
  std::int64_t product = 0;
  if (__builtin_mul_overflow(count, weight, &product)) return (count > 0) == (weight > 0) ? INT64_MAX : INT64_MIN;
  return product;
}

std::int64_t weighted(const GroupTally& t, std::span<const Weight> weights) {
  std::int64_t sum = 0;
  for (const Weight& w : weights) sum = clampedSum(sum, clampedProduct(t[w.column], w.weight));
  return sum;
}

std::int64_t firepowerTotal(const GroupTally& t) {
  std::int64_t total = clampedSum(50, weighted(t, kBaseFirepower));
  if (t[Column::SHT] > 0 || t[Column::DBL] > 0 || t[Column::SRG] > 0) {
    total = clampedSum(total, weighted(t, kShotgunFirepower));
  }
  if (t[Column::RKL] > 0) total = clampedSum(total, weighted(t, kRocketFirepower));
  if (t[Column::BFG] == 0 && t[Column::PLS] > 0) total = clampedSum(total, weighted(t, kPlasmaFirepower));
  if (t[Column::BFG] > 0) total = clampedSum(total, weighted(t, kBfgFirepower));
  return total;
}

}  // namespace

DerivedFigures deriveFigures(const GroupTally& tally) {
  DerivedFigures f;
  f.health = weighted(tally, kHealthWeights);
  f.armour = weighted(tally, kArmourWeights);
  if (tally[Column::BS] > 0) {
    f.kind = RatioKind::TimeBased;
    return f;
  }
  f.monsterTotal = weighted(tally, kMonsterWeights);
  if (f.monsterTotal == 0) {
    f.kind = RatioKind::NoMonsters;
    return f;
  }
  f.kind = RatioKind::Ratio;
  f.firepowerTotal = firepowerTotal(tally);
  // Both totals become float before the division, which would otherwise drop the fraction. One CYB
  // and no weapons give 400 / 50 = 8.
  f.ratio = static_cast<float>(f.monsterTotal) / static_cast<float>(f.firepowerTotal);
  return f;
}

}  // namespace maplog
