#include "platform/utf8_names.h"

namespace maplog {

Utf8NamesOnThisThread::Utf8NamesOnThisThread() {
  // Without C.UTF-8 on the machine, names that need it are skipped as before.
  utf8_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (utf8_ != static_cast<locale_t>(nullptr)) previous_ = uselocale(utf8_);
}

Utf8NamesOnThisThread::~Utf8NamesOnThisThread() {
  if (utf8_ == static_cast<locale_t>(nullptr)) return;
  uselocale(previous_);
  freelocale(utf8_);
}

}  // namespace maplog
