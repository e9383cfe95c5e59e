// floor_files [-j N] PATH...: the least that reading many WAD files can cost.
// Each PATH is a WAD file or a folder searched recursively for names ending
// in .wad (any case); the files are shared out over N threads (default 1),
// and each is read as floor_bytes reads one: header, directory, and the
// THINGS, LINEDEFS and SECTORS lumps, nothing decoded. Built three times:
// plain; linked with the libraries the maplog program links (SQLite;
// libarchive and libcrypto are in modules maplog loads only for an archive
// or a hash), so the cost of loading them at start-up can be told apart from
// the reading; and with them and its command line read by CLI11, as maplog's
// is.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "floor_walk.h"

#ifdef FLOOR_WITH_LIBRARIES
#include <sqlite3.h>
#endif
#ifdef FLOOR_WITH_OPTIONS
#include "maplog/cli11.h"
#endif

namespace {

bool endsWithWad(const std::string& name) {
  return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".wad") == 0;
}

void collect(const std::string& path, std::vector<std::string>& files) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;
  if (S_ISREG(st.st_mode)) {
    files.push_back(path);
    return;
  }
  if (!S_ISDIR(st.st_mode)) return;
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    const std::string child = path + "/" + n;
    struct stat cs {};
    if (::lstat(child.c_str(), &cs) != 0) continue;
    // As maplog does: links to files are followed, links to folders are not.
    if (S_ISDIR(cs.st_mode)) collect(child, files);
    else if (S_ISLNK(cs.st_mode) && ::stat(child.c_str(), &cs) == 0 && !S_ISREG(cs.st_mode)) continue;
    else if ((S_ISREG(cs.st_mode) || S_ISLNK(cs.st_mode)) && endsWithWad(n)) files.push_back(child);
  }
}

void readOne(const std::string& path, maplog::FloorBuffer& chunk) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  maplog::floorWalk(fd, [&](maplog::FloorLump kind, std::int64_t offset, std::int64_t size) {
    if (kind != maplog::FloorLump::Reject) maplog::floorReadLump(fd, offset, size, chunk);
  });
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  unsigned jobs = 1;
  std::vector<std::string> files;
#ifdef FLOOR_WITH_OPTIONS
  // The command line read by CLI11, as maplog reads its own: CLI11 is
  // headers only, so what it costs at start-up (its first option sets up
  // the C++ locale) is paid by a program that uses it, not by one linked.
  std::vector<std::string> paths;
  CLI::App app("floor");
  app.add_option("-j", jobs);
  app.add_option("PATH", paths);
  try {
    app.parse(argc, argv);
    jobs = std::max(1U, jobs);
    for (const std::string& path : paths) collect(path, files);
  } catch (const CLI::ParseError&) {
    // No file, so the usage line below.
  }
#else
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-j") == 0 && i + 1 < argc) {
      jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else {
      collect(argv[i], files);
    }
  }
#endif
  if (files.empty()) {
    std::fputs("usage: floor_files [-j N] PATH...\n", stderr);
    return 2;
  }
#ifdef FLOOR_WITH_LIBRARIES
  // Touch each library so the linker keeps it, as maplog's start-up does.
  if (sqlite3_libversion_number() == 0) return 3;
#endif
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    maplog::FloorBuffer chunk(maplog::kFloorChunk);
    for (std::size_t i; (i = next.fetch_add(1)) < files.size();) readOne(files[i], chunk);
  };
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < jobs; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  return 0;
}
