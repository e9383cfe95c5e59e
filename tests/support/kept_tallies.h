// The programs' own lump handlers (TallyHandlers) with every finished tally
// kept instead of shown, so tests see what the report and the viewer would
// be given: one entry per handler call, in walk order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/level_tally.h"
#include "scanner/tally_handlers.h"

namespace maplog::test {

// What one handler call was given; the fields of other kinds stay empty.
struct LumpCounts {
  LumpKind kind;
  ThingTallies things;
  LinedefTally lines;
  SectorTally sectors;
  std::int32_t rejectSize = 0;
};

class KeptTallies : public TallyHandlers {
 public:
  explicit KeptTallies(Choices choices = {7, false}) : choices_(choices) {}

  bool announce(std::string_view, std::int64_t) override { return true; }
  // Every line saying what was cut, THINGS lumps' included.
  void notice(std::string_view text) override { notices.emplace_back(text); }
  bool entryDone(const DirEntry&) override {
    ++entries;
    return true;
  }

  std::vector<ThingTallies> thingTallies() const { return ofKind(LumpKind::Things, &LumpCounts::things); }
  std::vector<LinedefTally> linedefTallies() const { return ofKind(LumpKind::Linedefs, &LumpCounts::lines); }
  std::vector<SectorTally> sectorTallies() const { return ofKind(LumpKind::Sectors, &LumpCounts::sectors); }
  std::vector<std::int32_t> rejectSizes() const { return ofKind(LumpKind::Reject, &LumpCounts::rejectSize); }

  std::vector<LumpCounts> lumps;
  std::vector<std::string> notices;
  int entries = 0;
  BossFlags bossAfterThings;  // the file's boss flags after the latest THINGS lump

 protected:
  const Choices& thingChoices() const override { return choices_; }
  bool things(const ThingTallies& tallies, const FileState& state, std::string_view cutNotice) override {
    if (!cutNotice.empty()) notice(cutNotice);
    lumps.push_back({LumpKind::Things, tallies, {}, {}, 0});
    bossAfterThings = state.boss;
    return true;
  }
  bool linedefs(const LinedefTally& tally) override {
    lumps.push_back({LumpKind::Linedefs, {}, tally, {}, 0});
    return true;
  }
  bool sectors(const SectorTally& tally) override {
    lumps.push_back({LumpKind::Sectors, {}, {}, tally, 0});
    return true;
  }
  bool reject(std::int32_t size) override {
    lumps.push_back({LumpKind::Reject, {}, {}, {}, size});
    return true;
  }

 private:
  template <typename T>
  std::vector<T> ofKind(LumpKind kind, T LumpCounts::*field) const {
    std::vector<T> out;
    for (const LumpCounts& l : lumps) {
      if (l.kind == kind) out.push_back(l.*field);
    }
    return out;
  }

  Choices choices_;
};

}  // namespace maplog::test
