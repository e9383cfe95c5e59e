// Archive member names stored as Unicode (7z always, zip and pax when marked)
// reach the program as bytes only in a UTF-8 locale; the program itself runs
// in the C locale. While one of these lives, the calling thread alone reads
// names in C.UTF-8; other threads and the rest of the program are unchanged.
#pragma once

#include <locale.h>

namespace maplog {

class Utf8NamesOnThisThread {
 public:
  Utf8NamesOnThisThread();
  ~Utf8NamesOnThisThread();
  Utf8NamesOnThisThread(const Utf8NamesOnThisThread&) = delete;
  Utf8NamesOnThisThread& operator=(const Utf8NamesOnThisThread&) = delete;

 private:
  locale_t utf8_ = static_cast<locale_t>(nullptr);
  locale_t previous_ = static_cast<locale_t>(nullptr);
};

}  // namespace maplog
