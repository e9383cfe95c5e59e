/*
 * Turns the archive module's events into WAD records for the caller's handler. readArchive makes
 * one blocking call to the module's read, which calls handleEvent with a Reading that holds the
 * caller's arguments and gathers the outcome. The handler's answer goes back as 1 or 0, so its
 * false ends the reading.
 */
#include "maplog/archive_reader.h"

#include <exception>
#include <optional>

#include "maplog/private_modules.h"
#include "maplog/read_wad.h"
#include "platform/files.h"

namespace maplog {
namespace {

// What the module's events become: records handed to the member handler.
struct Reading {
  // References to readArchive's arguments, so a Reading must not outlive that call.
  const std::string& path;
  const ReadRequest& request;
  const MemberHandler& handle;
  ArchiveReading outcome;
  std::exception_ptr failure;  // thrown here, carried past the module and thrown again
};

bool onEvent(Reading& reading, const ArchiveEvent& event) {
  const std::optional<std::string> member =
      event.member != nullptr ? std::optional<std::string>(event.member) : std::nullopt;
  const std::string text = event.text != nullptr ? event.text : "";
  switch (event.kind) {
    case kArchiveMember: {
      // Adopted first: the descriptor is this side's to close whatever follows.
      std::optional<ReadOnlyFile> file = ReadOnlyFile::adopt(event.fd);
      if (!file) return reading.handle(errorRecord(reading.path, member, "cannot read back the unpacked member"));
      return reading.handle(readWad(*file, reading.path, member, reading.request));
    }
    case kArchiveMemberError:
    case kArchiveError: return reading.handle(errorRecord(reading.path, member, text));
    case kArchiveNotRecognised:
      reading.outcome.recognised = false;
      reading.outcome.reason = text;
      return false;
    default: return reading.handle(errorRecord(reading.path, member, "the archive module sent an unknown event"));
  }
}

int handleEvent(void* context, const ArchiveEvent* event) {
  auto& reading = *static_cast<Reading*>(context);
  try {
    return onEvent(reading, *event) ? 1 : 0;
  } catch (...) {
    // Answering 0 makes the module stop, so no later event can overwrite the kept exception.
    reading.failure = std::current_exception();
    return 0;
  }
}

}  // namespace

ArchiveReading readArchive(const ReadOnlyFile& file, const std::string& path, const ReadRequest& request,
                           const MemberHandler& handle) {
  std::string error;
  const ArchiveModule* module = archiveModule(error);
  if (module == nullptr) {
    // recognised stays false here too, so unavailable is what tells a missing module from an
    // unknown format.
    ArchiveReading unavailable;
    unavailable.unavailable = true;
    unavailable.reason = error;
    return unavailable;
  }
  Reading reading{path, request, handle, {}, {}};
  // Only kArchiveNotRecognised clears this: a damaged archive stays recognised, and its error
  // reaches the handler as a record.
  reading.outcome.recognised = true;
  const ModuleInput input = moduleInputOf(file);
  const ArchiveEvents events{&reading, handleEvent};
  module->read(&input, request.maxMemberSize, &events);
  if (reading.failure) std::rethrow_exception(reading.failure);
  return reading.outcome;
}

}  // namespace maplog
