// A shared object of the program's own, loaded while the program runs, and
// the folder the program's executable lies in (read from /proc/self/exe,
// never from the current folder or the environment, so that no one but
// whoever could replace the program itself decides what is loaded).
#pragma once

#include <optional>
#include <string>

namespace maplog {

// The folder of the running executable, with symbolic links resolved; none,
// with the system's reason, when /proc/self/exe cannot be read.
std::optional<std::string> programFolder(std::string& error);

// A module loaded with every symbol bound at once and kept for the rest of
// the program's life: its functions may be running on any thread until the
// program ends, so it is never unloaded.
class LoadableModule {
 public:
  // The module at this absolute path; none, with the dynamic loader's own
  // reason (a missing file, a missing library of its own, a bad ELF file).
  static std::optional<LoadableModule> load(const std::string& path, std::string& error);

  // The address of the named symbol; none, with the loader's reason.
  void* symbol(const char* name, std::string& error) const;

 private:
  explicit LoadableModule(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

}  // namespace maplog
