#pragma once
// The command line of antsim-run: what to run, what to do between frames and what to write.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// One scripted input, applied between frames the way the window applies a mouse press or an
/// Enter in a parameter field.
struct TRunAction {
    enum class Kind { Mouse, Count, Craziness, Speed };

    int64_t Before = 0;  // applied before this frame (0: before the first; the frame count: after the last)
    Kind What = Kind::Mouse;
    int Tool = 0;        // Mouse: the tool index of the selector
    int32_t X = 0;       // Mouse: the press point
    int32_t Y = 0;
    std::string Text;    // Count, Craziness, Speed: the field's text, as typed
    std::string Source;  // the argument it came from, for messages
};

struct TRunOptions {
    std::string DataDir = ".";
    int64_t Ticks = 1000;
    /// In the order they must be applied: by frame, then in command-line order.
    std::vector<TRunAction> Actions;
    std::string DumpFile;
    std::string LandmarksFile;
    std::string SpawnMaskFile;
    std::string FrameFile;
    bool Stats = false;
    bool Help = false;
};

/// The outcome of reading the command line: options, or a message naming the bad argument.
struct TRunParse {
    std::optional<TRunOptions> Options;
    std::string Error;
};

/// Reads the arguments after the program name. "--name value" and "--name=value" both work.
TRunParse ParseRunArguments(const std::vector<std::string>& args);

/// The usage text, ending in a newline.
std::string RunUsage();
