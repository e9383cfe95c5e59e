#include "report/batch_mode.h"

#include <optional>
#include <vector>

#include "console/answers.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "report/batch_listing.h"
#include "report/pass_steps.h"

namespace maplog {
namespace {

// The listing is read in blocks; its length is the one measured when it was
// opened, so a listing that grows meanwhile (it may even be the report file)
// is scanned only up to where it ended then.
constexpr std::size_t kListingBlock = 64 * 1024;

enum class ListingAnswer : std::uint8_t { Opened, EndProgram };

ListingAnswer chooseListing(Console& console, std::optional<ReadOnlyFile>& listing) {
  for (;;) {
    console.line();
    std::optional<std::string> answer = console.askText("NAME OF DIR /W > *.* FILE");
    if (!answer || isQuit(*answer)) return ListingAnswer::EndProgram;
    if (nameRefused(console, *answer, answer->empty(), "DIRECTORY")) continue;
    listing = ReadOnlyFile::open(hostPath(*answer));
    if (listing && listing->length() > 0) return ListingAnswer::Opened;
    listing.reset();
    console.line("WRONG FILE NAME -- TRY AGAIN");
  }
}

// One listed WAD file: the questions before the first one, then its report.
BatchEnd reportListedFile(Console& console, ReportRun& run, const ListingName& name, DosNameResolver& names,
                          bool& choicesAsked) {
  run.displayName = name.displayName;
  run.wadName = name.path;
  run.wadFilePath = names.hostPath(run.wadName);
  console.line(run.wadName);
  if (!choicesAsked) {
    if (askSkill(console, run) == QuestionEnd::EndProgram) return BatchEnd::EndProgram;
    if (askMultiplayer(console, run) == QuestionEnd::EndProgram) return BatchEnd::EndProgram;
  }
  choicesAsked = true;
  // A name longer than any path can name no file: missing, as is any name
  // that cannot be opened.
  const WalkEnd end = name.tooLong ? WalkEnd::Missing : walkReportFile(console, run);
  run.wadName.clear();
  run.wadFilePath.clear();
  switch (end) {
    case WalkEnd::EndProgram: return BatchEnd::EndProgram;
    case WalkEnd::Failed: return BatchEnd::Failed;
    case WalkEnd::Missing:
      beep(console, kMissingFileTone);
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
  if (chooseListing(console, listing) == ListingAnswer::EndProgram) return BatchEnd::EndProgram;

  ListingScanner scanner;
  DosNameResolver names;  // a listing names many files of one folder
  bool choicesAsked = false;
  std::vector<char> block(kListingBlock);
  for (std::int64_t at = 0; at < listing->length();) {
    const std::size_t got = listing->readAt(at, block.data(), block.size());
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i) {
      std::optional<ListingName> name = scanner.feed(static_cast<std::uint8_t>(block[i]));
      if (!name) continue;
      const BatchEnd end = reportListedFile(console, run, *name, names, choicesAsked);
      if (end != BatchEnd::ListingDone) return end;
    }
    at += static_cast<std::int64_t>(got);
  }
  return BatchEnd::ListingDone;
}

}  // namespace maplog
