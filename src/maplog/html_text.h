// Text as it goes into the pages: escaped for HTML and XML alike, and always
// valid UTF-8 that both may hold.
#pragma once

#include <string>
#include <string_view>

namespace maplog {

// Appends `bytes` to `out` with &, <, >, " and ' escaped. Each byte that does
// not begin a valid UTF-8 sequence, and each character a page may not hold
// (control characters but tab, line feed and carriage return; surrogates;
// noncharacters; the bidirectional controls), becomes U+FFFD, so paths and names of any bytes show as
// text and never break the page.
void appendHtmlText(std::string& out, std::string_view bytes);

std::string htmlText(std::string_view bytes);

}  // namespace maplog
