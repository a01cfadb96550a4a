#include "run_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

struct TMouseTool {
    std::string_view Name;
    int Tool;
};
// The tool selector's items, in its order.
constexpr std::array<TMouseTool, 6> kMouseTools{{
    {"stone", 0}, {"food", 1}, {"nest", 2}, {"scare", 3}, {"remove", 4}, {"track", 5}}};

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

// "T:ACTION" into an action; the message on failure names the argument.
std::optional<TRunAction> ParseAction(const std::string& arg, std::string& error)
{
    const std::string source = "--at " + arg;
    const auto bad = [&](const std::string& why) {
        error = "bad argument " + Quoted(source) + ": " + why;
        return std::nullopt;
    };
    const size_t colon = arg.find(':');
    if (colon == std::string::npos)
        return bad("expected T:ACTION");
    TRunAction action;
    action.Source = source;
    const std::optional<int64_t> frame = ParseInteger<int64_t>(std::string_view(arg).substr(0, colon));
    if (!frame || *frame < 0)
        return bad("the frame " + Quoted(arg.substr(0, colon)) + " is not a whole number of 0 or more");
    action.Before = *frame;

    const std::string rest = arg.substr(colon + 1);
    const size_t nameEnd = rest.find(':');
    if (nameEnd == std::string::npos)
        return bad("expected ACTION:ARGUMENT after the frame");
    const std::string_view name = std::string_view(rest).substr(0, nameEnd);
    const std::string value = rest.substr(nameEnd + 1);

    if (name == "count" || name == "craziness" || name == "speed") {
        action.What = name == "count"       ? TRunAction::Kind::Count
                      : name == "craziness" ? TRunAction::Kind::Craziness
                                            : TRunAction::Kind::Speed;
        action.Text = value; // any text: the field decides whether it takes it
        return action;
    }
    const auto tool = std::find_if(kMouseTools.begin(), kMouseTools.end(),
                                   [&](const TMouseTool& t) { return t.Name == name; });
    if (tool == kMouseTools.end())
        return bad("unknown action " + Quoted(name) +
                   " (stone, food, nest, scare, remove, track, count, craziness, speed)");
    const size_t comma = value.find(',');
    const std::optional<int32_t> x =
        comma == std::string::npos ? std::nullopt : ParseInteger<int32_t>(std::string_view(value).substr(0, comma));
    const std::optional<int32_t> y =
        comma == std::string::npos ? std::nullopt : ParseInteger<int32_t>(std::string_view(value).substr(comma + 1));
    if (!x || !y)
        return bad("expected X,Y as two whole numbers after " + Quoted(std::string(name) + ":"));
    action.What = TRunAction::Kind::Mouse;
    action.Tool = tool->Tool;
    action.X = *x;
    action.Y = *y;
    return action;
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
        static constexpr std::array<std::string_view, 7> kValued{
            "--data", "--ticks", "--at", "--dump", "--landmarks", "--spawn-mask", "--frame"};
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
            std::optional<TRunAction> action = ParseAction(*value, result.Error);
            if (!action)
                return result;
            options.Actions.push_back(std::move(*action));
        } else {
            if (value->empty())
                return fail("option " + Quoted(name) + " needs a file name");
            std::string& file = name == "--dump"        ? options.DumpFile
                                : name == "--landmarks" ? options.LandmarksFile
                                : name == "--spawn-mask" ? options.SpawnMaskFile
                                                         : options.FrameFile;
            file = *value;
        }
    }
    // Two outputs into one file would leave only the last one written, and not whole.
    const std::array<std::pair<std::string_view, const std::string*>, 4> outputs{{
        {"--dump", &options.DumpFile},
        {"--landmarks", &options.LandmarksFile},
        {"--spawn-mask", &options.SpawnMaskFile},
        {"--frame", &options.FrameFile}}};
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t j = i + 1; j < outputs.size(); ++j)
            if (!outputs[i].second->empty() && !outputs[j].second->empty() &&
                SameOutputFile(*outputs[i].second, *outputs[j].second))
                return fail("options " + Quoted(outputs[i].first) + " and " + Quoted(outputs[j].first) +
                            " name the same file (" + Quoted(*outputs[i].second) + ", " +
                            Quoted(*outputs[j].second) + ")");
    for (const TRunAction& action : options.Actions)
        if (action.Before > options.Ticks)
            return fail("bad argument " + Quoted(action.Source) + ": frame " +
                        std::to_string(action.Before) + " is past the last frame (--ticks " +
                        std::to_string(options.Ticks) + ")");
    // Several actions before the same frame keep their command-line order.
    std::stable_sort(options.Actions.begin(), options.Actions.end(),
                     [](const TRunAction& a, const TRunAction& b) { return a.Before < b.Before; });
    result.Options = std::move(options);
    return result;
}

std::string RunUsage()
{
    return R"(Usage: antsim-run [OPTION]...
Runs the ant simulation without a window, exactly as the window runs it, and writes what it ends with.

  --data DIR          folder with the pictures (default: the current folder)
  --ticks N           number of frames to run (default: 1000)
  --at T:ACTION       apply ACTION before frame T (0: before the first frame, N: after the last);
                      several at the same T apply in command-line order. ACTION is one of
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
  --frame FILE        the last composed frame as PNG (with --ticks 0, the start rendered once)
  --stats             one JSON line on standard output: ticks, ants, seconds and ms_per_tick (the
                      frames alone), landmarks, pickups, deliveries, random_seed
  -h, --help          this text

Each output needs a file of its own. Exit status: 0 on success, 1 when start-up fails or a file
cannot be written, 2 for bad arguments (two outputs into one file among them).
)";
}
