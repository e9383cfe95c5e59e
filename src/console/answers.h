// Answer words, compared after conversion to upper case.
#pragma once

#include <string>
#include <string_view>

namespace maplog {

// ASCII upper case; other bytes are kept as they are.
std::string upperCase(std::string_view text);

bool isYes(std::string_view answer);   // Y or YES
bool isNo(std::string_view answer);    // N or NO
bool isQuit(std::string_view answer);  // QUIT
bool isSame(std::string_view answer);  // SAME

// The last four characters in upper case ("" when shorter), for extension tests.
std::string upperExtension(std::string_view name);

// The part after the last backslash or slash, in upper case: what the screens
// and the report call the WAD file. Both separate folders, as they do when
// the name is opened (C:\DOOM\DOOM2.WAD and /games/doom2.wad show DOOM2.WAD).
std::string displayNameOf(std::string_view path);

}  // namespace maplog
