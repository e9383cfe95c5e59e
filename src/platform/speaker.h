// The error tone. On a Linux virtual console the PC speaker sounds at the
// given pitch for the given number of 18.2 Hz clock ticks; elsewhere the bell
// byte that the console writes is all there is.
#pragma once

namespace maplog {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void tone(int hertz, int ticks) = 0;
};

// Starts the tone and returns at once; the program never waits for it.
class PcSpeaker : public Speaker {
 public:
  explicit PcSpeaker(int terminalFd) : fd_(terminalFd) {}
  void tone(int hertz, int ticks) override;

 private:
  int fd_;
};

class SilentSpeaker : public Speaker {
 public:
  void tone(int, int) override {}
};

}  // namespace maplog
