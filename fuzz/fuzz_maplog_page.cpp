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
#include <string_view>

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

// What of the page could refer to something: its tags with the values of the
// attributes that name a place (href, src and the like) and of style, and the
// style and script elements' own text. The names a page shows (a path, a
// lump's name, a UDMF namespace) are escaped text there, which may well read
// "src=" or "//" and refer to nothing, so they are left out: a page's text
// holds no '<' of its own and an attribute's value no '"'.
std::string markupOf(std::string_view page) {
  std::string markup;
  std::size_t at = 0;
  while ((at = page.find('<', at)) != std::string_view::npos) {
    const std::size_t end = page.find('>', at);
    if (end == std::string_view::npos) fail("a page with a tag cut short");
    std::string_view tag = page.substr(at, end + 1 - at);
    std::size_t from = 0;
    std::size_t quote = 0;
    while ((quote = tag.find('"', from)) != std::string_view::npos) {
      const std::size_t close = tag.find('"', quote + 1);
      if (close == std::string_view::npos) fail("a page with an attribute cut short");
      const std::size_t nameStart = tag.find_last_of(" \t\n", quote) + 1;
      const std::string_view name = tag.substr(nameStart, quote - nameStart);
      const bool names = name == "href=" || name == "src=" || name == "xlink:href=" || name == "style=" ||
                         name == "action=" || name == "poster=" || name == "data=" || name == "srcset=";
      markup.append(tag.substr(from, quote - from));
      markup.append(names ? tag.substr(quote, close + 1 - quote) : "\"\"");
      from = close + 1;
    }
    markup.append(tag.substr(from));
    at = end + 1;
    for (std::string_view raw : {"<style", "<script"}) {
      if (tag.substr(0, raw.size()) != raw) continue;
      const std::size_t rawEnd = page.find(std::string("</") + std::string(raw.substr(1)), at);
      if (rawEnd == std::string_view::npos) fail("a page with an element cut short", raw);
      markup.append(page.substr(at, rawEnd - at));
      at = rawEnd;
    }
  }
  return markup;
}

void checkPage(const std::string& page) {
  if (!isValidUtf8(page)) fail("a page that is not UTF-8");
  const std::string markup = markupOf(page);
  for (const char* outside : {"http:", "https:", "//", "src=", "url(", "@import", "<link", "<iframe", "<img"}) {
    if (markup.find(outside) != std::string::npos) fail("a page that refers outside itself", outside);
  }
  for (std::size_t at = 0; (at = markup.find("href=\"", at)) != std::string::npos; at += 6) {
    if (markup.compare(at + 6, 1, "#") != 0) fail("a page with a link outside itself");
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
