#pragma once

// A script drives a run from a file: one command a line after the frame at which it takes effect.
//
//     0    box 0 0.45 12  4 0.9 0.5  15   # centre, size, optional yaw
//     10   stick 0 1
//     150  key space down
//
// The whole file is parsed and checked before the first frame, so a run never stops halfway on a
// typing mistake. What a command does belongs to the layer that registers its handler.

#include "engine/core/math.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace App
{
// A solid obstacle box.
struct BoxCommand
{
    Engine::Vec3 Centre{0.0f}; // metres
    Engine::Vec3 Size{1.0f};   // metres, each above zero
    float Yaw = 0.0f;          // degrees about y
};

// The movement stick, held until the next one. x right, y forward.
struct StickCommand
{
    Engine::Vec2 Value{0.0f}; // each axis in -1..1
};

// One of: space, left-shift, left-ctrl, left-alt, escape, a to z, 0 to 9.
struct KeyCommand
{
    std::string Key;
    bool Down = true;
};

enum class TouchPhase
{
    Down,
    Move,
    Up,
};

struct TouchCommand
{
    Engine::Vec2 Position{0.0f}; // 0..1 of the screen, from the top left
    TouchPhase Phase = TouchPhase::Down;
};

// A visible button, found by its object's name.
struct TapCommand
{
    std::string Object;
};

struct ScreenshotCommand
{
    std::filesystem::path File; // ends in .png
};

using ScriptArguments = std::variant<BoxCommand, StickCommand, KeyCommand, TouchCommand, TapCommand, ScreenshotCommand>;

// The word that names the command in a script: "box", "stick", ...
std::string_view CommandName(const ScriptArguments& a_arguments);

struct ScriptCommand
{
    std::int64_t Frame = 0; // runs just before this frame; frames count from 1, and 0 sets up before the first
    int Line = 0;           // 1-based line of the file, for messages
    ScriptArguments Arguments;
};

struct Script
{
    std::string File;                    // as given, for messages
    std::vector<ScriptCommand> Commands; // in file order, so frames never decrease
};

// Throws Error "FILE:LINE: reason" at the first line that is not a well-formed command.
Script ParseScript(std::string_view a_text, std::string a_file);
// Reads and parses a file; a file that cannot be read is an Error too.
Script LoadScript(const std::filesystem::path& a_file);
} // namespace App
