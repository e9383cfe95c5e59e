#include "platform/utf8_names.h"

namespace maplog {
namespace {

// Made once and kept for the program's life: the C library loads a locale
// under locks of its own, so it is loaded once rather than per archive.
// None when the machine lacks C.UTF-8; names that need it are then skipped.
locale_t utf8Locale() {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return utf8;
}

}  // namespace

Utf8NamesOnThisThread::Utf8NamesOnThisThread() : utf8_(utf8Locale()) {
  if (utf8_ != static_cast<locale_t>(nullptr)) previous_ = uselocale(utf8_);
}

Utf8NamesOnThisThread::~Utf8NamesOnThisThread() {
  if (utf8_ != static_cast<locale_t>(nullptr)) uselocale(previous_);
}

}  // namespace maplog
