// maplog's level pages from one WAD image: the reading with drawings and both
// answers, the page writer, and two promises checked on every input: each
// drawn level shows, per group and answer, exactly the things its figures
// count, column by column; and the page is valid UTF-8 with nothing that
// refers outside it. The first input byte chooses the skill the page opens
// with (1 to 7) and the multiplayer answer (bit 7); the rest is the file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "maplog/level_drawing.h"
#include "maplog/read_wad.h"
#include "maplog/record_writer.h"
#include "maplog/safe_text.h"
#include "maplog_wad_input.h"

namespace maplog::fuzz {
namespace {

void checkDrawnThings(const LevelFigures& level, bool groupsMultiplayer) {
  const LevelDrawing* drawing = level.drawing.get();
  if (drawing == nullptr) fail("a level without a drawing");
  if (!drawing->drawn || !level.counted) return;
  for (bool multiplayer : {false, true}) {
    const std::vector<GroupFigures>& groups = multiplayer == groupsMultiplayer ? level.groups : level.otherAnswerGroups;
    if (groups.size() != 3) fail("a page's level without all three groups");
    for (const GroupFigures& g : groups) {
      std::array<std::int64_t, kColumnCount> drawn{};
      for (const DrawnThing& t : drawing->things) {
        if (t.countedBy(g.group, multiplayer)) ++drawn[static_cast<std::size_t>(columnIndex(t.column))];
      }
      if (drawn != g.tally.counts) fail("the drawn things differ from the counted ones");
    }
  }
}

void checkPage(const std::string& page) {
  if (!isValidUtf8(page)) fail("a page that is not UTF-8");
  for (const char* outside : {"http:", "https:", "//", "src=", "url(", "@import"}) {
    if (page.find(outside) != std::string::npos) fail("a page that refers outside itself", outside);
  }
  if (page.rfind("<!DOCTYPE html>", 0) != 0 || page.substr(page.size() - 15) != "</body></html>\n") {
    fail("a page cut short");
  }
}

}  // namespace
}  // namespace maplog::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace maplog;
  if (size == 0) return 0;
  const fuzz::WadInput input(data, size);

  // As maplog --format html reads: every group, both answers, the drawings.
  OutputOptions options;
  options.format = OutputFormat::Html;
  options.choices = input.choices();
  ReadRequest request;
  request.choices = {7, options.choices.multiplayer};
  request.bothAnswers = true;
  request.draw = true;
  const WadFigures figures = readWad(input.file(), "fuzz.wad", std::nullopt, request);
  for (const LevelFigures& level : figures.levels) fuzz::checkDrawnThings(level, request.choices.multiplayer);

  std::unique_ptr<RecordWriter> writer = makeRecordWriter(options);
  fuzz::checkPage(writer->begin() + writer->file(figures) + writer->end());
  return 0;
}
