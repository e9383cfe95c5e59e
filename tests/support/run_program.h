// Runs a built program the way a user would, with its answers on standard
// input, in a folder of the test's choosing, and captures what it shows.
#pragma once

#include <string>
#include <vector>

namespace maplog::test {

struct ProgramRun {
  int exitStatus = -1;  // -1 when killed or not started
  bool timedOut = false;
  std::string out;
  std::string err;
};

// Standard input is the given text, then its end. The program is killed
// after `timeoutSeconds`, so no test can hang. `environment` holds
// NAME=VALUE settings added to the program's environment.
ProgramRun runProgram(const std::string& binary, const std::string& input, const std::string& workingDir,
                      double timeoutSeconds = 20.0, const std::vector<std::string>& args = {},
                      const std::vector<std::string>& environment = {});

// A fresh empty folder under the system's temporary folder, removed by the
// destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Paths of the built programs, from the build.
std::string maplogrPath();
std::string mapscopPath();
std::string maplogPath();

}  // namespace maplog::test
