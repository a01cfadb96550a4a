#include "run_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

template <class Int>
std::optional<Int> ParseInteger(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    Int value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

// Whether two output names lead to one file: the same existing file (through a link, say), or the
// same name in the same folder however the folder is spelt ("x", "./x", "sub/../x").
bool SameOutputFile(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    const fs::path first(a), second(b);
    std::error_code error;
    if (fs::equivalent(first, second, error))
        return true;
    if (first.filename() != second.filename())
        return false;
    const auto folder = [](const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); };
    if (fs::equivalent(folder(first), folder(second), error))
        return true;
    // A folder that is not there yet: compare the spelling, made absolute and tidied.
    const fs::path absoluteFirst = fs::absolute(first, error).lexically_normal();
    const fs::path absoluteSecond = fs::absolute(second, error).lexically_normal();
    return !error && absoluteFirst == absoluteSecond;
}

} // namespace

TRunParse ParseRunArguments(const std::vector<std::string>& args)
{
    TRunParse result;
    TRunOptions options;
    const auto fail = [&](std::string message) {
        result.Error = std::move(message);
        return result;
    };
    // Asking for help wins over everything else on the line.
    if (std::find_if(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; }) !=
        args.end()) {
        options.Help = true;
        result.Options = std::move(options);
        return result;
    }
    std::vector<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--stats") {
            options.Stats = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        static constexpr std::array<std::string_view, 9> kValued{
            "--data", "--ticks", "--at", "--dump", "--landmarks", "--spawn-mask", "--frame",
            "--load-state", "--save-state"};
        if (std::find(kValued.begin(), kValued.end(), name) == kValued.end()) {
            if (arg.rfind("-", 0) == 0 && arg.size() > 1)
                return fail("unknown option " + Quoted(arg));
            return fail("unexpected argument " + Quoted(arg));
        }
        if (!value) {
            if (i + 1 >= args.size())
                return fail("option " + Quoted(name) + " needs a value");
            value = args[++i];
        }
        if (name != "--at") {
            if (std::find(seen.begin(), seen.end(), name) != seen.end())
                return fail("option " + Quoted(name) + " given more than once");
            seen.push_back(name);
        }

        if (name == "--data") {
            if (value->empty())
                return fail("option '--data' needs a folder");
            options.DataDir = *value;
        } else if (name == "--ticks") {
            const std::optional<int64_t> ticks = ParseInteger<int64_t>(*value);
            if (!ticks || *ticks < 0)
                return fail("bad argument " + Quoted("--ticks " + *value) +
                            ": expected a whole number of 0 or more");
            options.Ticks = *ticks;
        } else if (name == "--at") {
            std::string why;
            std::optional<TAction> action = ParseAction(*value, why);
            if (!action)
                return fail("bad argument " + Quoted("--at " + *value) + ": " + why);
            options.Actions.push_back({std::move(*action), "--at " + *value});
        } else {
            if (value->empty())
                return fail("option " + Quoted(name) + " needs a file name");
            std::string& file = name == "--dump"         ? options.DumpFile
                                : name == "--landmarks"  ? options.LandmarksFile
                                : name == "--spawn-mask" ? options.SpawnMaskFile
                                : name == "--load-state" ? options.LoadStateFile
                                : name == "--save-state" ? options.SaveStateFile
                                                         : options.FrameFile;
            file = *value;
        }
    }
    // Two outputs into one file would leave only the last one written, and not whole.
    const std::array<std::pair<std::string_view, const std::string*>, 5> outputs{{
        {"--dump", &options.DumpFile},
        {"--landmarks", &options.LandmarksFile},
        {"--spawn-mask", &options.SpawnMaskFile},
        {"--frame", &options.FrameFile},
        {"--save-state", &options.SaveStateFile}}};
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t j = i + 1; j < outputs.size(); ++j)
            if (!outputs[i].second->empty() && !outputs[j].second->empty() &&
                SameOutputFile(*outputs[i].second, *outputs[j].second))
                return fail("options " + Quoted(outputs[i].first) + " and " + Quoted(outputs[j].first) +
                            " name the same file (" + Quoted(*outputs[i].second) + ", " +
                            Quoted(*outputs[j].second) + ")");
    // Without a saved state the run starts at frame 0 and its frames are known now; from a saved
    // state they are checked once it is read (CheckActionFrames).
    if (options.LoadStateFile.empty())
        if (std::string error = CheckActionFrames(options, 0); !error.empty())
            return fail(error);
    // Several actions before the same frame keep their command-line order.
    std::stable_sort(options.Actions.begin(), options.Actions.end(),
                     [](const TRunAction& a, const TRunAction& b) { return a.Action.Frame < b.Action.Frame; });
    result.Options = std::move(options);
    return result;
}

std::string CheckActionFrames(const TRunOptions& options, int64_t firstFrame)
{
    const int64_t lastFrame = firstFrame + options.Ticks;
    for (const TRunAction& action : options.Actions) {
        const int64_t frame = action.Action.Frame;
        if (frame < firstFrame)
            return "bad argument " + Quoted(action.Source) + ": frame " + std::to_string(frame) +
                   " is before the first frame of the run (the saved state is at frame " +
                   std::to_string(firstFrame) + ")";
        if (frame > lastFrame)
            return "bad argument " + Quoted(action.Source) + ": frame " + std::to_string(frame) +
                   " is past the last frame (" + std::to_string(lastFrame) + ", with --ticks " +
                   std::to_string(options.Ticks) + ")";
    }
    return {};
}

std::string RunUsage()
{
    return R"(Usage: antsim-run [OPTION]...
Runs the ant simulation without a window, exactly as the window runs it, and writes what it ends with.

  --data DIR          folder with the pictures (default: the current folder)
  --ticks N           number of frames to run (default: 1000)
  --load-state FILE   start from a state saved by --save-state or the window (Ctrl+S) instead of
                      the start-up; the pictures must be the ones it was saved over
  --save-state FILE   write the state after the last frame (see --load-state)
  --at T:ACTION       apply ACTION before the world's frame T (frames count from the start-up,
                      also after --load-state; 0: before the first frame, the last frame: after
                      it); several at the same T apply in command-line order. ACTION is one of
                        stone:X,Y  food:X,Y  nest:X,Y  scare:X,Y  remove:X,Y  track:X,Y
                                      a mouse press with that tool at the point (whole numbers)
                        count:TEXT  craziness:TEXT  speed:TEXT
                                      Enter in that field holding TEXT; text the field refuses
                                      changes nothing, as in the window
  --dump FILE         the ants at the end as CSV: index,x,y,dx,dy,state,goal,steps,best_heard,
                      rest_ticks,load_ticks,tracked (one row per ant, in stepping order)
  --landmarks FILE    the landmarks at the end as CSV: kind,x,y,radius (kind stone, food or nest),
                      in drawing order
  --spawn-mask FILE   the spawn mask as a plain PGM: 0 on spawn dots, 255 elsewhere
  --frame FILE        the picture of the state at the end (after the actions at the last frame)
                      as PNG
  --stats             one JSON line on standard output: ticks, frame (the world's frame at the
                      end), ants, seconds and ms_per_tick (the frames alone), landmarks, pickups,
                      deliveries (during this run), random_seed
  -h, --help          this text

Each output needs a file of its own. Exit status: 0 on success, 1 when start-up fails or a file
cannot be written, 2 for bad arguments (two outputs into one file among them).
)";
}
