// json_cost WAD [ROUNDS]: what writing a WAD's JSON Lines costs with the
// project's own writer and with nlohmann-json's ordered_json, on the same
// figures, against what reading and counting the WAD costs; the CSV and
// text writers' costs beside them. Prints the
// median of ROUNDS rounds (default 200) of each, in microseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/derived_figures.h"
#include "analysis/thing_table.h"
#include "maplog/csv_writer.h"
#include "maplog/figure_fields.h"
#include "maplog/json_writer.h"
#include "maplog/safe_text.h"
#include "maplog/text_writer.h"
#include "maplog/wad_figures.h"
#include "scanner/tally_handlers.h"

namespace maplog {
namespace {

// Only upper-case ExMy and MAPxx names pass, judged by exact length: E1M1 and MAP01 match, while
// MAP1 and E1M10 do not. No range is checked, so MAP00 and E0M0 pass too.
bool isLevelMarker(std::string_view name) {
  // A short name may be padded with NULs, which would defeat the length tests below. Without a
  // NUL, find gives npos and the whole name is kept.
  name = name.substr(0, name.find('\0'));
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (name.size() == 4 && name[0] == 'E' && digit(name[1]) && name[2] == 'M' && digit(name[3])) return true;
  return name.size() == 5 && name.substr(0, 3) == "MAP" && digit(name[3]) && digit(name[4]);
}

// Figures of every level, all three groups, multiplayer things counted: a
// plain gathering of the tallies for the bench, not maplog's driver.
class Gather : public TallyHandlers {
 public:
  // The last element of figures.levels is the current level: entryRead appends it at a marker, and
  // the tally handlers below add to it.
  WadFigures figures;

  bool announce(std::string_view, std::int64_t length) override {
    figures.size = length;
    return true;
  }
  // Copies the text, so the notice does not depend on how long the caller's view lives.
  void notice(std::string_view text) override { figures.notices.emplace_back(text); }
  // Counts every entry, markers included, and opens a new level at each marker. Tallies that
  // arrive before the first marker have no level and are dropped by the handlers.
  bool entryRead(const DirEntry& entry) override {
    ++figures.lumps;
    if (isLevelMarker(entry.nameView())) {
      LevelFigures level;
      const std::string_view name = entry.nameView();
      level.name = std::string(name.substr(0, name.find('\0')));
      // One empty tally per group must exist before things() runs, because it only updates the
      // groups it finds here.
      for (const Group g : kGroups) level.groups.push_back(GroupFigures{g, {}, {}});
      figures.levels.push_back(level);
    }
    return true;
  }

 protected:
  const Choices& thingChoices() const override { return choices_; }
  // The cut notice is kept even when there is no level to hold the counts.
  bool things(const ThingTallies& tallies, const FileState&, std::string_view cut) override {
    if (!cut.empty()) figures.notices.emplace_back(cut);
    if (figures.levels.empty()) return true;
    for (GroupFigures& g : figures.levels.back().groups) {
      // Tallies add up if a level gets more than one THINGS lump, so the derived figures are
      // worked out again from the new sum, not from this lump alone.
      g.tally += tallies[g.group];
      g.derived = deriveFigures(g.tally);
    }
    return true;
  }
  bool linedefs(const LinedefTally& tally) override {
    if (!figures.levels.empty()) figures.levels.back().linedefs += tally;
    return true;
  }
  bool sectors(const SectorTally& tally) override {
    if (!figures.levels.empty()) figures.levels.back().sectors += tally;
    return true;
  }
  // Unlike the tallies above, the size is assigned, so the last REJECT lump of a level wins.
  bool reject(std::int32_t size) override {
    if (!figures.levels.empty()) figures.levels.back().rejectBytes = size;
    return true;
  }

 private:
  Choices choices_{7, true};
};

using ordered = nlohmann::ordered_json;

// Replacing invalid bytes loses them, so a second key with the suffix _hex keeps the exact bytes.
// A valid name gets no such key.
void addName(ordered& record, const char* key, const std::string& bytes) {
  record[key] = bytes;  // made valid by dump's replacing error handler
  if (!isValidUtf8(bytes)) record[std::string(key) + "_hex"] = lowerHex(bytes);
}

// The same records built as ordered_json objects and dumped.
std::string nlohmannRecords(const WadFigures& figures) {
  std::string out;
  // Starts each record with the fields that file and level records share. ordered_json keeps
  // insertion order, so the order of the assignments here and below is the order of the keys in
  // the output.
  const auto head = [&](const char* kind) {
    ordered r;
    r["kind"] = kind;
    addName(r, "path", figures.path);
    if (figures.member) {
      addName(r, "member", *figures.member);
    } else {
      r["member"] = nullptr;
    }
    return r;
  };
  const auto line = [&](const ordered& r) {
    // An indent of -1 keeps the record on one line, as JSON Lines needs. The default error handler
    // would throw on invalid UTF-8 in a name or notice.
    out += r.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += '\n';
  };
  ordered file = head("file");
  file["size"] = figures.size;
  file["wad_type"] = figures.wadType;
  file["lumps"] = figures.lumps;
  file["notices"] = figures.notices;
  line(file);
  for (const LevelFigures& level : figures.levels) {
    ordered r = head("level");
    // Both arms are wrapped in ordered because a string and nullptr have no common type for the
    // conditional.
    r["level"] = level.name ? ordered(*level.name) : ordered(nullptr);
    r["format"] = formatName(level.format);
    r["counted"] = level.counted;
    ordered groups = ordered::object();
    for (const GroupFigures& g : level.groups) {
      ordered things = ordered::object();
      // counts runs parallel to kThingColumns: count c belongs to the column named at c.
      for (std::size_t c = 0; c < kThingColumns.size(); ++c)
        things[std::string(kThingColumns[c].name)] = g.tally.counts[c];
      ordered group;
      group["things"] = std::move(things);
      group["monsters"] = monsterCount(g.tally);
      group["health_percent"] = g.derived.health;
      group["armor_percent"] = g.derived.armour;
      const auto monsterTotal = monsterTotalOf(g.derived);
      group["monster_total"] = monsterTotal ? ordered(*monsterTotal) : ordered(nullptr);
      const auto firepowerTotal = firepowerTotalOf(g.derived);
      group["firepower_total"] = firepowerTotal ? ordered(*firepowerTotal) : ordered(nullptr);
      const auto digits = ratioDigits(g.derived);
      // The digits are parsed back so that the ratio is written as a JSON number, not a string;
      // digits such as 0.50 would come out as 0.5.
      group["ratio"] = digits ? ordered(std::strtod(digits->c_str(), nullptr)) : ordered(nullptr);
      group["ratio_kind"] = ratioKindName(g.derived.kind);
      groups[std::string(groupName(g.group))] = std::move(group);
    }
    r["groups"] = std::move(groups);
    // A list made up of pairs that each start with a string becomes an object, not an array.
    r["linedefs"] = {{"exits", level.linedefs.exits},
                     {"secret_exits", level.linedefs.secretExits},
                     {"crushers", level.linedefs.crushers},
                     {"teleporters", level.linedefs.teleporters}};
    r["sectors"] = {
        {"ends", level.sectors.ends}, {"secrets", level.sectors.secrets}, {"damage_areas", level.sectors.damageAreas}};
    r["reject_bytes"] = level.rejectBytes ? ordered(*level.rejectBytes) : ordered(nullptr);
    r["uncounted_reason"] = nullptr;
    line(r);
  }
  return out;
}

// Times each call of work separately. For an even number of rounds it takes the upper of the two
// middle times: with 200 rounds, times[100], the 101st smallest. It needs at least one round, as
// an empty list has no middle.
template <typename Work>
double medianMicros(int rounds, Work work) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace
}  // namespace maplog

int main(int argc, char** argv) {
  using namespace maplog;
  if (argc < 2) {
    std::fputs("usage: json_cost WAD [ROUNDS]\n", stderr);
    return 2;
  }
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 200;
  WadFigures figures;
  // Each round starts with a fresh Gather, so counts do not pile up across rounds. The last
  // round's figures stay behind as the input of all the writers timed below.
  const double read = medianMicros(rounds, [&] {
    Gather gather;
    walkWad(argv[1], argv[1], gather);
    figures = std::move(gather.figures);
  });
  // Gather sets neither the path nor the WAD type, and the file record holds both.
  figures.path = argv[1];
  figures.wadType = "IWAD";
  // The sizes are printed at the end, which also gives the timed calls a result that is used.
  std::size_t ownBytes = 0;
  std::size_t nlohmannBytes = 0;
  const double own = medianMicros(rounds, [&] { ownBytes = jsonRecords(figures, false).size(); });
  // The same, as a driver would run it: many files one after another.
  const double ownInTurn = medianMicros(std::max(1, rounds / 20),
                                        [&] {
                                          // With 200 rounds this makes 10 timed batches of 100
                                          // calls; dividing the median batch by 100 gives the time
                                          // of one call. Below 20 rounds, one batch is still run.
                                          for (int i = 0; i < 100; ++i) ownBytes = jsonRecords(figures, false).size();
                                        }) /
                           100;
  // "own" as a third argument leaves nlohmann out, for a profile of the own writer.
  const bool ownOnly = argc > 3 && std::string_view(argv[3]) == "own";
  // When skipped, the time and byte count stay 0, and so do the nlohmann figures printed below.
  const double theirs = ownOnly ? 0 : medianMicros(rounds, [&] { nlohmannBytes = nlohmannRecords(figures).size(); });
  std::size_t csvBytes = 0;
  std::size_t textBytes = 0;
  const double csv = medianMicros(rounds, [&] { csvBytes = csvRows(figures).size(); });
  const double text = medianMicros(rounds, [&] { textBytes = textRecords(figures, false).size(); });
  std::printf("levels %zu, own writer %zu bytes, nlohmann %zu bytes\n", figures.levels.size(), ownBytes, nlohmannBytes);
  std::printf("read and count   %9.1f us\n", read);
  std::printf("own writer       %9.1f us  (%.1f%% of reading)\n", own, 100.0 * own / read);
  std::printf("own, 100 in turn %9.1f us each\n", ownInTurn);
  std::printf("nlohmann writer  %9.1f us  (%.1f%% of reading)\n", theirs, 100.0 * theirs / read);
  std::printf("csv writer       %9.1f us  (%zu bytes)\n", csv, csvBytes);
  std::printf("text writer      %9.1f us  (%zu bytes)\n", text, textBytes);
  // The first figure compares the writers alone, the second includes reading. With read 900, own
  // 100 and theirs 300, they are 3.00x and 1200 / 1000 = 1.200.
  std::printf("nlohmann / own   %9.2fx; whole file with nlohmann / with own: %.3f\n", theirs / own,
              (read + theirs) / (read + own));
  return 0;
}
