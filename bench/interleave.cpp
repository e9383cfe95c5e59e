// interleave RUNS NAME=COMMAND[<INPUT] ...: times the commands in turn, one
// run of each per round (each round starting one command further on), for
// RUNS rounds after five unmeasured ones, and prints each command's median
// wall time and its ratio to the first command's. Taking turns puts every
// command under the same changes of a shared machine's load, which running
// all runs of one command and then all of the next does not; so the ratios
// of medians stay steady where separate means drift. COMMAND is split at blanks and run directly, standard output
// to /dev/null, standard input from INPUT (else /dev/null); report.txt in the
// current folder is deleted before every run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::string name;
  std::vector<std::string> argv;
  std::string input;
  std::vector<double> ms;
};

Command parse(const std::string& arg) {
  Command c;
  const std::size_t eq = arg.find('=');
  c.name = arg.substr(0, eq);
  std::string rest = arg.substr(eq + 1);
  if (const std::size_t lt = rest.find('<'); lt != std::string::npos) {
    c.input = rest.substr(lt + 1);
    rest.resize(lt);
  }
  std::istringstream words(rest);
  for (std::string w; words >> w;) c.argv.push_back(w);
  return c;
}

// One run's wall time in milliseconds, or a negative value when it failed.
double runOnce(const Command& c) {
  ::unlink("report.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, c.input.empty() ? "/dev/null" : c.input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: interleave RUNS NAME=COMMAND[<INPUT] ...\n", stderr);
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  std::vector<Command> commands;
  for (int i = 2; i < argc; ++i) commands.push_back(parse(argv[i]));
  constexpr int kWarmup = 5;
  for (int round = 0; round < kWarmup + rounds; ++round) {
    // Each round starts one command further on, so that every command takes
    // every place in the round equally often: the first of a round was seen
    // to run 1 % to 5 % slower than the same program later in it.
    for (std::size_t k = 0; k < commands.size(); ++k) {
      Command& c = commands[(static_cast<std::size_t>(round) + k) % commands.size()];
      const double ms = runOnce(c);
      if (ms < 0) {
        std::fprintf(stderr, "interleave: %s failed\n", c.name.c_str());
        return 1;
      }
      if (round >= kWarmup) c.ms.push_back(ms);
    }
  }
  const double first = median(commands.front().ms);
  std::puts("command,median_ms,ratio");
  for (const Command& c : commands) std::printf("%s,%.3f,%.3f\n", c.name.c_str(), median(c.ms), median(c.ms) / first);
  return 0;
}
