/*
 * Builds the report's one-line texts from tallies and sizes, using fixed-width number fields so
 * that the labels after them keep their columns. Nothing is written here; the caller gets the
 * finished text.
 */
#include "report/lump_lines.h"

#include "report/report_fields.h"

namespace maplog {

// Counts go in 4-character fields with no overflow mark: the format fixes
// that 1000 is cut to " 100".
std::string linedefLine(const LinedefTally& tally) {
  std::string line = "EXITS : " + numberField(tally.exits, 4);
  line += "     SECRET EXITS : " + numberField(tally.secretExits, 4);
  line += "     CRUSHERS : " + numberField(tally.crushers, 4);
  line += "     TELEPORTERS : " + numberField(tally.teleporters, 4);
  line += kLineEnd;
  return line;
}

std::string sectorLine(const SectorTally& tally) {
  std::string line = "ENDS : " + numberField(tally.ends, 4);
  line += "      LEVEL SECRETS : " + numberField(tally.secrets, 4);
  line += "      DAMAGE AREAS : " + numberField(tally.damageAreas, 4);
  line += kLineEnd;
  return line;
}

// Number text starts with a blank, so 7 characters hold six digits: 1234567 is cut to " 123456".
std::string rejectLine(std::int64_t rejectSize) {
  std::string line = "REJECT HAS  " + numberField(rejectSize, 7) + " BYTES";
  line += kLineEnd;
  return line;
}

}  // namespace maplog
