#include "maplog/html_page.h"

#include <array>
#include <string_view>
#include <utility>

#include "maplog/figure_fields.h"
#include "maplog/html_assets.h"
#include "maplog/html_figures.h"
#include "maplog/html_numbers.h"
#include "maplog/html_svg.h"
#include "maplog/html_text.h"
#include "maplog/level_drawing.h"

namespace maplog {
namespace {

struct LineLegend {
  std::string_view cssClass;
  std::string_view label;
};

// The classes are the ones the drawing's paths carry, so a changed class name reaches the swatches
// too.
constexpr std::array<LineLegend, 8> kLineLegend{{
    {kLineCssClasses[0], "one-sided line"},
    {kLineCssClasses[1], "two-sided line"},
    {kLineCssClasses[2], "exit"},
    {kLineCssClasses[3], "secret exit"},
    {kLineCssClasses[4], "teleporter"},
    {kLineCssClasses[5], "crusher"},
    {kSecretSectorCssClass, "line of a secret sector"},
    {kDamagingFloorCssClass, "line of a damaging floor"},
}};

// `fileNumber`: the file's index in decimal, or kFileNumberMark where the
// run's writer fills it in.
std::string panelId(std::string_view fileNumber, std::size_t levelIndex) {
  std::string id = "f";
  id += fileNumber;
  id += "-l";
  id += std::to_string(levelIndex);
  return id;
}

void appendLevelTitle(std::string& out, const LevelFigures& level) {
  if (level.name) {
    appendHtmlText(out, *level.name);
  } else {
    out += "(lumps before any level marker)";
  }
}

std::string levelTitle(const LevelFigures& level) {
  std::string out;
  appendLevelTitle(out, level);
  return out;
}

// The result is already escaped HTML, used as it is in the section heading and the contents link;
// escaping it again would show the entities.
std::string fileTitle(const WadFigures& figures) {
  std::string out = htmlText(figures.path);
  if (figures.member) {
    out += " : ";
    out += htmlText(*figures.member);
  }
  return out;
}

std::string legend() {
  std::string out = "<section id=\"legend\"><h2>Legend</h2><ul>";
  for (const LineLegend& l : kLineLegend) {
    out += "<li><svg class=\"sw\" viewBox=\"0 0 40 12\"><path class=\"";
    out += l.cssClass;
    out += "\" d=\"M3 6H37\"/></svg>";
    out += l.label;
    out += "</li>";
  }
  out += "</ul><ul>";
  for (int k = 0; k < kThingKindCount; ++k) {
    const auto kind = static_cast<ThingKind>(k);
    out += "<li>";
    // Each sample defines a full set of symbols, so each needs its own prefix: kind 0 gets ids
    // from lg0-s0, kind 1 from lg1-s0.
    out += symbolSample(kind, "lg" + std::to_string(k) + "-");
    out += kThingKindNames[static_cast<std::size_t>(k)];
    out += "</li>";
  }
  out +=
      "</ul><p>Each panel shows the things that the chosen skill group counts, with or without multiplayer "
      "items, and that choice's figures; a symbol's tooltip names its thing.</p></section>";
  return out;
}

// Radio buttons with one name exclude each other, so the panel's id goes into the name; without
// it, a choice in one panel would clear the others.
void appendControls(std::string& out, const std::string& id, const PageChoices& choices) {
  out += "<div class=\"ch\"><fieldset><legend>group</legend>";
  for (Group g : kGroups) {
    const std::string_view name = groupName(g);
    out += "<label><input type=\"radio\" name=\"g-";
    out += id;
    out += "\" value=\"";
    out += name.substr(0, 1);
    out += '"';
    if (g == choices.group) out += " checked=\"checked\"";
    out += "/> ";
    out += name;
    out += "</label> ";
  }
  out += "</fieldset><label><input type=\"checkbox\"";
  if (choices.multiplayer) out += " checked=\"checked\"";
  out += "/> multiplayer items</label><output class=\"shown\"></output></div>";
}

// The level's drawing, made now when the file draws its levels only as they
// are written; held by the caller until the panel is made.
std::shared_ptr<const LevelDrawing> drawingOf(const WadFigures& figures, const LevelFigures& level) {
  if (level.drawing || !figures.drawLevel) return level.drawing;
  return figures.drawLevel(level);
}

void appendPanel(std::string& out, const LevelFigures& level, const LevelDrawing* drawing, const std::string& id,
                 const PageChoices& choices, SvgScratch& scratch, const PieceHandOn& handOn = {}) {
  out += "<article class=\"lv\" id=\"";
  out += id;
  out += "\" data-level=\"";
  appendHtmlText(out, level.name.value_or(""));
  out += "\" data-g=\"";
  out += groupName(choices.group).substr(0, 1);
  out += choices.multiplayer ? "\" data-mp=\"1\">" : "\" data-mp=\"0\">";
  out += "<h3>";
  appendLevelTitle(out, level);
  out += "</h3>";
  appendControls(out, id, choices);
  if (level.counted) {
    appendFiguresTable(out, level, choices.groupsMultiplayer);
    out += "<details><summary>The 59 counts</summary>";
    appendCountsTable(out, level, choices.groupsMultiplayer);
    out += "</details>";
  } else {
    out += "<p class=\"nd\">Not counted: ";
    out += htmlText(level.uncountedReason);
    out += "</p>";
  }
  if (drawing != nullptr && !drawing->notices.empty()) {
    out += "<ul class=\"nt\">";
    for (const std::string& notice : drawing->notices) {
      out += "<li>";
      out += htmlText(notice);
      out += "</li>";
    }
    out += "</ul>";
  }
  if (drawing != nullptr && drawing->drawn) {
    appendLevelSvg(out, *drawing, id + "-", scratch, handOn);
  } else {
    out += "<p class=\"nd\">Not drawn: ";
    out += drawing != nullptr ? htmlText(drawing->notDrawnReason) : std::string("no drawing was made");
    out += ".</p>";
  }
  out += "</article>";
}

}  // namespace

// Both flags take the same answer, so level.groups must have been counted with the one the page
// opens with.
PageChoices pageChoicesFor(const OutputOptions& options) {
  PageChoices choices;
  choices.multiplayer = options.choices.multiplayer;
  choices.groupsMultiplayer = options.choices.multiplayer;
  // The loop goes on after a match so that the last examined group in kGroups' order wins; with no
  // match the default, hard, stays.
  for (Group g : kGroups) {
    if (skillChoiceExamines(options.choices.skill, g)) choices.group = g;
  }
  return choices;
}

// Leaves the main element open for the file sections to follow; pageTail closes it.
std::string pageHead() {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>"
      "<title>Level pages</title><style>";
  out += kPageStyle;
  out += "</style></head>\n<body><header><h1>Level pages</h1></header>";
  out += legend();
  out += "\n<main>";
  return out;
}

namespace {

// A file's section up to its first panel, for a file of `levels` levels; the
// whole section for a file that could not be read (false then).
bool appendSectionHead(std::string& out, const WadFigures& figures, std::string_view fileNumber,
                       std::size_t levels) {
  out += "\n<section class=\"wad\" id=\"f";
  out += fileNumber;
  out += "\"><h2>";
  out += fileTitle(figures);
  out += "</h2>";
  if (figures.error) {
    out += "<p class=\"nt\">Could not be read: ";
    out += htmlText(*figures.error);
    out += "</p></section>";
    return false;
  }
  out += "<p>";
  out += htmlText(figures.wadType);
  out += ", " + std::to_string(figures.size) + " bytes, " + std::to_string(figures.lumps) + " lumps, " +
         std::to_string(levels) + (levels == 1 ? " level" : " levels");
  if (figures.md5) out += ", md5 " + htmlText(*figures.md5);
  if (figures.sha1) out += ", sha1 " + htmlText(*figures.sha1);
  out += "</p>";
  if (!figures.notices.empty()) {
    out += "<ul class=\"nt\">";
    for (const std::string& notice : figures.notices) {
      out += "<li>";
      out += htmlText(notice);
      out += "</li>";
    }
    out += "</ul>";
  }
  return true;
}

constexpr std::string_view kSectionEnd = "</section>";

// A file's section is handed on once this much of it is made, so that what
// is held stays one panel (a drawn one takes some 80 KB) however many levels
// the file has; small panels go out together.
constexpr std::size_t kSectionPieceBytes = std::size_t{16} << 10;
constexpr std::size_t kPieceRoomBytes = std::size_t{1} << 20;

}  // namespace

std::string fileSection(const WadFigures& figures, std::size_t fileIndex, const PageChoices& choices) {
  std::string out;
  const std::string number = std::to_string(fileIndex);
  if (!appendSectionHead(out, figures, number, figures.levels.size())) return out;
  SvgScratch scratch;
  for (std::size_t i = 0; i < figures.levels.size(); ++i) {
    out += '\n';
    const std::shared_ptr<const LevelDrawing> drawing = drawingOf(figures, figures.levels[i]);
    appendPanel(out, figures.levels[i], drawing.get(), panelId(number, i), choices, scratch);
  }
  out += kSectionEnd;
  return out;
}

namespace {

// A file's entry in three parts: its link, each level's, and its end.
void appendContentsHead(std::string& out, const WadFigures& figures, std::string_view fileNumber) {
  out += "<li><a href=\"#f";
  out += fileNumber;
  out += "\">";
  out += fileTitle(figures);
  out += "</a>";
}

void appendContentsLevel(std::string& out, const LevelFigures& level, std::string_view fileNumber,
                         std::size_t levelIndex) {
  out += "<li><a href=\"#";
  out += panelId(fileNumber, levelIndex);
  out += "\">";
  out += levelTitle(level);
  out += "</a></li>";
}

}  // namespace

std::string contentsEntry(const WadFigures& figures, std::size_t fileIndex) {
  const std::string number = std::to_string(fileIndex);
  std::string out;
  appendContentsHead(out, figures, number);
  if (!figures.levels.empty()) {
    out += "<ol>";
    for (std::size_t i = 0; i < figures.levels.size(); ++i) appendContentsLevel(out, figures.levels[i], number, i);
    out += "</ol>";
  }
  out += "</li>";
  return out;
}

namespace {

// The page's end, around the contents entries.
constexpr std::string_view kTailBeforeContents = "\n</main><nav id=\"contents\"><h2>Contents</h2><ol>";

// The script stands last, after the elements it may look up, because a browser runs it as soon as
// it is read.
std::string tailAfterContents() {
  std::string out = "</ol></nav><pre id=\"drawn\" hidden=\"hidden\"></pre><script>";
  out += kPageScript;
  out += "</script></body></html>\n";
  return out;
}

}  // namespace

std::string pageTail(const std::string& contentsEntries) {
  std::string out(kTailBeforeContents);
  out += contentsEntries;
  out += tailAfterContents();
  return out;
}

namespace {

// Where a section made on a reading thread has its file's number: only the
// run's writer knows it, and fills it in as the bytes go out. No text of the
// page holds this byte (htmlText makes every control character U+FFFD).
constexpr char kFileNumberMark = '\x01';
constexpr std::string_view kFileNumber{&kFileNumberMark, 1};

// Sections go out as each file is done; only the contents entries wait for
// the end, where the style sheet lifts the list to the top of the page (a
// run of many files takes them as they come and keeps them aside).
//
// On a reading thread (the three-part form) each level's panel and contents
// entry is made as the level is read, drawn then from the open file; the
// section's head, which counts the levels, is made at the file's end.
class HtmlWriter final : public RecordWriter {
 public:
  explicit HtmlWriter(const OutputOptions& options) : choices_(pageChoicesFor(options)) {}
  std::string begin() override { return pageHead(); }
  std::string file(const WadFigures& figures) override {
    contents_ += contentsEntry(figures, files_);
    return fileSection(figures, files_++, choices_);
  }
  // The section a piece at a time, each made in the same buffer and scratch
  // room, kept from file to file.
  bool writeFile(const WadFigures& figures, const ByteSink& write) override {
    const std::size_t fileIndex = files_++;
    const std::string number = std::to_string(fileIndex);
    contents_ += contentsEntry(figures, fileIndex);
    piece_.clear();
    // Room for a large panel and a piece before it, taken once: committed
    // only where written, and never moved to a fresh buffer as it grows.
    if (piece_.capacity() < kPieceRoomBytes) piece_.reserve(kPieceRoomBytes);
    // A large level's drawing hands the bytes on as it goes, so that the
    // buffer stays a few pieces long; a failed write ends the file after
    // its panel.
    bool handedOn = true;
    const PieceHandOn handOn = [&](std::string& bytes) {
      handedOn = handedOn && write(bytes);
      bytes.clear();
    };
    if (appendSectionHead(piece_, figures, number, figures.levels.size())) {
      for (std::size_t i = 0; i < figures.levels.size(); ++i) {
        piece_ += '\n';
        const std::shared_ptr<const LevelDrawing> drawing = drawingOf(figures, figures.levels[i]);
        appendPanel(piece_, figures.levels[i], drawing.get(), panelId(number, i), choices_, scratch_, handOn);
        if (!handedOn) return false;
        if (piece_.size() >= kSectionPieceBytes) {
          if (!write(piece_)) return false;
          piece_.clear();
        }
      }
      piece_ += kSectionEnd;
    }
    return write(piece_);
  }

  void appendFileStart(std::string& out, const WadFigures& figures, std::size_t levels) override {
    if (figures.error || levels == 0) {
      // Its levels' entries, if any were made, are dropped with their panels.
      contents_.clear();
      appendContentsHead(contents_, figures, number_);
    }
    appendSectionHead(out, figures, number_, levels);
  }
  void appendLevel(std::string& out, const WadFigures& figures, const LevelFigures& level) override {
    if (levels_ == 0) {
      appendContentsHead(contents_, figures, number_);
      contents_ += "<ol>";
    }
    appendContentsLevel(contents_, level, number_, levels_);
    out += '\n';
    const std::shared_ptr<const LevelDrawing> drawing = drawingOf(figures, level);
    appendPanel(out, level, drawing.get(), panelId(number_, levels_), choices_, scratch_);
    ++levels_;
  }
  void appendFileEnd(std::string& out, const WadFigures& figures) override {
    if (!figures.error) {
      out += kSectionEnd;
      if (levels_ != 0) contents_ += "</ol>";
    }
    contents_ += "</li>";
    levels_ = 0;
    if (numbered_) number_ = std::to_string(++files_);
  }
  bool writeMade(std::string_view made, const ByteSink& write) override {
    std::size_t mark = made.find(kFileNumberMark);
    if (mark == std::string_view::npos) return write(made);
    // Filled in a piece at a time, so that what is held besides the made
    // bytes stays small.
    const std::string number = std::to_string(files_);
    piece_.clear();
    std::size_t from = 0;
    for (; mark != std::string_view::npos; mark = made.find(kFileNumberMark, from)) {
      piece_.append(made.substr(from, mark - from));
      piece_ += number;
      from = mark + 1;
      if (piece_.size() >= kSectionPieceBytes) {
        if (!write(piece_)) return false;
        piece_.clear();
      }
    }
    piece_.append(made.substr(from));
    return write(piece_);
  }
  void madeFileDone() override {
    ++files_;
    if (numbered_) number_ = std::to_string(files_);
  }
  void numberFilesInOrder() override {
    numbered_ = true;
    number_ = std::to_string(files_);
  }

  std::string end() override { return pageTail(contents_); }
  std::string takeKept() override { return std::exchange(contents_, {}); }
  std::string endBeforeKept() override { return std::string(kTailBeforeContents); }
  std::string endAfterKept() override { return contents_ + tailAfterContents(); }

 private:
  PageChoices choices_;
  std::string contents_;
  std::size_t files_ = 0;
  std::size_t levels_ = 0;  // of the file being read, in the three-part form
  // What stands for that file's number: the mark, or the number itself once
  // the writer numbers its files.
  std::string number_{kFileNumber};
  bool numbered_ = false;
  std::string piece_;
  SvgScratch scratch_;
};

}  // namespace

std::unique_ptr<RecordWriter> makeHtmlWriter(const OutputOptions& options) {
  return std::make_unique<HtmlWriter>(options);
}

}  // namespace maplog
