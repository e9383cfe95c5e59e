// A disk that fills up: a small tmpfs mounted on a folder of the test's own
// for as long as the object lives, for the tests of a run that meets a full
// disk. Mounting needs root (or the right to mount); where it is not allowed
// the test is skipped with a message saying so.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace maplog::test {

class SmallDisk {
 public:
  // Mounts a tmpfs of `size` ("640k") on `path`, made if it is missing.
  SmallDisk(const std::string& path, const std::string& size) : path_(path) {
    std::filesystem::create_directories(path);
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    if (!mounted_) {
      skipReason_ = "cannot mount a small tmpfs here (" + std::string(std::strerror(errno)) +
                    "); run the tests as root where mounting is allowed to check a full disk";
    }
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& skipReason() const { return skipReason_; }
  // Room enough again (a later run that finishes the job); false with errno set when it fails.
  bool grow(const std::string& size) {
    return mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT, ("size=" + size).c_str()) == 0;
  }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string skipReason_;
};

}  // namespace maplog::test
