#pragma once
// Plots of histories with a million records, each measured in a fresh process: the time from the
// click to the finished picture and the process's peak resident memory (Linux only).

namespace corvane {

// When the command line asks for one measured click (the bench starts itself that way), runs it,
// prints the measurement and returns the exit code; otherwise returns -1.
int RunMeasuredClick(int argc, char** argv);

// Writes the million-record histories, measures a click on each in a fresh process and prints
// the results. False when a plot failed or went over the time or memory goal.
bool MillionRecordPlotsWithinGoals();

}  // namespace corvane
