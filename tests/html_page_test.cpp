// The level pages read back: every page parses as XML, every SVG stands on
// its own, nothing refers outside the page, every text is escaped, and the
// things a choice shows agree with that choice's figures.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/derived_figures.h"
#include "maplog/html_page.h"
#include "maplog/html_svg.h"
#include "maplog/html_text.h"
#include "maplog/level_drawing.h"
#include "support/page_fixture.h"
#include "support/page_xml.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

// ---- escaping ----------------------------------------------------------------

TEST(HtmlText, EscapesMarkupAndReplacesWhatAPageCannotHold) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"MAP01", "MAP01"},
      {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&#39;"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},             // valid UTF-8 stays
      {"x\xFFy", "x" + fffd + "y"},                                                 // a byte that starts nothing
      {"\x80\x80", fffd + fffd},                                                    // stray continuation bytes
      {"\xC0\xAF", fffd + fffd},                                                    // an overlong '/'
      {"\xE2\x82", fffd + fffd},                                                    // cut short at the end
      {"\xE2\x82(", fffd + fffd + "("},                                             // cut short before ASCII
      {"\xED\xA0\x80", fffd + fffd + fffd},                                         // a surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},                              // past U+10FFFF
      {std::string("a\0b\x01\x1B\x7F", 6), "a" + fffd + "b" + fffd + fffd + fffd},  // control characters
      {"\t\n\r", "\t\n\r"},
      {"\xC2\x85", fffd},      // a C1 control
      {"\xEF\xBF\xBE", fffd},  // the noncharacter U+FFFE
      {"\xEF\xB7\x90", fffd},  // U+FDD0
      {"\xEF\xBF\xBD", fffd},  // U+FFFD itself
      // The bidirectional controls, which would reorder a name: U+202E, U+2066, U+200F, U+061C.
      {"evil\xE2\x80\xAE" "daw.exe", "evil" + fffd + "daw.exe"},
      {"a\xE2\x81\xA6" "b\xE2\x80\x8F" "c\xD8\x9C", "a" + fffd + "b" + fffd + "c" + fffd},
      {"\xE2\x80\x8D\xE2\x80\xA9", "\xE2\x80\x8D\xE2\x80\xA9"},  // U+200D and U+2029 are no such controls
  };
  for (const Case& c : cases) EXPECT_EQ(htmlText(c.in), c.out) << c.in;
}

// ---- a page of hand-made files -------------------------------------------------

XmlNode parsedPage(const std::string& bytes) {
  ParsedXml parsed = parseXml(bytes);
  EXPECT_TRUE(parsed.root.has_value()) << parsed.error;
  return parsed.root ? *parsed.root : XmlNode{};
}

TEST(HtmlPage, IsWellFormedAndEverySvgStandsOnItsOwn) {
  const std::string bytes = page(pageFiles());
  // The meta tag closes itself because the same bytes must also parse as XML.
  EXPECT_EQ(bytes.rfind("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>", 0), 0U);
  const XmlNode root = parsedPage(bytes);
  const std::vector<const XmlNode*> svgs = root.findAll("svg");
  // The level panel that is drawn holds a single svg, so more than one means that drawings outside
  // that panel are covered as well.
  ASSERT_GT(svgs.size(), 1U);
  for (const XmlNode* svg : svgs) {
    // Each drawing parses apart from the page, and every reference in it
    // names an id inside it.
    const ParsedXml alone = parseXml(serializeXml(*svg));
    ASSERT_TRUE(alone.root.has_value()) << alone.error;
    // Filled from this drawing alone, so a reference to an id elsewhere in the page fails below.
    std::set<std::string> ids;
    for (const XmlNode* n : svg->findAll([](const XmlNode& n) { return n.attribute("id").has_value(); })) {
      ids.insert(*n->attribute("id"));
    }
    for (const XmlNode* use : svg->findAll("use")) {
      const std::string href = use->attribute("href").value_or("");
      // Also guards the next line: substr(1) on an empty string would throw.
      ASSERT_FALSE(href.empty());
      // The href is "#" and an id; substr(1) drops the "#".
      EXPECT_TRUE(ids.count(href.substr(1)) == 1) << href;
    }
  }
  // Ids are unique in the whole page.
  std::set<std::string> ids;
  for (const XmlNode* n : root.findAll([](const XmlNode& n) { return n.attribute("id").has_value(); })) {
    // insert reports false in second when the id is already in the set, so a duplicate fails and
    // is named.
    EXPECT_TRUE(ids.insert(*n->attribute("id")).second) << *n->attribute("id");
  }
}

TEST(HtmlPage, RefersToNothingOutsideItself) {
  const std::string bytes = page(pageFiles());
  // Searches the raw bytes, so styles, scripts and plain text are covered along with attributes.
  // It also rules out a namespace declaration with an http address on the svg elements.
  for (const char* external : {"http:", "https:", "@import", "url(", "<link", "<iframe", "<img", "<object"}) {
    EXPECT_EQ(bytes.find(external), std::string::npos) << external;
  }
  const XmlNode root = parsedPage(bytes);
  // The predicate accepts whatever node it is given, so the checks run over the whole tree and not
  // just over chosen elements.
  for (const XmlNode* n : root.findAll([](const XmlNode&) { return true; })) {
    EXPECT_FALSE(n->attribute("src").has_value()) << n->name;
    for (const auto& [key, value] : n->attributes) {
      if (key == "href" || key == "action" || key == "poster") {
        // A link may lead to a fragment of the page or carry its content as data.
        EXPECT_TRUE(value.rfind('#', 0) == 0 || value.rfind("data:", 0) == 0) << key << "=" << value;
      }
      // Catches addresses without a scheme too, in whichever attribute they stand.
      EXPECT_EQ(value.find("//"), std::string::npos) << key << "=" << value;
    }
    if (n->name == "style" || n->name == "script") {
      const std::string text = n->textContent();
      // This keeps line comments that start with two slashes out of the page's script as well.
      EXPECT_EQ(text.find("//"), std::string::npos) << n->name;
      EXPECT_EQ(text.find("import"), std::string::npos) << n->name;
    }
  }
  // Every link in the contents leads to a section or panel of the page.
  for (const XmlNode* a : root.findAll("a")) {
    // Looks the id up without its "#". It needs an href on each link, since the optional is read
    // unchecked.
    EXPECT_NE(root.findById(a->attribute("href")->substr(1)), nullptr) << *a->attribute("href");
  }
}

// The expected strings are written unescaped because the parser has already turned entities back
// into characters. That "<b>" comes back as text shows that it did not become an element.
TEST(HtmlPage, NamesOfAnyBytesReadBackAsTheirEscapedText) {
  const XmlNode root = parsedPage(page(pageFiles()));
  const std::string fffd = "\xEF\xBF\xBD";
  // Ids count from 0: f0 is the first file and f0-l1 the second level in it.
  const XmlNode* file = root.findById("f0");
  ASSERT_NE(file, nullptr);
  // at(0) throws when there is no heading, which fails the test instead of reading past the
  // vector.
  EXPECT_EQ(file->findAll("h2").at(0)->textContent(),
            "wads/<b>&\"it's\"" + fffd + fffd + ".wad : in" + fffd + "ner.wad");
  EXPECT_NE(file->textContent().find("LUMP <SEGS> RUNS PAST THE END & IS CUT"), std::string::npos);
  const XmlNode* level = root.findById("f0-l1");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->findAll("h3").at(0)->textContent(), "E1" + fffd + "M1<&");
  // The name has to survive in an attribute too, where quotes matter as well as angle brackets.
  EXPECT_EQ(*level->attribute("data-level"), "E1" + fffd + "M1<&");
}

// What the panel of each level says when it cannot be drawn, counted or read.
TEST(HtmlPage, PanelsSayWhatCouldNotBeDrawnCountedOrRead) {
  const XmlNode root = parsedPage(page(pageFiles()));
  // Collects the text of the paragraphs first and then that of each list of class nt as one
  // string, so the expected order is by kind and not by place in the page. An unknown id gives an
  // empty list, which fails the comparison.
  const auto paragraphs = [&](const std::string& id) {
    std::vector<std::string> out;
    const XmlNode* n = root.findById(id);
    if (n == nullptr) return out;
    for (const XmlNode* p : n->findAll("p")) out.push_back(p->textContent());
    for (const XmlNode* li : n->findAll([](const XmlNode& n) { return n.name == "ul" && n.hasClass("nt"); })) {
      out.push_back(li->textContent());
    }
    return out;
  };
  using Lines = std::vector<std::string>;
  EXPECT_EQ(paragraphs("f0-l0"), Lines{"1 line left out: a vertex number past the level's 4 vertexes"});
  EXPECT_EQ(paragraphs("f0-l1"), Lines{"Not drawn: it has no VERTEXES lump."});
  // The extra parentheses keep the macro from taking the comma between the two strings as one
  // between its own arguments.
  EXPECT_EQ(paragraphs("f0-l2"),
            (Lines{"Not counted: a UDMF level", "Not drawn: a UDMF level: its TEXTMAP is not drawn."}));
  EXPECT_EQ(paragraphs("f1"), Lines{"Could not be read: no such file <here>"});
  // A line left out does not stop the drawing, while a level without vertexes gets no svg at all.
  EXPECT_EQ(root.findById("f0-l0")->findAll("svg").size(), 1U);
  EXPECT_TRUE(root.findById("f0-l1")->findAll("svg").empty());
}

// The cells of the figures table's row for a group under an answer.
std::vector<std::string> figuresRow(const XmlNode& panel, char group, bool multiplayer) {
  const XmlNode* table = panel.findAll("table").at(0);
  for (const XmlNode* body : table->findAll("tbody")) {
    if (body->attribute("data-mp") != std::string(multiplayer ? "1" : "0")) continue;
    for (const XmlNode* row : body->findAll("tr")) {
      if (row->attribute("data-g") != std::string(1, group)) continue;
      std::vector<std::string> cells;
      for (const XmlNode* td : row->findAll("td")) cells.push_back(td->textContent());
      return cells;
    }
  }
  return {};
}

// The monster symbols a choice shows: those marked with its group and, unless
// multiplayer items count, not marked as multiplayer only.
int monstersShown(const XmlNode& panel, char group, bool multiplayer) {
  int n = 0;
  for (const XmlNode* g : panel.findAll("g")) {
    if (g->hasClass("k1") && g->hasClass(std::string(1, group)) && (multiplayer || !g->hasClass("x"))) ++n;
  }
  return n;
}

TEST(HtmlPage, EachChoiceShowsTheThingsItsFiguresCount) {
  const XmlNode root = parsedPage(page(pageFiles()));
  const XmlNode* panel = root.findById("f0-l0");
  ASSERT_NE(panel, nullptr);
  struct Case {
    char group;
    bool multiplayer;
    const char* monsters;  // counted by hand from the level's things
    const char* health;
  };
  // One monster is multiplayer only and stands in all groups, so each count rises by one between
  // the two halves: 0 to 1, 0 to 1 and 1 to 2. The other monster is in the hard group alone, and
  // the health item in the easy one.
  const Case cases[] = {{'e', false, "0", "25"}, {'m', false, "0", "0"}, {'h', false, "1", "0"},
                        {'e', true, "1", "25"},  {'m', true, "1", "0"},  {'h', true, "2", "0"}};
  for (const Case& c : cases) {
    const std::vector<std::string> row = figuresRow(*panel, c.group, c.multiplayer);
    // Must hold before the cells are indexed below.
    ASSERT_EQ(row.size(), 15U) << c.group << c.multiplayer;
    EXPECT_EQ(row[0], "MAP01");
    EXPECT_EQ(row[2], c.monsters) << c.group << c.multiplayer;
    EXPECT_EQ(row[3], c.health) << c.group << c.multiplayer;
    EXPECT_EQ(row[7], "1");  // the exit
    // Figures and symbols are held to the same hand count, so they cannot drift apart together
    // unnoticed.
    EXPECT_EQ(std::to_string(monstersShown(*panel, c.group, c.multiplayer)), c.monsters) << c.group << c.multiplayer;
  }
  // Every thing has a tooltip naming its column and type.
  std::vector<std::string> titles;
  for (const XmlNode* t : panel->findAll("title")) titles.push_back(t->textContent());
  // In document order, with one title for a thing even when it belongs to several groups.
  EXPECT_EQ(titles, (std::vector<std::string>{"IMP (monster, type 3001)", "IMP (monster, type 3001, multiplayer only)",
                                              "SHT (weapon or ammunition, type 2001)",
                                              "MED (health or armour, type 2012)", "1 (player start, type 1)"}));
}

// Skills 2 and 4 both open on the medium group, 1 on easy and 7 on hard.
TEST(HtmlPage, OpensWithTheGivenChoice) {
  struct Case {
    int skill;
    bool multiplayer;
    const char* group;
    const char* mp;
  };
  const Case cases[] = {{7, false, "h", "0"}, {1, true, "e", "1"}, {4, false, "m", "0"}, {2, true, "m", "1"}};
  for (const Case& c : cases) {
    OutputOptions options{OutputFormat::Html, {c.skill, c.multiplayer}};
    const XmlNode root = parsedPage(page(pageFiles(), options));
    const XmlNode* panel = root.findById("f0-l0");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(*panel->attribute("data-g"), c.group) << c.skill;
    EXPECT_EQ(*panel->attribute("data-mp"), c.mp) << c.skill;
    const auto checked = panel->findAll([](const XmlNode& n) { return n.attribute("checked").has_value(); });
    std::string checkedValues;
    // The multiplayer box is the checked input without a value, so it reads as "mp", while a group
    // button gives its letter. Skill 1 with multiplayer yields "emp" and skill 7 without it "h"; a
    // second checked group would make the text longer.
    for (const XmlNode* n : checked) checkedValues += n->attribute("value").value_or("mp");
    EXPECT_EQ(checkedValues, std::string(c.group) + (c.multiplayer ? "mp" : "")) << c.skill;
  }
}

TEST(HtmlPage, ContentsListEveryFileAndLevelInOrder) {
  const XmlNode root = parsedPage(page(pageFiles()));
  const XmlNode* nav = root.findById("contents");
  ASSERT_NE(nav, nullptr);
  std::vector<std::string> links;
  for (const XmlNode* a : nav->findAll("a")) links.push_back(*a->attribute("href"));
  // A file's link comes before those of its levels. The file that could not be read is still
  // listed, with no levels under it.
  EXPECT_EQ(links, (std::vector<std::string>{"#f0", "#f0-l0", "#f0-l1", "#f0-l2", "#f1"}));
}

TEST(HtmlPage, SectionsWrittenInPiecesAreTheWholeSectionsBytes) {
  // The run writes each file's section as it is made; a sink that takes
  // the pieces, or one that refuses the first, must see the same bytes as
  // the whole form, and the contents list must not depend on which was used.
  std::vector<WadFigures> files = pageFiles();
  files.push_back(files[0]);  // a second file: ids numbered on from the first
  const OutputOptions options{OutputFormat::Html, {7, false}};
  const std::unique_ptr<RecordWriter> pieces = makeHtmlWriter(options);
  std::string streamed = pieces->begin();
  std::size_t pieceCount = 0;
  for (const WadFigures& f : files) {
    ASSERT_TRUE(pieces->writeFile(f, [&](std::string_view bytes) {
      streamed += bytes;
      ++pieceCount;
      return true;
    }));
  }
  streamed += pieces->end();
  EXPECT_EQ(streamed, page(files));
  EXPECT_GE(pieceCount, files.size());

  const std::unique_ptr<RecordWriter> refused = makeHtmlWriter(options);
  EXPECT_FALSE(refused->writeFile(files[0], [](std::string_view) { return false; }));
}

// ---- the drawing's bytes --------------------------------------------------------

TEST(LevelSvg, PathsFlipYJoinConnectedLinesAndSplitByClass) {
  LevelDrawing d;
  d.drawn = true;
  d.bounds = {-64, -32, 1024, 512};
  // Each line with vertexes of its own: a line goes on from the last where
  // their places are the same.
  const auto line = [&d](int x1, int y1, int x2, int y2, LineClass c, bool secret = false) {
    DrawnLine l;
    l.v1 = static_cast<std::uint16_t>(d.vertexes.size());
    d.vertexes.push_back({static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1)});
    l.v2 = static_cast<std::uint16_t>(d.vertexes.size());
    d.vertexes.push_back({static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2)});
    l.lineClass = c;
    l.secretSector = secret;
    return l;
  };
  d.lines = {line(0, 0, 128, 0, LineClass::OneSided), line(128, 0, 128, 256, LineClass::OneSided),
             line(-64, -32, 0, 0, LineClass::OneSided),  // does not start where the last ended
             line(5, 6, 7, 8, LineClass::TwoSided, true),
             // starts where the path before it (l0's) ended, and still with a move of its own
             line(0, 0, 3, 4, LineClass::Crusher)};
  std::string svg;
  appendLevelSvg(svg, d, "p-");
  const ParsedXml parsed = parseXml(svg);
  ASSERT_TRUE(parsed.root.has_value()) << parsed.error;
  // Symbols of radius 16 at this size; the view has twice that around the vertexes.
  EXPECT_EQ(*parsed.root->attribute("viewBox"), "-96 -544 1152 608");
  std::vector<std::string> paths;
  for (const XmlNode* p : parsed.root->findAll("path")) {
    if (p->attribute("class")) paths.push_back(*p->attribute("class") + ":" + *p->attribute("d"));
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"ls:M5-6 7-8", "l1:M5-6 7-8", "l0:M0 0 128 0 128-256M-64 32 0 0",
                                             "l5:M0 0 3-4"}));
}

}  // namespace
}  // namespace maplog::test
