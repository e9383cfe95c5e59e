/*
 * Stores a file's notices until the list is full, then only counts further ones in its last entry.
 */
#include "maplog/wad_figures.h"

namespace maplog {

void addNotice(WadFigures& figures, std::string_view text) {
  if (figures.notices.size() < kMaxNotices) {
    figures.notices.emplace_back(text);
    return;
  }
  // True only at the first overflow; the size then stays 1001, so back() is never a kept notice.
  if (figures.notices.size() == kMaxNotices) figures.notices.emplace_back();
  ++figures.noticesLeftOut;
  figures.notices.back() = std::to_string(figures.noticesLeftOut) +
                           (figures.noticesLeftOut == 1 ? " more notice left out" : " more notices left out");
}

}  // namespace maplog
