#pragma once
// The start-up's own clock, for the start-up benchmark. With QUENLAR_STARTUP_TIMING set in the
// environment the program writes one line per start-up step to standard output as the step ends,
//   startup STEP NANOSECONDS
// (steady clock, which all processes share), and ends once the window shows what it read from
// the keyboard ("shown"), or, when there is nothing to read, after its first complete paint.
// Without the variable every call is a test of one flag.

namespace quenlar::startup {

// Whether the steps are written; read from the environment on first use.
bool timing();

// The step `name` ended now.
void mark(const char *name);

// The window begins a paint (noted for the first one only).
void paintBegins();

// The window finished a paint. `readStarted`: the keyboard's read was started; `readApplied`:
// its outcome reached the window (this paint shows it).
void painted(bool readStarted, bool readApplied);

} // namespace quenlar::startup
