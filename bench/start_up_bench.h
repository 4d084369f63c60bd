// The start-up benchmarks' entry for a start in a fresh process.
#pragma once

namespace vrn::bench {

// Given as the only argument, the benchmark program starts the floor and the main window
// once, prints their seconds and ends.
inline constexpr const char* kStartOnceFlag = "--start-once";

// Needs the QApplication; returns the exit code.
int StartOnce();

} // namespace vrn::bench
