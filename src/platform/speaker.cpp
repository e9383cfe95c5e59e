#include "platform/speaker.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

namespace maplog {

void PcSpeaker::tone(int hertz, int ticks) {
  if (hertz <= 0 || ticks <= 0) return;
  // KDMKTONE takes the length in milliseconds (high half) and the timer divisor
  // of the 1193180 Hz clock (low half). Anything but a virtual console refuses
  // the call, which is fine: the bell byte has been written already.
  const unsigned milliseconds = static_cast<unsigned>(ticks * 1000 / 18.2);
  const unsigned divisor = 1193180U / static_cast<unsigned>(hertz);
  const unsigned long argument = (static_cast<unsigned long>(milliseconds & 0xFFFFU) << 16) | (divisor & 0xFFFFU);
  (void)ioctl(fd_, KDMKTONE, argument);
}

}  // namespace maplog
