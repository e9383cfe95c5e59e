/*
 * Runs a program as a child process that a test can watch or disturb, over pipes, on a
 * pseudo-terminal or under ptrace. The pipes are made before the fork, and the parent then closes
 * the child's ends, because a reader sees the end of output only once no writer is left. They are
 * close-on-exec, so the program keeps just the copies dup2 made. Each way ends by reaping the
 * child and filling a ProgramEnd; a child must be reaped once, which is what finished_ and ended
 * keep track of.
 */
#include "support/live_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace maplog::test {
namespace {

// Blocks until the process has ended. Fields that do not apply keep their defaults: exitStatus
// stays -1 after a signal, and signal stays 0 after a normal exit.
void collectStatus(pid_t pid, ProgramEnd& end) {
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) end.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    end.signal = WTERMSIG(status);
    end.coreDumped = WCOREDUMP(status);
  }
}

// Whether the program is inside a read() of its standard input, as the
// system call it is in says.
bool waitsReadingStandardInput(pid_t pid) {
  // The kernel gives the call's number, then its arguments in hex. For a process that is not
  // blocked it gives the word "running", which fails to parse as a number and so counts as not
  // waiting.
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string firstArgument;
  in >> number >> firstArgument;
  return in && number == SYS_read && firstArgument == "0x0";
}

}  // namespace

LiveProgram::LiveProgram(const std::string& binary, const std::string& input, const std::string& workingDir,
                         bool screenGone, bool yielding) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // Answers larger than a pipe holds would need a writer of their own.
  if (input.size() > 60000) throw std::runtime_error("answers too long for LiveProgram");
  // Closed in the child by its exec: once its end reads as ended, the
  // program runs and no file of this process is open in it any more.
  int execPipe[2];
  if (pipe2(execPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Closed before the fork, so the child holds no copy either and its first write to the screen
  // finds no reader.
  if (screenGone) close(outPipe[0]);
  cpu_set_t before;
  CPU_ZERO(&before);
  if (yielding) {
    // The processor this process runs on now, for both.
    sched_getaffinity(0, sizeof before, &before);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    // The child inherits this set through the fork. The parent takes its old one back once the
    // exec is done.
    sched_setaffinity(0, sizeof one, &one);
  }
  pid_ = fork();
  if (pid_ == 0) {
    // As a program started from a shell finds it: this process may ignore it.
    signal(SIGPIPE, SIG_DFL);
    if (yielding) setpriority(PRIO_PROCESS, 0, 19);
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    // _exit and not exit, so that the child neither flushes output buffers copied from the parent
    // nor runs its exit handlers. A relative binary path is looked up from workingDir, as the exec
    // comes after this.
    if (chdir(workingDir.c_str()) != 0) _exit(126);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  // With this copy left open, the read below would never see the end.
  close(execPipe[1]);
  char ignored;
  // Nothing is ever written to this pipe: read returns 0 when the exec, or an early _exit, closes
  // the child's end.
  while (read(execPipe[0], &ignored, 1) < 0 && errno == EINTR) {
  }
  close(execPipe[0]);
  if (yielding) sched_setaffinity(0, sizeof before, &before);
  // Writing to a program that has already ended then fails with an error instead of killing the
  // tests. The setting stays for the whole process.
  signal(SIGPIPE, SIG_IGN);
  std::size_t written = 0;
  while (written < input.size()) {
    const ssize_t n = write(inPipe[1], input.data() + written, input.size() - written);
    // A program that quits before reading its answers is no failure here; how it ended shows in
    // finish.
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(inPipe[1]);
  outFd_ = screenGone ? -1 : outPipe[0];
  errFd_ = errPipe[0];
}

LiveProgram::~LiveProgram() {
  // A limit of 0 has passed at once, so finish kills the program and reaps it.
  if (!finished_) finish(0);
}

bool LiveProgram::waitUntilHolding(const std::string& path, double seconds) const {
  namespace fs = std::filesystem;
  // The links under /proc are absolute and resolved, so the wanted path must be too. The weak form
  // also accepts a file that does not exist yet.
  const fs::path wanted = fs::weakly_canonical(path);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const std::string fds = "/proc/" + std::to_string(pid_) + "/fd";
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ignored;
    // Descriptors may close while they are listed; the error codes keep that from throwing.
    for (auto it = fs::directory_iterator(fds, ignored); it != fs::directory_iterator(); it.increment(ignored)) {
      if (fs::read_symlink(it->path(), ignored) == wanted) return true;
    }
    // Ended already (left unreaped, for finish to collect)?
    siginfo_t info{};
    // waitid also returns 0 when the child is still running and leaves si_pid at 0, hence the
    // zeroed info and the comparison.
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

ProgramEnd LiveProgram::finish(double seconds) {
  // Set first, so that the destructor does not kill or wait for a pid already reaped. Call finish
  // once.
  finished_ = true;
  ProgramEnd end;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  bool outOpen = outFd_ >= 0, errOpen = true;
  char buffer[65536];
  // Both pipes are read side by side: were one read to its end first, the program could block on
  // the other once that was full.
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
    // Interrupted by a signal: go round again with the time left worked out anew.
    if (poll(fds, n, static_cast<int>(left.count())) < 0) continue;
    for (nfds_t i = 0; i < n; ++i) {
      // A closed pipe reports POLLHUP without being asked for it, and the read then returns 0 and
      // ends that stream.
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
  if (outFd_ >= 0) close(outFd_);
  close(errFd_);
  collectStatus(pid_, end);
  return end;
}

ProgramEnd runUntilHangUp(const std::string& binary, const std::string& input, const std::string& workingDir,
                          const std::string& hangUpAt, bool hangupIgnored, double seconds) {
  int errPipe[2];
  if (pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  int master = -1;
  // The child gets a session of its own with this terminal as its controlling one, which is why
  // closing the master sends it SIGHUP.
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    // An ignored signal stays ignored across the exec, whereas a handler would be reset.
    if (hangupIgnored) signal(SIGHUP, SIG_IGN);
    dup2(errPipe[1], 2);
    if (chdir(workingDir.c_str()) != 0) _exit(126);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(errPipe[1]);
  ProgramEnd end;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  if (write(master, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    throw std::runtime_error("typing failed");
  }
  // What the terminal shows, up to the hang-up point.
  char buffer[4096];
  // Searches the whole text each time, since the phrase may arrive split over two reads. The
  // terminal echoes by default, so typed input can appear here too.
  while (end.out.find(hangUpAt) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{master, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
      end.timedOut = true;
      break;
    }
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    end.out.append(buffer, static_cast<std::size_t>(n));
  }
  // Hung up only once the program waits in its read of standard input: a
  // read begun after the hang-up would see the end of input instead.
  while (!end.timedOut && !waitsReadingStandardInput(pid)) {
    if (std::chrono::steady_clock::now() > deadline) end.timedOut = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  close(master);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{errPipe[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
      // A deadline that passed in the loops above is met again here, and this is where the program
      // is killed.
      end.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    const ssize_t n = read(errPipe[0], buffer, sizeof buffer);
    if (n <= 0) break;
    end.err.append(buffer, static_cast<std::size_t>(n));
  }
  close(errPipe[0]);
  collectStatus(pid, end);
  return end;
}

ProgramEnd runTraced(const std::string& binary, const std::string& input, const std::string& workingDir,
                     const std::function<bool(pid_t)>& atStop, double seconds) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // Nothing reads the screen until the tracing is over, so the pipe is widened to 1 MiB to keep
  // the program from blocking on it.
  fcntl(outPipe[1], F_SETPIPE_SZ, 1 << 20);
  if (input.size() > 60000) throw std::runtime_error("answers too long for runTraced");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    if (chdir(workingDir.c_str()) != 0) _exit(126);
    // From here on the exec stops the child before the program's first instruction; the parent's
    // first waitpid collects that stop.
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  signal(SIGPIPE, SIG_IGN);
  if (write(inPipe[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    throw std::runtime_error("answers not written");
  }
  close(inPipe[1]);

  ProgramEnd end;
  int status = 0;
  waitpid(pid, &status, 0);  // stopped by its exec
  // The first option marks system call stops with 0x80, the second kills the program if this
  // process dies.
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int deliver = 0;
  bool ended = false;
  for (;;) {
    if (std::chrono::steady_clock::now() > deadline) {
      end.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    // Runs to the next entry or exit of a system call, handing over the signal held back at the
    // last stop, or none for 0.
    ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
    deliver = 0;
    if (waitpid(pid, &status, 0) != pid) break;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      ended = true;
      break;
    }
    if (!WIFSTOPPED(status)) continue;
    // SIGTRAP is 5, so a system call stop reads 133. A plain 5 is a signal like any other.
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      deliver = WSTOPSIG(status);  // a signal on its way to the program: let it through
      continue;
    }
    if (atStop(pid)) {
      ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
      break;
    }
  }
  char buffer[65536];
  for (int fd : {outPipe[0], errPipe[0]}) {
    std::string& text = fd == outPipe[0] ? end.out : end.err;
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
  }
  // The loop's waitpid has already reaped a program that ended while traced, so its status is used
  // as it stands. After a detach or a kill it is still to be collected.
  if (ended) {
    if (WIFEXITED(status)) end.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
      end.signal = WTERMSIG(status);
      end.coreDumped = WCOREDUMP(status);
    }
  } else {
    collectStatus(pid, end);
  }
  return end;
}

}  // namespace maplog::test
