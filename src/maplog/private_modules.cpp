/*
 * Opens a shared module by path, calls its entry function for a table and accepts the table only
 * if its version matches. The two public getters each run loadTable once and hand the kept outcome
 * to tableOrError, which splits it into a pointer or a message. In the other direction,
 * moduleInputOf wraps an open file as a pointer, a length and a read callback for a module to use.
 */
#include "maplog/private_modules.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "maplog/module_folder.h"
#include "platform/files.h"
#include "platform/loadable_module.h"

namespace maplog {
namespace {

// The context must be the ReadOnlyFile pointer that moduleInputOf stored, since the cast back is
// unchecked.
std::size_t readFileAt(const void* context, std::int64_t pos, void* buffer, std::size_t n) {
  return static_cast<const ReadOnlyFile*>(context)->readAt(pos, buffer, n);
}

template <class Table>
struct Loaded {
  const Table* table = nullptr;
  std::string error;
};

// Where the module may lie: beside the program, then in the installed layout.
std::vector<std::string> placesOf(const std::string& programFolder, const char* file) {
  const std::filesystem::path folder(programFolder);
  return {(folder / file).lexically_normal().string(),
          (folder / kInstalledModuleFolder / file).lexically_normal().string()};
}

// Only a failed load moves on to the next place. Once a module opens, a missing entry or a wrong
// version ends the search, so a stale module beside the program hides a good installed one.
template <class Table>
Loaded<Table> loadTable(const std::string& what, const char* file, const char* entry, std::uint32_t version) {
  Loaded<Table> loaded;
  const std::string failure = "cannot load the " + what + " module " + file + ": ";
  std::string error;
  const std::optional<std::string> folder = programFolder(error);
  if (!folder) {
    loaded.error = failure + error;
    return loaded;
  }
  std::string reasons;
  for (const std::string& place : placesOf(*folder, file)) {
    std::optional<LoadableModule> module = LoadableModule::load(place, error);
    if (!module) {
      reasons += (reasons.empty() ? "" : "; ") + error;
      continue;
    }
    void* symbol = module->symbol(entry, error);
    if (symbol == nullptr) {
      loaded.error = failure + error;
      return loaded;
    }
    const Table* table = reinterpret_cast<const Table* (*)()>(symbol)();
    // The version is compared before the table is handed out; a null table is reported as version
    // "none".
    if (table == nullptr || table->version != version) {
      loaded.error = failure + place + " has interface version " + (table ? std::to_string(table->version) : "none") +
                     ", this maplog needs " + std::to_string(version);
      return loaded;
    }
    loaded.table = table;
    return loaded;
  }
  loaded.error = failure + reasons;
  return loaded;
}

// On success, error keeps whatever the caller had in it.
template <class Table>
const Table* tableOrError(const Loaded<Table>& loaded, std::string& error) {
  if (loaded.table == nullptr) error = loaded.error;
  return loaded.table;
}

}  // namespace

ModuleInput moduleInputOf(const ReadOnlyFile& file) { return ModuleInput{&file, file.length(), readFileAt}; }

// Each outcome is kept in a function's own constant, made once: it never
// changes after, and what the dynamic loader loads is the whole program's.
const ArchiveModule* archiveModule(std::string& error) {
  // A failed load is kept too, so a retry needs a new process.
  static const Loaded<ArchiveModule> loaded =
      loadTable<ArchiveModule>("archive", kArchiveModuleFile, kArchiveModuleEntry, kArchiveModuleVersion);
  return tableOrError(loaded, error);
}

const HashModule* hashModule(std::string& error) {
  static const Loaded<HashModule> loaded =
      loadTable<HashModule>("hash", kHashModuleFile, kHashModuleEntry, kHashModuleVersion);
  return tableOrError(loaded, error);
}

}  // namespace maplog
