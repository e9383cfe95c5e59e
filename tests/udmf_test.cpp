// The TEXTMAP reader and the figures of UDMF levels: the grammar's values,
// exact error places, recovery that keeps what parsed, and a level per
// namespace counted by hand.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "analysis/format_tally.h"
#include "analysis/udmf_parser.h"

namespace maplog::test {
namespace {

// What the parser handed on, written back as text: `name{key=kind:value,...}`
// per block and `key=kind:value` per global, one per line.
class Recorder final : public UdmfHandler {
 public:
  // Blocks and globals land here in the order the parser hands them on, so one string comparison
  // checks their order as well as their content.
  std::string out;

  void global(const UdmfField& field) override { out += describe(field) + "\n"; }
  // Fields are joined by commas in the order received, and a block whose fields were all lost
  // still shows, as `vertex{}`.
  void block(std::string_view name, std::span<const UdmfField> fields) override {
    out += std::string(name) + "{";
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i > 0 ? "," : "") + describe(fields[i]);
    out += "}\n";
  }

 private:
  // The letter before the colon records which kind the parser chose, so `type = 3004` gives
  // `type=i:3004` and could not pass for the float `f:3004.000000`. The key is written as it stood
  // in the text, which lets the cases check that `Type` keeps its capital.
  static std::string describe(const UdmfField& f) {
    std::string value;
    switch (f.value.kind) {
      case UdmfValue::Kind::Integer: value = "i:" + std::to_string(f.value.integer); break;
      // std::to_string prints six decimals, hence `-64.500000` for -64.5 and `1000.000000` for
      // 1e3.
      case UdmfValue::Kind::Float: value = "f:" + std::to_string(f.value.number); break;
      case UdmfValue::Kind::String: value = "s:" + udmfStringText(f.value.text); break;
      // Only a keyword that isTrue() accepts gets `t:`. FALSE and a bare word such as abc both
      // come out as `k:` with their spelling kept.
      case UdmfValue::Kind::Keyword: value = std::string(f.value.isTrue() ? "t:" : "k:") + std::string(f.value.text);
    }
    return std::string(f.key) + "=" + value;
  }
};

// One text with the recorder's expected output and the notices in their expected order. The test
// also takes the number of notices as the number of errors, so a case must have few enough errors
// that no closing "more errors" line is added.
struct ParseCase {
  const char* name;
  const char* text;
  const char* parsed;
  std::vector<std::string> notices;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class UdmfParse : public ::testing::TestWithParam<ParseCase> {};

// Compares three results of one parse: what was handed on, the notices word for word, and the
// error count. Places are line:column counted from 1, so an edit to the spacing of a case's text
// can move its expected notice.
TEST_P(UdmfParse, HandsOnWhatParsedAndPlacesEachError) {
  const ParseCase& c = GetParam();
  Recorder recorder;
  const UdmfParseResult result = parseUdmf(c.text, recorder);
  EXPECT_EQ(recorder.out, c.parsed);
  EXPECT_EQ(result.notices, c.notices);
  EXPECT_EQ(result.errors, static_cast<std::int64_t>(c.notices.size()));
}

// An error is placed at the token found instead of the wanted one. In `  type 3004;` the 3 stands
// in column 8, which gives 2:8. A missing ';' is noticed at the next key, and both fields go:
// `type = 9` and `skill2` are lost, `single` stays. Unterminated strings and comments are placed
// where they open, and the string swallows the thing after it. The last argument builds the test
// names, so case names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, UdmfParse,
    ::testing::Values(
        ParseCase{"values",
                  "namespace = \"zdoom\";\nthing { type = 3004; x = -64.5; y = 1e3; skill1 = true; single = FALSE; "
                  "hex = 0x1F; oct = 017; neg = -12; plus = +7; word = abc; z = 0.; }\n",
                  "namespace=s:zdoom\nthing{type=i:3004,x=f:-64.500000,y=f:1000.000000,skill1=t:true,"
                  "single=k:FALSE,hex=i:31,oct=i:15,neg=i:-12,plus=i:7,word=k:abc,z=f:0.000000}\n",
                  {}},
        ParseCase{"comments_and_case",
                  "// a comment\nNameSpace = \"doom\"; /* block\ncomment */ THING\n{\n  Type = 1; // end\n}\n",
                  "NameSpace=s:doom\nTHING{Type=i:1}\n",
                  {}},
        ParseCase{"escapes", "comment = \"say \\\"hi\\\" \\\\ now\";", "comment=s:say \"hi\" \\ now\n", {}},
        ParseCase{"empty_blocks_and_text", "  \n\t", "", {}},
        ParseCase{"missing_equals",
                  "thing {\n  type 3004;\n  skill1 = true;\n}\n",
                  "thing{skill1=t:true}\n",
                  {"TEXTMAP 2:8: expected '='"}},
        ParseCase{"missing_semicolon_loses_the_next_key_only",
                  "thing { type = 9\n skill2 = true; single = true; }",
                  "thing{single=t:true}\n",
                  {"TEXTMAP 2:2: expected ';'"}},
        ParseCase{"missing_value",
                  "sector { special = ; secret = true; }",
                  "sector{secret=t:true}\n",
                  {"TEXTMAP 1:20: expected a value"}},
        ParseCase{"missing_close_brace_keeps_the_block",
                  "linedef { special = 243;\n",
                  "linedef{special=i:243}\n",
                  {"TEXTMAP 2:1: expected '}'"}},
        ParseCase{"bad_key_and_stray_characters",
                  "3d = 1;\nthing { (type) = 1; type = 2; }\n} x = 1;",
                  "thing{type=i:2}\nx=i:1\n",
                  {"TEXTMAP 1:1: expected a key or a block name", "TEXTMAP 2:9: expected a key or '}'",
                   "TEXTMAP 3:1: expected a key or a block name"}},
        ParseCase{"number_out_of_range",
                  "thing { type = 99999999999999999999; skill3 = true; }",
                  "thing{skill3=t:true}\n",
                  {"TEXTMAP 1:16: number out of range"}},
        ParseCase{"unterminated_string",
                  "namespace = \"zdoom;\nthing { type = 1; }",
                  "",
                  {"TEXTMAP 1:13: unterminated string"}},
        ParseCase{"unterminated_comment",
                  "thing { type = 1; } /* never closed",
                  "thing{type=i:1}\n",
                  {"TEXTMAP 1:21: unterminated comment"}},
        ParseCase{"block_after_key_without_value",
                  "thing { type = 1; }\nvertex { x = 1.0 y = 2.0; }\n",
                  "thing{type=i:1}\nvertex{}\n",
                  {"TEXTMAP 2:18: expected ';'"}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Each of the 50 lines has one error, at column 14 where the 1 stands in place of '='. Ten notices
// are kept and one closing line accounts for the other 40, while `errors` still counts all 50.
TEST(UdmfParse, NoticesStopAtTenAndSayHowManyMore) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "thing { type 1; }\n";
  Recorder recorder;
  const UdmfParseResult result = parseUdmf(text, recorder);
  EXPECT_EQ(result.errors, 50);
  // This has to stop the test on failure, because front() and back() on an empty vector are
  // undefined.
  ASSERT_EQ(result.notices.size(), kMaxUdmfNotices + 1);
  EXPECT_EQ(result.notices.front(), "TEXTMAP 1:14: expected '='");
  EXPECT_EQ(result.notices.back(), "TEXTMAP: 40 more errors");
}

// ---- UDMF levels ----------------------------------------------------------------

std::int64_t total(const GroupTally& g) { return std::accumulate(g.counts.begin(), g.counts.end(), std::int64_t{0}); }

// Gives one digit per skill group, easy first, then medium and hard: "200" means two in easy and
// none elsewhere. A count above 9 would give a character that is not a digit, so the fixtures must
// stay small.
std::string groupsCounting(const ThingTallies& t, Column column) {
  std::string out;
  for (Group g : kGroups) out += static_cast<char>('0' + t[g][column]);
  return out;
}

// The order must match the strings in NamespaceCase::lines. The slashes keep neighbouring figures
// apart, so 1 and 12 cannot read as 11 and 2.
std::string lineFigures(const LinedefTally& t) {
  return std::to_string(t.exits) + "/" + std::to_string(t.secretExits) + "/" + std::to_string(t.crushers) + "/" +
         std::to_string(t.teleporters);
}

std::string sectorFigures(const SectorTally& t) {
  return std::to_string(t.ends) + "/" + std::to_string(t.secrets) + "/" + std::to_string(t.damageAreas);
}

// Things covering each skill key and the mode keys, the same in every namespace.
constexpr const char* kThings = R"(
thing { type = 1; skill1 = true; skill2 = true; skill3 = true; skill4 = true; skill5 = true; single = true; }
thing { type = 3004; skill1 = true; single = true; }
thing { type = 3004; skill2 = true; single = true; coop = true; dm = true; }
thing { type = 3001; skill3 = true; single = true; }
thing { type = 3002; skill4 = true; single = true; }
thing { type = 3005; skill5 = true; single = true; }
thing { type = 9; skill1 = true; skill3 = true; skill5 = true; coop = true; }
thing { type = 3006; skill1 = true; skill3 = true; skill4 = true; single = true; friend = true; }
thing { type = 2012; skill3 = true; single = true; friend = true; }
thing { type = 2001; single = true; }
thing { type = 70000; skill1 = true; single = true; }
)";

// The body holds only linedefs and sectors. The things come from kThings, which the test appends,
// so their expected counts are written once in the test and not per namespace.
struct NamespaceCase {
  const char* space;
  const char* body;
  const char* lines;    // exits/secret/crushers/teleporters
  const char* sectors;  // ends/secrets/damage
};

// Doom numbering with Boom's types in "doom"; Hexen numbering with the
// sector keys of each namespace in the others.
const NamespaceCase kNamespaceCases[] = {
    {"doom",
     "linedef { special = 11; } linedef { special = 198; } linedef { special = 12160; } linedef { special = 39; }\n"
     "linedef { special = 267; } linedef { special = 243; monstercross = true; }\n"
     "sector { special = 9; } sector { special = 160; } sector { special = 11; } sector { special = 0;"
     " secret = true; damageamount = 10; }\n",
     "1/1/1/2", "1/2/1"},
    {"zdoom",
     "linedef { special = 243; playercross = true; } linedef { special = 74; } linedef { special = 244; }\n"
     "linedef { special = 42; } linedef { special = 200; arg4 = 16; } linedef { special = 70; playeruse = true; }\n"
     "linedef { special = 70; monstercross = true; } linedef { special = 215; monstercross = true; anycross = true; }\n"
     "linedef { special = 11; }\n"
     "sector { special = 75; } sector { special = 1024; } sector { secret = true; } sector { damageamount = 5; }\n"
     "sector { special = 71; damageamount = 0; } sector { special = 9; }\n",
     "2/1/2/2", "1/2/2"},
    {"hexen",
     "linedef { special = 243; } linedef { special = 28; } linedef { special = 71; monsteruse = true; }\n"
     "sector { special = 69; } sector { special = 1024; secret = true; } sector { secret = true; damageamount = 5; }\n",
     "1/0/1/0", "0/1/1"},
    {"eternity",
     "linedef { special = 75; } linedef { special = 168; } linedef { special = 154; }\n"
     "sector { special = 768; } sector { damageamount = 20; } sector { secret = true; }\n",
     "1/0/1/1", "0/0/2"},
};

// The namespace goes in front since it must precede the first block. Choice 7 takes all three
// skill groups, and false leaves out multiplayer things. The level is numbered 1, where no boss
// rule is being tested.
TEST(UdmfLevel, EachNamespaceGivesTheHandCountedFigures) {
  for (const NamespaceCase& c : kNamespaceCases) {
    const std::string text = std::string("namespace = \"") + c.space + "\";\n" + c.body + kThings;
    const LevelCounts counts = countUdmfLevel(text, {7, false}, {0, 0, 1});
    // A namespace that is refused ends the whole test here, so the later ones in the table are not
    // tried.
    ASSERT_TRUE(counts.counted) << c.space << ": " << counts.reason;
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(counts.notices.empty()) << c.space << ": " << counts.notices.front();
    EXPECT_EQ(lineFigures(counts.linedefs), c.lines) << c.space;
    EXPECT_EQ(sectorFigures(counts.sectors), c.sectors) << c.space;
    // skill1/skill2 easy, skill3 medium, skill4/skill5 hard; no single: multiplayer only.
    EXPECT_EQ(groupsCounting(counts.things, Column::Coop1), "111") << c.space;
    // One record has skill1 and the other skill2, and both keys feed the easy group. The player
    // start above sets both keys in one record and still counts once there, so a thing adds at
    // most one to a group.
    EXPECT_EQ(groupsCounting(counts.things, Column::HUM), "200") << c.space;
    EXPECT_EQ(groupsCounting(counts.things, Column::IMP), "010") << c.space;
    EXPECT_EQ(groupsCounting(counts.things, Column::DEM), "001") << c.space;
    EXPECT_EQ(groupsCounting(counts.things, Column::CAC), "001") << c.space;
    // This thing has skill keys for all three groups but no `single`, so it waits for the
    // multiplayer choice.
    EXPECT_EQ(groupsCounting(counts.things, Column::SRG), "000") << c.space;
    EXPECT_EQ(groupsCounting(counts.things, Column::LS), "000") << c.space;   // a friend
    EXPECT_EQ(groupsCounting(counts.things, Column::MED), "010") << c.space;  // friendly, no monster
    EXPECT_EQ(groupsCounting(counts.things, Column::SHT), "000") << c.space;  // no skill key at all
    // The three are the start and two HUM. The type 70000 thing also has skill1 and single, yet it
    // adds nothing to any column.
    EXPECT_EQ(total(counts.things[Group::Easy]), 3) << c.space;
  }
}

// With multiplayer on, the type 9 thing appears once in each group through skill1, skill3 and
// skill5, while the friendly LS stays out. Choice 2 examines medium alone, so the easy and hard
// groups must remain at zero.
TEST(UdmfLevel, MultiplayerAndSkillChoices) {
  const std::string text = std::string("namespace = \"zdoom\";\n") + kThings;
  const LevelCounts multi = countUdmfLevel(text, {7, true}, {});
  EXPECT_EQ(groupsCounting(multi.things, Column::SRG), "111");
  EXPECT_EQ(groupsCounting(multi.things, Column::LS), "000");
  const LevelCounts medium = countUdmfLevel(text, {2, false}, {});
  EXPECT_EQ(total(medium.things[Group::Easy]), 0);
  EXPECT_EQ(total(medium.things[Group::Hard]), 0);
  EXPECT_EQ(groupsCounting(medium.things, Column::IMP), "010");
}

// A refused level must give its exact reason and leave the easy group empty. The "strife" text
// holds a type 3004 thing that would count as easy in an accepted namespace, so the zero there
// shows that refusal discards things too.
TEST(UdmfLevel, UnknownOrMissingNamespaceIsNotCounted) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"namespace = \"strife\"; thing { type = 3004; skill1 = true; single = true; }",
       "UDMF namespace \"strife\" is not one that is counted"},
      {"thing { type = 1; } namespace = \"zdoom\";", "TEXTMAP has no namespace before its first block"},
      {"", "TEXTMAP has no namespace"},
      {"namespace = \"hexen\"; thing { type = 10030; skill1 = true; single = true; }",
       "thing type 10030 (Ettin) is Hexen's: the level is made for Hexen, not Doom"},
  };
  for (const auto& c : cases) {
    const LevelCounts counts = countUdmfLevel(c.text, {7, true}, {});
    EXPECT_FALSE(counts.counted) << c.text;
    EXPECT_EQ(counts.reason, c.reason);
    EXPECT_EQ(total(counts.things[Group::Easy]), 0) << c.text;
  }
  // Both the key and the namespace name are matched without regard to case.
  EXPECT_TRUE(countUdmfLevel("NAMESPACE = \"ZDoom\";", {7, false}, {}).counted);
}

// Things follow the sectors in most TEXTMAP lumps: the boss end still counts.
TEST(UdmfLevel, BossesEndTheirOwnLevelWhereverTheThingsStand) {
  // The brain has skill4 only, so it exists in the hard group alone.
  const std::string brain = "thing { type = 88; skill4 = true; single = true; }\n";
  const std::string text = "namespace = \"zdoom\"; sector { special = 0; }\n" + brain;
  // The sector's special is 0, so this single end comes from the brain, read after the sector.
  EXPECT_EQ(countUdmfLevel(text, {7, false}, {0, 0, 30}).sectors.ends, 1);
  // Choice 1 examines easy only. The brain is not among the things counted, and the level gets no
  // end from it.
  EXPECT_EQ(countUdmfLevel(text, {1, false}, {0, 0, 30}).sectors.ends, 0);
  // The same text as level 29 gives no end, since the rule depends on the level number.
  EXPECT_EQ(countUdmfLevel(text, {7, false}, {0, 0, 29}).sectors.ends, 0);
  // Without a sector block there is nothing to carry the end, so the brain alone gives 0.
  EXPECT_EQ(countUdmfLevel("namespace = \"zdoom\";\n" + brain, {7, false}, {0, 0, 30}).sectors.ends, 0);
}

// Errors cost the damaged fields, not the level: it stays counted. The thing after the bad linedef
// is read normally, which shows that the '}' still closed that block.
TEST(UdmfLevel, MalformedTextCountsWhatParsedWithNotices) {
  const std::string text =
      "namespace = \"zdoom\";\n"
      "thing { type = 3004; skill1 = true; single = true; }\n"
      "thing { type 3004; skill1 = true; single = true; }\n"
      "linedef { special = 243 }\n"
      "thing { type = 3004; skill1 = true; single = true; }\n";
  const LevelCounts counts = countUdmfLevel(text, {7, false}, {});
  EXPECT_TRUE(counts.counted);
  // The second thing lost its type; the linedef's missing ';' ends at its '}'.
  EXPECT_EQ(counts.things[Group::Easy][Column::HUM], 2);
  EXPECT_EQ(counts.linedefs.exits, 0);
  // Both places are those of the token found: the 3 of 3004 in column 14, and the '}' in column
  // 25.
  EXPECT_EQ(counts.notices, (std::vector<std::string>{"TEXTMAP 3:14: expected '='", "TEXTMAP 4:25: expected ';'"}));
}

// Every cut of a whole level: the reading ends, and no count is ever larger
// than the whole text's. (A cut may drop a `friend = true` and so add a
// monster, so the friends are left out here.)
TEST(UdmfLevel, EveryCutOfTheTextCountsNoMoreThanTheWhole) {
  // Index 1 must remain the "zdoom" entry, because its body is joined to a namespace written out
  // here.
  std::string text = std::string("namespace = \"zdoom\";\n") + kNamespaceCases[1].body;
  std::string_view things = kThings;
  while (!things.empty()) {
    const std::size_t end = things.find('\n');
    // Adding 1 to npos would wrap to 0 and give an empty line. Nothing would then be removed from
    // `things`, and the loop would not end.
    const std::string_view line = things.substr(0, end == std::string_view::npos ? things.size() : end + 1);
    if (line.find("friend") == std::string_view::npos) text += line;
    things.remove_prefix(line.size());
  }
  const LevelCounts whole = countUdmfLevel(text, {7, true}, {});
  // The range includes 0, the empty text, and the full size, where the cut text equals the whole.
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    // A view shortens the text without copying it, so the bytes after the cut still lie in memory
    // right behind its end.
    const LevelCounts part = countUdmfLevel(std::string_view(text).substr(0, cut), {7, true}, {});
    for (Group g : kGroups) {
      for (std::size_t c = 0; c < whole.things[g].counts.size(); ++c) {
        ASSERT_LE(part.things[g].counts[c], whole.things[g].counts[c]) << "cut at " << cut;
      }
    }
    // Only the sum of the four figures is compared, so one figure may rise if the others fall by
    // at least as much. The things above are held to a stricter check, column by column.
    ASSERT_LE(part.linedefs.exits + part.linedefs.crushers + part.linedefs.teleporters + part.linedefs.secretExits,
              whole.linedefs.exits + whole.linedefs.crushers + whole.linedefs.teleporters + whole.linedefs.secretExits)
        << "cut at " << cut;
    // The sector figures are summed in the same way, so a sector that moves from one figure to
    // another at a cut does not fail the check.
    ASSERT_LE(part.sectors.secrets + part.sectors.damageAreas + part.sectors.ends,
              whole.sectors.secrets + whole.sectors.damageAreas + whole.sectors.ends)
        << "cut at " << cut;
  }
}

}  // namespace
}  // namespace maplog::test
