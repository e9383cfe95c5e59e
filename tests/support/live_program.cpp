#include "support/live_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace maplog::test {

LiveProgram::LiveProgram(const std::string& binary, const std::string& input, const std::string& workingDir) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // Answers larger than a pipe holds would need a writer of their own.
  if (input.size() > 60000) throw std::runtime_error("answers too long for LiveProgram");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    if (chdir(workingDir.c_str()) != 0) _exit(126);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  signal(SIGPIPE, SIG_IGN);
  std::size_t written = 0;
  while (written < input.size()) {
    const ssize_t n = write(inPipe[1], input.data() + written, input.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(inPipe[1]);
  outFd_ = outPipe[0];
  errFd_ = errPipe[0];
}

LiveProgram::~LiveProgram() {
  if (!finished_) finish(0);
}

bool LiveProgram::waitUntilHolding(const std::string& path, double seconds) const {
  namespace fs = std::filesystem;
  const fs::path wanted = fs::weakly_canonical(path);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const std::string fds = "/proc/" + std::to_string(pid_) + "/fd";
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ignored;
    for (auto it = fs::directory_iterator(fds, ignored); it != fs::directory_iterator(); it.increment(ignored)) {
      if (fs::read_symlink(it->path(), ignored) == wanted) return true;
    }
    // Ended already (left unreaped, for finish to collect)?
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

ProgramEnd LiveProgram::finish(double seconds) {
  finished_ = true;
  ProgramEnd end;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  bool outOpen = true, errOpen = true;
  char buffer[65536];
  while (outOpen || errOpen) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      end.timedOut = true;
      kill(pid_, SIGKILL);
      break;
    }
    pollfd fds[2];
    nfds_t n = 0;
    if (outOpen) fds[n++] = {outFd_, POLLIN, 0};
    if (errOpen) fds[n++] = {errFd_, POLLIN, 0};
    if (poll(fds, n, static_cast<int>(left.count())) < 0) continue;
    for (nfds_t i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      const ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
      const bool isOut = fds[i].fd == outFd_;
      if (r <= 0) {
        (isOut ? outOpen : errOpen) = false;
        continue;
      }
      (isOut ? end.out : end.err).append(buffer, static_cast<std::size_t>(r));
    }
  }
  close(outFd_);
  close(errFd_);
  int status = 0;
  waitpid(pid_, &status, 0);
  if (WIFEXITED(status)) end.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    end.signal = WTERMSIG(status);
    end.coreDumped = WCOREDUMP(status);
  }
  return end;
}

}  // namespace maplog::test
