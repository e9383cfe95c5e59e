#include "report/batch_mode.h"

#include <optional>
#include <vector>

#include "console/answers.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "report/batch_listing.h"
#include "report/dialogue.h"

namespace maplog {
namespace {

// The listing is read in blocks; its length is the one measured when it was
// opened, so a listing that grows meanwhile (it may even be the report file)
// is scanned only up to where it ended then.
constexpr std::size_t kListingBlock = 64 * 1024;

enum class Chosen : std::uint8_t { Listing, EndProgram };

Chosen chooseListing(Console& console, std::optional<ReadOnlyFile>& listing) {
  for (;;) {
    console.line();
    std::optional<std::string> answer = console.askText("NAME OF DIR /W > *.* FILE");
    if (!answer || isQuit(*answer)) return Chosen::EndProgram;
    if (answer->empty()) {
      console.line("OOPS! A FILE NAME THEN ENTER.");
      console.beep(100, 10);
      continue;
    }
    if (std::optional<std::string> refused = refusedExtensionLine(*answer, "DIRECTORY")) {
      console.line(*refused);
      console.beep(100, 10);
      continue;
    }
    listing = ReadOnlyFile::open(*answer);
    if (listing && listing->length() > 0) return Chosen::Listing;
    listing.reset();
    console.line("WRONG FILE NAME -- TRY AGAIN");
  }
}

// One listed WAD file: the questions before the first one, then its report.
BatchEnd reportListedFile(Console& console, ReportRun& run, const ListingName& name, DosNameResolver& names,
                          bool& batchOn) {
  run.displayName = name.displayName;
  run.wadPath = name.path;
  console.line(run.wadPath);
  if (!batchOn) {
    if (askSkill(console, run) == Asked::EndProgram) return BatchEnd::EndProgram;
    if (askMultiplayer(console, run) == Asked::EndProgram) return BatchEnd::EndProgram;
  }
  batchOn = true;
  // A name longer than any path can name no file: missing, as is any name
  // that cannot be opened.
  const WalkEnd end = name.tooLong ? WalkEnd::Missing : walkReportFile(console, run, names.hostPath(run.wadPath));
  run.wadPath.clear();
  switch (end) {
    case WalkEnd::EndProgram: return BatchEnd::EndProgram;
    case WalkEnd::Failed: return BatchEnd::Failed;
    case WalkEnd::Missing:
      console.beep(200, 10);
      console.line("MISSING FILE");
      console.line("**LOADING NEXT FILE**");
      break;
    case WalkEnd::Finished: break;
  }
  return BatchEnd::ListingDone;
}

}  // namespace

BatchEnd runBatchMode(Console& console, ReportRun& run) {
  std::optional<ReadOnlyFile> listing;
  if (chooseListing(console, listing) == Chosen::EndProgram) return BatchEnd::EndProgram;

  ListingScanner scanner;
  DosNameResolver names;  // a listing names many files of one folder
  bool batchOn = false;
  std::vector<char> block(kListingBlock);
  for (std::int64_t at = 0; at < listing->length();) {
    const std::size_t got = listing->readAt(at, block.data(), block.size());
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i) {
      std::optional<ListingName> name = scanner.feed(static_cast<std::uint8_t>(block[i]));
      if (!name) continue;
      const BatchEnd end = reportListedFile(console, run, *name, names, batchOn);
      if (end != BatchEnd::ListingDone) return end;
    }
    at += static_cast<std::int64_t>(got);
  }
  return BatchEnd::ListingDone;
}

}  // namespace maplog
