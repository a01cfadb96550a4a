/*
 * Turns the command line of antsim-run into a TRunOptions, or into a message saying what is wrong
 * with it. Arguments are split into names and values, each value is checked alone as it is taken,
 * and the combination is checked once all are read. Output options are looked up in the
 * kRunOutputs table and stored through its member pointers, so parsing, suggestions and the search
 * for colliding files follow one table. The frames of the actions are checked here only for a run
 * from the start-up; with a saved state or a session, CheckActionFrames has to be called once the
 * start is known.
 */
#include "tools/run_options.h"

#include "simulation/nearest_name.h"
#include "simulation/entry_text.h"
#include "simulation/integer_text.h"
#include "tools/run_output.h"
#include "view/metrics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace antsim {

namespace {

TVideoFormat VideoFormatOf(std::string_view path)
{
    // Compares from the back and lowers only the path's letters, so RUN.MP4 matches while the
    // ending passed in must be in lower case. The path must be longer than the ending: the bare
    // name .gif gives None. The cast is needed because std::tolower is undefined for negative char
    // values.
    const auto endsWith = [&](std::string_view ending) {
        return path.size() > ending.size() &&
               std::equal(ending.rbegin(), ending.rend(), path.rbegin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return endsWith(".mp4") ? TVideoFormat::Mp4 : endsWith(".gif") ? TVideoFormat::Gif : TVideoFormat::None;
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

// Null means that the name is no output option; both the parser and TakeOption branch on that.
const TRunOutput* OutputOption(std::string_view name)
{
    for (const TRunOutput& output : kRunOutputs)
        if (output.Option == name)
            return &output;
    return nullptr;
}

} // namespace

bool IsFramePictureName(const std::string& name)
{
    constexpr std::string_view kPrefix = "frame-", kSuffix = ".png";
    // The length is tested first, so prefix and ending cannot overlap in a short name and the
    // subtraction below cannot go under zero.
    if (name.size() < kPrefix.size() + 6 + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix))
        return false;
    const std::string_view digits(name.data() + kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

// Takes the value of option `name` (a known one) into `options`.
TStatus TakeOption(const std::string& name, const std::string& value, TRunOptions& options)
{
    // Shows the option and its value with a space between them, also when they were given as one
    // argument with an equals sign.
    const std::string bad = "bad argument " + Quoted(name + " " + value) + ": ";
    if (name == "--data") {
        if (value.empty())
            return TStatus::Error("option '--data' needs a folder");
        options.DataDir = value;
    } else if (name == "--ticks") {
        const std::optional<int64_t> ticks = ParseInteger<int64_t>(value);
        // Zero is allowed: such a run has one frame number, at which its actions may still apply.
        // The upper bound also keeps the sum in CheckActionFrames from overflowing.
        if (!ticks || *ticks < 0 || *ticks > kMaxFrame)
            return TStatus::Error(bad + "expected a whole number from 0 to " + std::to_string(kMaxFrame) +
                   " (the last frame a run may reach)");
        options.Ticks = *ticks;
        // Ticks has a default, so its value alone cannot tell whether the user gave it;
        // CheckActionFrames words its message by this flag.
        options.TicksGiven = true;
    } else if (name == "--every") {
        const std::optional<int64_t> every = ParseInteger<int64_t>(value);
        if (!every || *every < 1)
            return TStatus::Error(bad + "expected a whole number of 1 or more");
        options.Every = *every;
        // The default interval depends on the output, 1 for pictures and 100 for the series and
        // the chart, so whether a number was given is kept beside it.
        options.EveryGiven = true;
    } else if (name == "--fps") {
        const std::optional<int> fps = ParseInteger<int>(value);
        if (!fps || *fps < 1 || *fps > kMaxVideoFps)
            return TStatus::Error(bad + "expected a whole number from 1 to " + std::to_string(kMaxVideoFps));
        options.Fps = *fps;
    } else if (name == "--seed") {
        // An empty Seed means none was given, which is not the same as a given 0: CheckTogether
        // refuses even --seed 0 beside a saved start.
        options.Seed = ParseSeed(value);
        if (!options.Seed)
            return TStatus::Error(bad + "expected a whole number from 0 to 4294967295");
    } else if (name == "--branch") {
        if (value != "1" && value != "2")
            return TStatus::Error(bad + "expected 1 or 2, the future of a forked session to replay");
        // The test above leaves only "1" and "2", so the character's distance from '0' is the
        // number itself.
        options.Branch = value[0] - '0';
    } else if (name == "--at") {
        TResult<TAction> action = ParseAction(value);
        if (!action)
            return TStatus::Error(bad + action.Message());
        // The text as typed goes along with the action, because its frame may only be found to lie
        // outside the run later, and the message then quotes it.
        options.Actions.push_back({std::move(*action), "--at " + value});
    } else if (name == "--until") {
        TResult<TStopCondition> until = ParseStopCondition(value);
        if (!until)
            return TStatus::Error(bad + until.Message());
        options.Until = std::move(*until);
    } else {
        // What is left is an output, --session or --load-state, since ParseRunArguments lets no
        // unknown name through. The last choice below is therefore made without a test: a name
        // added to kValued without a branch of its own here would have its value stored as
        // LoadStateFile.
        if (value.empty())
            return TStatus::Error("option " + Quoted(name) + " needs a " + (name == "--frames" ? "folder" : "file name"));
        const TRunOutput* output = OutputOption(name);
        (output ? options.*(output->File) : name == "--session" ? options.SessionFile : options.LoadStateFile) = value;
    }
    return TStatus::Ok();
}

// What the options given (`seen`) must or must not go with.
TStatus CheckTogether(TRunOptions& options, const std::vector<std::string>& seen)
{
    // Asks for the names given rather than for values, since an option left at its default looks
    // the same as one given that value.
    const auto given = [&](std::string_view name) { return std::find(seen.begin(), seen.end(), name) != seen.end(); };
    if (given("--session") && given("--load-state"))
        return TStatus::Error("options '--session' and '--load-state' cannot be combined: a session names its own start");
    if (options.Seed && (given("--load-state") || given("--session")))
        return TStatus::Error("option '--seed' cannot go with '--load-state' or '--session': they name their own start");
    if (given("--branch") && !given("--session"))
        return TStatus::Error("option '--branch' needs '--session'");
    if (given("--every") && !given("--frames") && !given("--video") && !given("--series") && !given("--chart"))
        return TStatus::Error("option '--every' needs '--frames', '--video', '--series' or '--chart'");
    if (given("--fps") && !given("--video"))
        return TStatus::Error("option '--fps' needs '--video'");
    if (given("--video")) {
        // The format is settled here from the file's ending, which is why this check takes the
        // options as non-const. Without --video it keeps its default.
        options.VideoFormat = VideoFormatOf(options.VideoFile);
        if (options.VideoFormat == TVideoFormat::None)
            return TStatus::Error("bad argument " + Quoted("--video " + options.VideoFile) + ": the file name must end in .mp4 or .gif");
    }
    // An input that was not given is passed with an empty path, which CheckOutputsApart skips. The
    // words beside each path are how its messages name that input.
    if (TStatus status = CheckOutputsApart(options, {{"option '--load-state'", options.LoadStateFile},
                                                     {"option '--session'", options.SessionFile}});
        !status)
        return status;
    // Without a saved state or a session the run starts at frame 0 and its frames are known now;
    // otherwise they are checked once the start is read (CheckActionFrames).
    if (options.LoadStateFile.empty() && options.SessionFile.empty())
        return CheckActionFrames(options, 0);
    return TStatus::Ok();
}

} // namespace

// Reads the arguments from left to right and returns the first error it meets, so a bad value is
// reported before any conflict between options. On success the actions are in the order of their
// frames.
TResult<TRunOptions> ParseRunArguments(const std::vector<std::string>& args)
{
    TRunOptions options;
    const auto fail = [](std::string message) { return TStatus::Error(std::move(message)); };
    // Asking for help wins over everything else on the line.
    if (std::find_if(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; }) !=
        args.end()) {
        // This holds even where the word stands as another option's value, as in --data -h.
        // Nothing else has been read by then, so the other options keep their defaults.
        options.Help = true;
        return options;
    }
    // The options with a value besides the outputs.
    static constexpr std::array<std::string_view, 10> kValued{
        "--data", "--ticks", "--seed", "--at", "--load-state", "--session", "--branch", "--every", "--fps", "--until"};
    // The option names met so far, used to find doubles and then, in CheckTogether, to see what
    // was given. Neither --stats nor --at is entered.
    std::vector<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes no value, so it is dealt with before a value is looked for. Giving it twice does
        // no harm.
        if (arg == "--stats") {
            options.Stats = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        // Only the first equals sign splits: --until=deliveries=5 gives the name --until and the
        // value deliveries=5. An argument ending in the sign, as --data=, has an empty value, not
        // a missing one, and does not take the next argument.
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        // The name is checked before its value is fetched, so a mistyped option at the end of the
        // line is reported as unknown and not as lacking a value.
        if (!OutputOption(name) && std::find(kValued.begin(), kValued.end(), name) == kValued.end()) {
            std::vector<std::string_view> known(kValued.begin(), kValued.end());
            known.insert(known.end(), {"--stats", "--help"});
            for (const TRunOutput& output : kRunOutputs)
                known.push_back(output.Option);
            // A word without a leading dash gets no suggestion, as it is more likely a stray value
            // than a misspelt option. A lone dash counts as an unexpected argument.
            return fail((arg.rfind("-", 0) == 0 && arg.size() > 1 ? "unknown option " : "unexpected argument ") +
                        Quoted(arg) + (arg.rfind("-", 0) == 0 ? DidYouMean(name, known) : std::string()));
        }
        if (!value) {
            if (i + 1 >= args.size())
                return fail("option " + Quoted(name) + " needs a value");
            // The next argument is taken whatever it looks like: in --ticks --stats the second
            // word becomes the value and is refused as a number. Moving i on keeps it from being
            // read again as an option.
            value = args[++i];
        }
        // Each --at adds one more action, so it may be repeated; a second value for another option
        // would silently replace the first.
        if (name != "--at") {
            if (std::find(seen.begin(), seen.end(), name) != seen.end())
                return fail("option " + Quoted(name) + " given more than once");
            seen.push_back(name);
        }
        if (TStatus status = TakeOption(name, *value, options); !status)
            return status;
    }
    // Comes before the sort, so for a run from the start-up the first action typed with a frame
    // outside the run is the one reported.
    if (TStatus status = CheckTogether(options, seen); !status)
        return status;
    // Several actions before the same frame keep their command-line order.
    std::stable_sort(options.Actions.begin(), options.Actions.end(),
                     [](const TRunAction& a, const TRunAction& b) { return a.Action.Frame < b.Action.Frame; });
    return options;
}

// Both ends of the run are allowed. From frame 500 with 100 ticks, actions at 500 to 600 pass,
// while 499 and 601 are refused; one at 600 applies after the last step. CheckTogether calls this
// with 0; for any other start the caller passes the frame that start is at.
TStatus CheckActionFrames(const TRunOptions& options, int64_t firstFrame)
{
    // Both lie within 0 … kMaxFrame (the readers see to that), so the sum cannot overflow.
    const int64_t lastFrame = firstFrame + options.Ticks;
    if (lastFrame > kMaxFrame)
        return TStatus::Error("bad argument " + Quoted("--ticks " + std::to_string(options.Ticks)) + ": from frame " +
               std::to_string(firstFrame) + " the run would go past the last frame a run may reach (" +
               std::to_string(kMaxFrame) + ")");
    for (const TRunAction& action : options.Actions) {
        const int64_t frame = action.Action.Frame;
        if (frame < firstFrame)
            return TStatus::Error("bad argument " + Quoted(action.Source) + ": frame " + std::to_string(frame) +
                   " is before the first frame of the run (the saved state is at frame " +
                   std::to_string(firstFrame) + ")");
        // The message names what set the limit: the session's end when a session is replayed
        // without --ticks, and the number of ticks otherwise.
        if (frame > lastFrame)
            return TStatus::Error("bad argument " + Quoted(action.Source) + ": frame " + std::to_string(frame) +
                   " is past the last frame (" + std::to_string(lastFrame) +
                   (options.TicksGiven || options.SessionFile.empty()
                        ? ", with --ticks " + std::to_string(options.Ticks) + ")"
                        : ", the session's end)"));
    }
    return TStatus::Ok();
}

// Each pair in inputs holds the words a message uses for a file and then its path, where an empty
// path means there is none. An output is held against the inputs, against the outputs after it in
// the table, and against the names that pictures in the frames folder can have. Paths are compared
// by SamePath and not as text, since one file can be written in several ways; the messages
// therefore quote both.
TStatus CheckOutputsApart(const TRunOptions& options,
                          const std::vector<std::pair<std::string, std::string>>& inputs)
{
    namespace fs = std::filesystem;
    for (size_t i = 0; i < std::size(kRunOutputs); ++i) {
        const TRunOutput& output = kRunOutputs[i];
        const std::string& file = options.*(output.File);
        if (file.empty())
            continue;
        const std::string what = "option " + Quoted(output.Option);
        for (const auto& [input, inputFile] : inputs)
            if (!inputFile.empty() && SamePath(file, inputFile))
                return TStatus::Error(what + " names the same file as " + input + " (" + Quoted(file) + ", " + Quoted(inputFile) +
                       "): an output never writes over an input");
        // Two outputs into one file would leave only the last one written.
        for (size_t j = i + 1; j < std::size(kRunOutputs); ++j) {
            // Starting after i looks at each pair of outputs once and never holds an output
            // against itself.
            const std::string& other = options.*(kRunOutputs[j].File);
            if (!other.empty() && SamePath(file, other))
                return TStatus::Error("options " + Quoted(output.Option) + " and " + Quoted(kRunOutputs[j].Option) +
                       " name the same file (" + Quoted(file) + ", " + Quoted(other) + ")");
        }
        const fs::path path(file);
        // Other files may lie in the frames folder, but none with a picture's name, even if this
        // run would not reach that number. With --frames out, the output out/frame-000010.png is
        // refused and out/last.png passes. A path without a folder part lies in the current
        // folder, hence the ".". The frames option is left out because its own path is the folder.
        if (output.How != TOutputHow::Frames && !options.FramesDir.empty() &&
            SamePath(path.has_parent_path() ? path.parent_path().string() : ".", options.FramesDir) &&
            IsFramePictureName(path.filename().string()))
            return TStatus::Error(what + " " + Quoted(file) + " names a picture of the '--frames' folder " +
                   Quoted(options.FramesDir));
    }
    // Nor may a picture of the frames land on an input.
    if (!options.FramesDir.empty())
        for (const auto& [input, inputFile] : inputs) {
            // The loop above compares an input only with the paths given as outputs, and for
            // --frames that is the folder, not the files that will be in it. So an input such as
            // out/frame-000010.png needs this test of its own.
            const fs::path path(inputFile);
            if (!inputFile.empty() && IsFramePictureName(path.filename().string()) &&
                SamePath(path.has_parent_path() ? path.parent_path().string() : ".", options.FramesDir))
                return TStatus::Error(input + " " + Quoted(inputFile) + " names a picture of the '--frames' folder " +
                                      Quoted(options.FramesDir) + ": an output never writes over an input");
        }
    return TStatus::Ok();
}

// The two lists of metrics come from MetricsHelp, so they follow the metrics themselves.
// Everything else is fixed text: the defaults it states, such as 1000 frames and 60 frames a
// second, are not read from TRunOptions and have to be changed here along with the code.
std::string RunUsage()
{
    // The raw text is printed as it stands, so its line breaks and indents are part of the output.
    // The empty string in front makes each + join onto a std::string.
    return std::string() + R"(Usage: antsim-run [OPTION]...
Runs the ant simulation without a window, exactly as the window runs it, and writes what it ends with.

  --data DIR          folder with the pictures (default: the current folder, or the installed
                      pictures, PREFIX/share/antsim, when it has none)
  --ticks N           number of frames to run (default: 1000, or to the end of the session)
  --seed N            start the random source from N, 0 to 4294967295 (default: 0, the window's
                      start-up)
  --load-state FILE   start from a state saved by --save-state or the window (Ctrl+S) instead of
                      the start-up; the pictures must be the ones it was saved over
  --save-state FILE   write the state after the last frame (see --load-state)
  --session FILE      replay a session recorded by the window or by --record: its start, its
                      actions, up to its end frame; --at adds to it (after the session's actions
                      at the same frame). The whole file is checked before the first frame
  --branch 1|2        of a session holding two futures (the window's comparison), replay the
                      first (the default) or the second
  --until NAME<V      end the run at the first frame at which the condition holds (checked at
                      every frame once its actions are applied), or after --ticks frames; NAME
                      is a counter (counted from the run's first frame) or a head count (as it
                      stands) of --series, compared by =, !=, <, <=, > or >= with the number V.
                      --stats and --result then add stop_frame: that frame, empty (null) when
                      the condition never held
  --record FILE       write the actions applied, as a session the window can open
  --at T:ACTION       apply ACTION before the world's frame T (frames count from the start-up,
                      also after --load-state; 0: before the first frame, the last frame: after
                      it); several at the same T apply in command-line order. ACTION is one of
                        stone:X,Y  food:X,Y  nest:X,Y  scare:X,Y  remove:X,Y  track:X,Y
                                      a mouse press with that tool at the point (whole numbers,
                                      on the playfield inside its margins)
                        count:TEXT  craziness:TEXT  speed:TEXT
                                      Enter in that field holding TEXT, which must be one the
                                      field takes. An action the world would refuse, or a point
                                      off the playfield, is a usage error before the run (a
                                      session replays its recorded refusals as they were)
  --dump FILE         the ants at the end as CSV: index,x,y,dx,dy,state,goal,steps,best_heard,
                      rest_ticks,load_ticks,tracked (one row per ant, in stepping order)
  --landmarks FILE    the landmarks at the end as CSV: kind,x,y,radius (kind stone, food or nest),
                      in drawing order
  --spawn-mask FILE   the spawn mask as a plain PGM: 0 on spawn dots, 255 elsewhere
  --frame FILE        the picture of the state at the end (after the actions at the last frame)
                      as PNG
  --frames DIR        the picture of every K-th frame (see --every) as DIR/frame-000000.png …,
                      numbered by the world's frame, each after the actions before that frame;
                      DIR is made when missing
  --video FILE        the same pictures as a video, FILE ending in .mp4 or .gif; needs the
                      program ffmpeg
  --fps F             with --video: frames a second (default: 60)
  --series FILE       the counters as CSV, one row at the run's first frame and one every K
                      frames after it (see --every), each taken after the actions at that
                      frame: frame, then the counters since the start-up and the head counts
                      as they stand: )" + MetricsHelp(TMetricUse::Series, kHelpIndent, 37, kHelpWidth) + R"(
  --chart FILE        the window's chart of the run as PNG: deliveries and news passed per 100
                      frames and the ants carrying food, sampled as for --series
  --every K           with --frames, --video, --series or --chart: every K-th frame from the
                      first (default: 1 for pictures, 100 for the series and the chart)
  --stats             one JSON line on standard output: ticks, frame (the world's frame at the
                      end), ants, seconds and ms_per_tick (the frames alone), landmarks, pickups,
                      deliveries (during this run), seed (the one the run started from)
  --result FILE       what the run measured, as CSV (a header line and one row), the counters
                      from the run's first frame, the head counts at its end: seed, )" +
           MetricsHelp(TMetricUse::Result, kHelpIndent, 84, kHelpWidth,
                       "wall_seconds (the world's start-up and the frames), stop_frame (with --until); then a line '# run ID', "
                       "the run's identity (version, pictures, seed or start, frames, actions, stop condition), which "
                       "antsim-sweep --collect checks. antsim-sweep writes job lists that use it") +
           R"(
  -h, --help          this text

Each output needs a file of its own. Exit status: 0 on success, 1 when start-up fails, a session or
saved state cannot be read or a file cannot be written, 2 for bad arguments (two outputs into one
file among them).
)";
}

} // namespace antsim
