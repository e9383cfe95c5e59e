#include "platform/loadable_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace maplog {
namespace {

// dlerror's text, which also clears it; a fallback when it has none.
std::string loaderError(const char* fallback) {
  const char* text = dlerror();
  return text != nullptr ? text : fallback;
}

}  // namespace

std::optional<std::string> programFolder(std::string& error) {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) {
      error = std::string("cannot read /proc/self/exe: ") + std::strerror(errno);
      return std::nullopt;
    }
    if (static_cast<std::size_t>(n) < buffer.size()) {
      std::string path(buffer.data(), static_cast<std::size_t>(n));
      const std::size_t slash = path.rfind('/');
      if (slash == std::string::npos) {
        error = "/proc/self/exe names no folder";
        return std::nullopt;
      }
      path.resize(slash == 0 ? 1 : slash);
      return path;
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::optional<LoadableModule> LoadableModule::load(const std::string& path, std::string& error) {
  // An absolute path only: a bare name would be searched for in
  // LD_LIBRARY_PATH and the system's folders.
  if (path.empty() || path.front() != '/') {
    error = path + ": a module's path must begin with /";
    return std::nullopt;
  }
  // RTLD_LOCAL keeps the module's libraries out of the program's own
  // symbol lookups.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = loaderError("cannot be loaded");
    return std::nullopt;
  }
  return LoadableModule(handle);
}

void* LoadableModule::symbol(const char* name, std::string& error) const {
  dlerror();
  void* address = dlsym(handle_, name);
  if (address == nullptr) error = loaderError("no such symbol");
  return address;
}

}  // namespace maplog
