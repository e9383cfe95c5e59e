/*
 * Starts a program in a child process, feeds its standard input and collects both outputs through
 * three pipes, and gives tests a temporary folder to run it in. After the fork the child only sets
 * itself up and calls execv, while the parent serves all pipes from one poll loop until both
 * outputs end or the time is up. Serving them together matters: a program blocked on a full output
 * pipe would stop reading its input.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace maplog::test {

ProgramRun runProgram(const std::string& binary, const std::string& input, const std::string& workingDir,
                      double timeoutSeconds, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment) {
  int inPipe[2], outPipe[2], errPipe[2];
  // O_CLOEXEC drops the pipes' own descriptors at execv, while the dup2 copies on 0, 1 and 2 stay.
  // Otherwise the program would hold the write end of its own input and never see it end.
  if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // As a program started from a shell finds it: this process may ignore it.
    signal(SIGPIPE, SIG_DFL);
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    if (chdir(workingDir.c_str()) != 0) _exit(126);
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    // Reached only when execv fails; the caller then sees exit status 127.
    _exit(127);
  }
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  // Writing to a program that has stopped reading now returns an error instead of killing the test
  // process.
  signal(SIGPIPE, SIG_IGN);

  ProgramRun run;
  std::size_t written = 0;
  int inFd = inPipe[1];
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  } else {
    // A write larger than the room in the pipe then takes a part and returns, where a blocking one
    // would stall the loop and its deadline.
    fcntl(inFd, F_SETFL, O_NONBLOCK);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  bool outOpen = true, errOpen = true;
  char buffer[65536];
  while (outOpen || errOpen) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd fds[3];
    nfds_t n = 0;
    if (outOpen) fds[n++] = {outPipe[0], POLLIN, 0};
    if (errOpen) fds[n++] = {errPipe[0], POLLIN, 0};
    if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
    if (poll(fds, n, static_cast<int>(left.count())) < 0) continue;
    for (nfds_t i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inFd) {
        const ssize_t w = write(inFd, input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        if (w < 0 || written == input.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      const ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
      // Zero is the end of the stream. A hang-up without data also leads here, since any revents
      // causes a read.
      if (r <= 0) {
        (fds[i].fd == outPipe[0] ? outOpen : errOpen) = false;
        continue;
      }
      (fds[i].fd == outPipe[0] ? run.out : run.err).append(buffer, static_cast<std::size_t>(r));
    }
  }
  if (inFd >= 0) close(inFd);
  close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal keeps the -1 it started with, as does one that timed out.
  if (!run.timedOut && WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  return run;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "maplog-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave write-protected folders behind; open them up first.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  // The iterator opens a folder only when it moves on from it, so the permissions added in the
  // body are in place by then.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Changing permissions follows links, so a link to a folder elsewhere must be skipped.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string maplogrPath() { return MAPLOG_BINARY_DIR "/maplogr"; }
std::string mapscopPath() { return MAPLOG_BINARY_DIR "/mapscop"; }
std::string maplogPath() { return MAPLOG_BINARY_DIR "/maplog"; }

}  // namespace maplog::test
