#pragma once

// How the runner moves in Flat, measured from traces of the real program driven by scripted
// stick input: steady speed and heading at full stick, toe slip and ground contact on a straight
// and in a slalom, the times to start, stop and reverse, and rest without drift.

#include <filesystem>
#include <string>
#include <vector>

namespace App
{
struct LocomotionFigure
{
    std::string Name;
    double Value = 0.0;
    double Limit = 0.0;
    bool AtMost = true; // the value may not exceed the limit; otherwise it may not fall below it
    std::string Unit;

    bool Passes() const { return AtMost ? Value <= Limit : Value >= Limit; }
};

// Runs every scenario headless with a_workers worker threads, its scripts and traces in a_folder
// ("straight.trace", ...). Throws Error when a run fails.
std::vector<LocomotionFigure> MeasureLocomotion(const std::filesystem::path& a_folder, int a_workers);

// The trace files MeasureLocomotion writes, by scenario.
std::vector<std::filesystem::path> LocomotionTraces(const std::filesystem::path& a_folder);
} // namespace App
