// The reading of one WAD file (a plain file or an archive member's unpacked
// bytes) into its figures: one walk of its directory, its levels grouped, and
// what else the request asks for.
#pragma once

#include <optional>
#include <string>

#include "maplog/read_request.h"
#include "maplog/wad_figures.h"

namespace maplog {

class ReadOnlyFile;
struct WadStart;

// Whether the file (or its first bytes, already read) begins with "IWAD" or "PWAD".
bool hasWadMagic(const ReadOnlyFile& file);
bool isWad(const WadStart& start);

// The figures of the file, or an error record ("not a WAD file") when its
// first four bytes are neither IWAD nor PWAD.
WadFigures readWad(const ReadOnlyFile& file, const std::string& path, const std::optional<std::string>& member,
                   const ReadRequest& request);
// The same, from the file's first bytes already read (readWadStart).
WadFigures readWad(const ReadOnlyFile& file, const WadStart& start, const std::string& path,
                   const std::optional<std::string>& member, const ReadRequest& request);

// An error record for a file or member that could not be read.
WadFigures errorRecord(const std::string& path, const std::optional<std::string>& member, std::string error);

}  // namespace maplog
