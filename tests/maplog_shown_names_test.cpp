// Names shown on a terminal (the text format and the lines on standard
// error) never carry a character the terminal acts on or one that reorders
// the text around it: the C0 and C1 controls, DEL and Unicode's
// bidirectional controls are shown as "?". JSON Lines keeps every name's
// exact text, by JSON's own escapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maplog/safe_text.h"
#include "support/json_lines.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

TEST(ShownNames, ControlsAndBidirectionalControlsAreShownAsQuestionMarks) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"plain.wad", "plain.wad"},
      {"a\x1B[2Jb", "a?[2Jb"},                            // ESC
      {"\x7F\xC2\x80\xC2\x9B\xC2\x9F", "????"},           // DEL, U+0080, U+009B (CSI), U+009F
      {"\xC2\xA0\xC3\xA9", "\xC2\xA0\xC3\xA9"},           // U+00A0 and é: shown
      {"\xD8\x9B\xD8\x9C\xD8\x9D", "\xD8\x9B?\xD8\x9D"},  // U+061C alone among its neighbours
      {"\xE2\x80\x8D\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\x90", "\xE2\x80\x8D??\xE2\x80\x90"},  // U+200E, U+200F
      // U+2029 and U+202F are shown; U+202A to U+202E are not.
      {"\xE2\x80\xA9\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE\xE2\x80\xAF",
       "\xE2\x80\xA9?????\xE2\x80\xAF"},
      // U+2065 and U+206A are shown; U+2066 to U+2069 are not.
      {"\xE2\x81\xA5\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9\xE2\x81\xAA", "\xE2\x81\xA5????\xE2\x81\xAA"},
      {"gp\xE2\x80\xAE"
       "daw.exe",
       "gp?daw.exe"},                                            // an override that would show "gpexe.wad"
      {"\xF0\x9F\x98\x80\xFF", "\xF0\x9F\x98\x80\xEF\xBF\xBD"},  // a 4-byte character kept, a bad byte U+FFFD
  };
  for (const Case& c : cases) {
    std::string out;
    const std::size_t width = appendShownSafely(out, c.bytes);
    EXPECT_EQ(out, c.shown) << c.bytes;
    std::size_t characters = 0;  // code points of what is shown: one per character
    for (const char b : out) characters += (static_cast<unsigned char>(b) & 0xC0) != 0x80 ? 1 : 0;
    EXPECT_EQ(width, characters) << c.bytes;
  }
}

// A folder holding a WAD and a file that is not one, both named with
// bidirectional controls and an escape sequence, read by the real program.
TEST(ShownNames, TextAndStandardErrorShowThemSafelyAndJsonKeepsThemExactly) {
  TempDir dir;
  const std::string wadName =
      "a\xE2\x80\xAE"
      "daw\xE2\x81\xA6"
      "b\xC2\x85.wad";                                            // U+202E, U+2066, U+0085
  const std::string badName = "bad\xE2\x80\x8F\x1B]0;x\x07.wad";  // U+200F, a title sequence
  writeFile(dir.file(wadName), WadBuilder().level("MAP01", {{3004, 7}}).build());
  writeFile(dir.file(badName), Bytes{'N', 'O', 'T', 'A', 'W', 'A', 'D', '!', 0, 0, 0, 0});

  const ProgramRun text = runProgram(maplogPath(), "", dir.path(), 30.0, {"--quiet", "--format", "text", "."});
  EXPECT_EQ(text.exitStatus, 1);
  EXPECT_NE(text.out.find("./a?daw?b?.wad: PWAD, 1 level\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("./bad??]0;x?.wad: error: not a WAD file\n"), std::string::npos) << text.out;
  EXPECT_NE(text.err.find("maplog: ./bad??]0;x?.wad: not a WAD file\n"), std::string::npos) << text.err;
  for (const std::string* shown : {&text.out, &text.err}) {
    for (const char* hidden : {"\x1B", "\x07", "\xC2\x85", "\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x80\x8F"}) {
      EXPECT_EQ(shown->find(hidden), std::string::npos) << "a control reached the terminal";
    }
  }

  const ProgramRun json = runProgram(maplogPath(), "", dir.path(), 30.0, {"--quiet", "--format", "json", "."});
  EXPECT_EQ(json.exitStatus, 1);
  std::vector<std::string> paths;
  for (const nlohmann::json& record : parseJsonLines(json.out)) {
    if (record["kind"] == "level") continue;
    paths.push_back(record["path"]);
    EXPECT_FALSE(record.contains("path_hex")) << "the names are valid UTF-8";
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"./" + wadName, "./" + badName}));
  // Only what JSON requires is escaped (the C0 controls); the rest is UTF-8 as it is.
  EXPECT_NE(json.out.find("bad\xE2\x80\x8F\\u001b]0;x\\u0007.wad"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find(wadName), std::string::npos);
}

}  // namespace
}  // namespace maplog::test
