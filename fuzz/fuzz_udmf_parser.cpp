// The TEXTMAP reader and the UDMF level figures over arbitrary text: the
// reading ends, every field handed on is a view into the text with a key of
// the grammar, notices stay few and placed, and counting with multiplayer
// things never gives less than counting without them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/format_tally.h"
#include "analysis/udmf_parser.h"
#include "fuzz_support.h"

namespace maplog::fuzz {
namespace {

// The ASCII ranges depend on no locale and refuse bytes above 127. A digit is refused only in
// first place: "arg0" passes, "0arg" does not.
bool isKeyCharacter(char c, bool first) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (!first && c >= '0' && c <= '9');
}

// Keeps a view, not a copy, so the text must outlive the checker and be the very buffer given to
// parseUdmf: checkView compares addresses, and an equal copy elsewhere would fail.
class Checker final : public UdmfHandler {
 public:
  explicit Checker(std::string_view text) : text_(text) {}

  void global(const UdmfField& field) override { checkField(field); }

  void block(std::string_view name, std::span<const UdmfField> fields) override {
    checkView(name);
    for (const UdmfField& f : fields) checkField(f);
    // Blocks of every name count here, so the total is an upper bound for things, linedefs and
    // sectors alike.
    blocks_ += 1;
  }

  std::size_t blocks() const { return blocks_; }

 private:
  void checkView(std::string_view view) const {
    // An empty view may hold a null or unrelated pointer, so its address proves nothing.
    if (view.empty()) return;
    if (view.data() < text_.data() || view.data() + view.size() > text_.data() + text_.size()) {
      fail("a view outside the text");
    }
  }

  void checkField(const UdmfField& f) const {
    checkView(f.key);
    checkView(f.value.text);
    if (f.key.empty()) fail("an empty key");
    for (std::size_t i = 0; i < f.key.size(); ++i) {
      if (!isKeyCharacter(f.key[i], i == 0)) fail("a key outside the grammar", f.key);
    }
  }

  std::string_view text_;
  std::size_t blocks_ = 0;
};

void checkNotices(const std::vector<std::string>& notices) {
  if (notices.size() > kMaxUdmfNotices + 1) fail("too many notices");
  for (const std::string& n : notices) {
    if (!n.starts_with("TEXTMAP ") && !n.starts_with("TEXTMAP: ")) fail("a notice without its place", n);
  }
}

void checkCounts(std::string_view text, std::size_t blocks) {
  const LevelCounts single = countUdmfLevel(text, {7, false}, {0, 0, 30});
  const LevelCounts multi = countUdmfLevel(text, {7, true}, {0, 0, 30});
  if (single.counted != multi.counted) fail("the multiplayer answer changed whether the level is counted");
  checkNotices(single.notices);
  for (Group g : kGroups) {
    // The sum starts anew for each group because one thing can count in several: a single thing
    // block in three groups adds 3 over them all, but only 1 to each.
    std::int64_t total = 0;
    for (std::size_t c = 0; c < multi.things[g].counts.size(); ++c) {
      if (single.things[g].counts[c] > multi.things[g].counts[c]) fail("multiplayer things counted fewer");
      if (single.things[g].counts[c] < 0) fail("a negative count");
      total += multi.things[g].counts[c];
    }
    if (total > static_cast<std::int64_t>(blocks)) fail("more things than blocks");
  }
  const LinedefTally& l = multi.linedefs;
  // The four figures share one bound, so a lone linedef block counted in two of them would give 2
  // and stop the run.
  if (l.exits + l.secretExits + l.crushers + l.teleporters > static_cast<std::int64_t>(blocks)) {
    fail("more linedef figures than blocks");
  }
  // Each sector adds at most one to each count, and the boss end at most 1.
  if (multi.sectors.secrets > static_cast<std::int64_t>(blocks) ||
      multi.sectors.ends > static_cast<std::int64_t>(blocks) + 1) {
    fail("more sector figures than blocks");
  }
}

}  // namespace
}  // namespace maplog::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace maplog::fuzz;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Checker checker(text);
  const maplog::UdmfParseResult result = maplog::parseUdmf(text, checker);
  checkNotices(result.notices);
  // One notice may come without an error of its own. The cast keeps the subtraction signed: with
  // no notices the bound is -1, where an unsigned size would wrap to a huge number.
  if (result.errors < static_cast<std::int64_t>(result.notices.size()) - 1) fail("fewer errors than notices");
  checkCounts(text, checker.blocks());
  return 0;
}
