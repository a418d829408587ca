#pragma once
// The report descriptors of the emulated keyboard's four USB interfaces, as a keyboard of this
// kind declares them:
//   0: a boot keyboard (modifiers, reserved byte, six keys; LED output);
//   1: four top-level collections with report ids: 1 keyboard (as on interface 0), 2 consumer
//      control (one 16-bit usage), 3 system control (power, sleep, wake), 4 the vendor's event
//      report (3 data bytes of input: the keyboard's acknowledgements and host-action keys);
//   2: a mouse (five buttons, x, y, wheel);
//   3: the vendor's configuration collection without report ids: an 8-byte feature report (the
//      commands and their answers) and 64-byte output and input reports (the data blocks).

#include <cstdint>
#include <vector>

namespace quenlar::emulated {

std::vector<uint8_t> interfaceDescriptor(int interfaceNumber);
std::vector<uint8_t> bootKeyboardDescriptor();

} // namespace quenlar::emulated
