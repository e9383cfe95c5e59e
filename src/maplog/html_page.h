// The level pages: one self-contained HTML file with a section per WAD file
// and a panel per level (figures, the 59 counts, the drawing), the legend and
// a contents list. Pure: figures and drawings in, bytes out.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "maplog/record_writer.h"
#include "maplog/wad_figures.h"

namespace maplog {

struct PageChoices {
  Group group = Group::Hard;       // the group each panel opens with
  bool multiplayer = false;        // whether it opens with multiplayer items counted
  bool groupsMultiplayer = false;  // the answer LevelFigures::groups was counted with
};

// The choice a page opens with: the last group the skill choice examines
// (hard for all three), and the multiplayer answer given.
PageChoices pageChoicesFor(const OutputOptions& options);

std::string pageHead();
// One file's section; `fileIndex` numbers the files of the page from 0 and
// makes the ids of its section and panels.
std::string fileSection(const WadFigures& figures, std::size_t fileIndex, const PageChoices& choices);
// One file's entry in the contents list.
std::string contentsEntry(const WadFigures& figures, std::size_t fileIndex);
// The contents list from its entries, the script, and the page's end.
std::string pageTail(const std::string& contentsEntries);

std::unique_ptr<RecordWriter> makeHtmlWriter(const OutputOptions& options);

}  // namespace maplog
