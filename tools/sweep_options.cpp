/*
 * Turns the words of the antsim-sweep command line into one TSweepOptions, in three passes that
 * stop at the first failure. The words are first split into name and value pairs, then the pairs
 * are applied in the order given, then the finished options are checked against one another. A
 * check that needs two options belongs in the last pass, since either of them may come first on
 * the line. Messages from the value parsers get a prefix quoting the argument on their way up. The
 * help text names the options by hand, so a new option has to be added there as well as to the
 * tables.
 */
#include "tools/sweep_options.h"

#include "raster/file_bytes.h"
#include "simulation/integer_text.h"
#include "simulation/nearest_name.h"
#include "tools/run_metrics.h"
#include "tools/run_options.h"
#include "view/metrics.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace antsim {

namespace {

// The view is copied into a string because operator+ does not join a std::string with a
// std::string_view here.
std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The options that describe runs, refused with --collect, which only reads results.
constexpr std::array<std::string_view, 12> kRunOptions{"--data",    "--ticks",     "--seeds", "--set",
                                                       "--at",      "--variant",   "--jobs",  "--emit-jobs",
                                                       "--force",   "--array-limit", "--resume", "--until"};
// An option is known when it stands here or in kFlags; standing here makes SplitArguments demand a
// value for it. A new entry that is a plain text also needs its own choice in ApplyValueArgument,
// whose last choice stores the text in CollectDir.
constexpr std::array<std::string_view, 15> kValued{
    "--data", "--ticks", "--seeds", "--set", "--at", "--variant", "--out", "--chart", "--metric", "--jobs",
    "--emit-jobs", "--runner", "--collect", "--array-limit", "--until"};
// Options that take no value, so '--force=yes' is refused. Each needs its own branch in
// ApplyArgument: a flag without one would fall through to ApplyValueArgument with an empty value.
constexpr std::array<std::string_view, 3> kFlags{"--force", "--partial", "--resume"};
// The options that may be given more than once.
constexpr std::array<std::string_view, 3> kRepeated{"--set", "--at", "--variant"};
// A variant's actions read from a file (--variant NAME=@FILE): a list of actions, never larger.
constexpr int64_t kMaxVariantFileBytes = 1024 * 1024;

// The table size is deduced, so one helper serves tables of different lengths. Names must match
// whole: '--tick' is not found for '--ticks'.
template <size_t N>
bool Among(const std::array<std::string_view, N>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

/// One option as given: its name and, for an option that takes one, its value.
struct TArgument {
    // Leading dashes included, as in '--set'; the later passes compare against that spelling.
    std::string Name;
    // Empty for a flag, but also for '--out=', so options that need a text test for an empty one
    // when they are applied.
    std::string Value;
};

// The arguments as options with their values: each known, with a value where it needs one, and
// at most once unless it may be repeated.
TResult<std::vector<TArgument>> SplitArguments(const std::vector<std::string>& args)
{
    std::vector<TArgument> split;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        TArgument argument{arg, {}};
        // Kept apart from an empty string: '--out=' has a value, which is empty, while '--out' has
        // none yet and takes the next word.
        std::optional<std::string> value;
        // The first '=' splits, so '--set=speed=1,2' gives the name '--set' and the value
        // 'speed=1,2'. A bare 'speed=1,2' lacks the dashes, stays whole and is reported below as
        // an unexpected argument.
        if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            argument.Name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const bool valued = Among(kValued, argument.Name);
        if (!valued && !Among(kFlags, argument.Name)) {
            // Candidates for the spelling hint. '--help' is added by hand because it is in neither
            // table: ParseSweepArguments looks for it before any splitting.
            std::vector<std::string_view> known(kValued.begin(), kValued.end());
            known.insert(known.end(), kFlags.begin(), kFlags.end());
            known.push_back("--help");
            return TStatus::Error((arg.starts_with("-") && arg.size() > 1 ? "unknown option " : "unexpected argument ") +
                                  Quoted(arg) + (arg.starts_with("-") ? DidYouMean(argument.Name, known) : ""));
        }
        if (!valued && value)
            return TStatus::Error("option " + Quoted(argument.Name) + " takes no value");
        if (valued && !value) {
            if (i + 1 >= args.size())
                return TStatus::Error("option " + Quoted(argument.Name) + " needs a value");
            // The next word is the value whatever it begins with, and advancing i here keeps the
            // loop from reading it again as an option.
            value = args[++i];
        }
        // Compares with the pairs already split off, so '--ticks 5 --ticks=5' is refused even
        // though both agree. The options in kRepeated add to a list instead of replacing a value,
        // which is why they are let through.
        if (!Among(kRepeated, argument.Name))
            for (const TArgument& earlier : split)
                if (earlier.Name == argument.Name)
                    return TStatus::Error("option " + Quoted(argument.Name) + " given more than once");
        argument.Value = value.value_or("");
        split.push_back(std::move(argument));
    }
    return split;
}

// "NAME=@FILE": the variant's actions read from FILE, a list of them over lines.
TResult<TSweepVariant> ReadVariantFile(const std::string& name, const std::string& file)
{
    // This path does not go through ParseSweepVariant, so the name has to be checked here; doing
    // it first reports a bad name without touching the file.
    if (TStatus status = CheckVariantName(name); !status)
        return status;
    if (file.empty())
        return TStatus::Error("no file name after '@'");
    const TResult<std::string> bytes = ReadFileBytes(file, kMaxVariantFileBytes);
    if (!bytes)
        return TStatus::Error("cannot read " + Quoted(file) + ": " + bytes.Message());
    TResult<std::vector<TAction>> actions = ParseActionList(*bytes, true);
    // The quoted file name goes in front of the parser's message, and ApplyGridArgument later puts
    // the whole argument in front of both.
    if (!actions)
        return TStatus::Error(Quoted(file) + " " + actions.Message());
    return TSweepVariant{name, std::move(*actions)};
}

// "NAME=ACTIONS" or "NAME=@FILE" as a new variant of `grid`.
TResult<TSweepVariant> ReadVariant(const std::string& text, const TSweepGrid& grid)
{
    const size_t eq = text.find('=');
    // For 'stone=@acts.txt' eq is 5, so the name is 'stone' and the file name starts at index 7.
    // In 'none=' nothing follows the '=', the comparison with '@' fails and the text goes to
    // ParseSweepVariant, as does a text without '='. The start eq + 1 is at most the length, which
    // compare and substr allow; 'stone=@' yields an empty file name, refused in ReadVariantFile.
    TResult<TSweepVariant> variant = eq != std::string::npos && text.compare(eq + 1, 1, "@") == 0
                                         ? ReadVariantFile(text.substr(0, eq), text.substr(eq + 2))
                                         : ParseSweepVariant(text);
    if (!variant)
        return variant;
    // Since arguments are applied in order, `grid` holds the variants given earlier on the line,
    // and this one joins them after the check, in ApplyGridArgument.
    if (TStatus status = CheckNewVariant(grid, *variant); !status)
        return status;
    return variant;
}

// A swept setting, the seeds, a variant or a scripted action into `options`.
TStatus ApplyGridArgument(const TArgument& argument, const std::string& bad, TSweepOptions& options)
{
    if (argument.Name == "--seeds") {
        TResult<std::vector<uint32_t>> seeds = ParseSeedList(argument.Value);
        if (!seeds)
            return TStatus::Error(bad + seeds.Message());
        // Assigned, not appended: '--seeds' can be given once, and its list replaces the one the
        // grid starts with.
        options.Grid.Seeds = std::move(*seeds);
    } else if (argument.Name == "--set") {
        TResult<TSweepParameter> parameter = ParseSweepParameter(argument.Value);
        if (!parameter)
            return TStatus::Error(bad + parameter.Message());
        // A second '--set' of the same name is an error and not an extension of the first list, so
        // each setting remains a single axis of the grid.
        for (const TSweepParameter& other : options.Grid.Parameters)
            if (other.Name == parameter->Name)
                return TStatus::Error(bad + "the parameter " + Quoted(other.Name) + " is already swept");
        // The order of the parameters matters and is that of the command line: the first one
        // varies slowest in the rows and is the one the chart is drawn against.
        options.Grid.Parameters.push_back(std::move(*parameter));
    } else if (argument.Name == "--variant") {
        TResult<TSweepVariant> variant = ReadVariant(argument.Value, options.Grid);
        if (!variant)
            return TStatus::Error(bad + variant.Message());
        options.Grid.Variants.push_back(std::move(*variant));
    } else {
        // What is left here is '--at', by the dispatch in ApplyArgument. Its frame cannot be
        // compared with the last frame yet, because '--ticks' may still follow; CheckRuns does
        // that.
        TResult<TAction> action = ParseAction(argument.Value);
        if (!action)
            return TStatus::Error(bad + action.Message());
        // The argument's text is stored with the action so that CheckRuns can still quote it once
        // the argument itself is no longer at hand.
        options.Actions.push_back({std::move(*action), "--at " + argument.Value});
    }
    return TStatus::Ok();
}

// A number or a name into `options`.
TStatus ApplyValueArgument(const TArgument& argument, const std::string& bad, TSweepOptions& options)
{
    const std::string& name = argument.Name;
    const std::string& value = argument.Value;
    if (name == "--ticks") {
        const std::optional<int64_t> ticks = ParseInteger<int64_t>(value);
        // Both ends are allowed: 0 gives runs without a frame, kMaxFrame the longest. A text that
        // does not parse as an integer gets the same message as one out of range.
        if (!ticks || *ticks < 0 || *ticks > kMaxFrame)
            return TStatus::Error(bad + "expected a whole number from 0 to " + std::to_string(kMaxFrame) +
                                  " (the last frame a world may reach)");
        options.Ticks = *ticks;
    } else if (name == "--until") {
        TResult<TStopCondition> until = ParseStopCondition(value);
        if (!until)
            return TStatus::Error(bad + until.Message());
        options.Until = std::move(*until);
    } else if (name == "--jobs") {
        const std::optional<unsigned> jobs = ParseInteger<unsigned>(value);
        // 0 is refused although TSweepOptions uses it for one job per core; that default is had by
        // leaving the option out.
        if (!jobs || *jobs == 0 || *jobs > 1024)
            return TStatus::Error(bad + "expected a whole number from 1 to 1024");
        options.Jobs = *jobs;
    } else if (name == "--array-limit") {
        const std::optional<size_t> limit = ParseInteger<size_t>(value);
        if (!limit || *limit == 0 || *limit > kMaxSweepRuns)
            return TStatus::Error(bad + "expected a whole number from 1 to " + std::to_string(kMaxSweepRuns));
        options.ArrayLimit = *limit;
    } else if (name == "--metric") {
        const std::vector<std::string>& columns = MetricColumns();
        // The seed is a column but not a result, so it is refused as a metric along with unknown
        // names.
        if (value == "seed" || std::find(columns.begin(), columns.end(), value) == columns.end()) {
            std::string known;
            // Starts at 1 to leave the first column out of the list; the separator is therefore
            // put before every name but the one at index 1.
            for (size_t c = 1; c < columns.size(); ++c)
                known += (c > 1 ? ", " : "") + columns[c];
            return TStatus::Error(bad + "unknown metric (" + known + ")");
        }
        options.Metric = value;
    } else {
        // The remaining options are paths. An empty one has to be refused here, because an empty
        // string in TSweepOptions means that the option was not given, and CheckCombination relies
        // on that.
        if (value.empty())
            return TStatus::Error("option " + Quoted(name) + " needs a " +
                                  (name == "--data" || name == "--collect" ? "folder" : "file name"));
        // Picks the field to fill by name. '--collect' has no test of its own and is simply what
        // remains, so a new path option must be inserted before it.
        std::string& text = name == "--data"        ? options.DataDir
                            : name == "--out"       ? options.OutFile
                            : name == "--chart"     ? options.ChartFile
                            : name == "--emit-jobs" ? options.EmitJobsFile
                            : name == "--runner"    ? options.RunnerPath
                                                    : options.CollectDir;
        text = value;
    }
    return TStatus::Ok();
}

// Sends one pair to the code that understands it. Flags are set directly; the others get a ready
// prefix such as "bad argument '--ticks x': " so that their messages name the argument as it was
// given, in the form with a space even when it was typed with '='.
TStatus ApplyArgument(const TArgument& argument, TSweepOptions& options)
{
    if (argument.Name == "--force")
        options.Force = true;
    else if (argument.Name == "--partial")
        options.Partial = true;
    else if (argument.Name == "--resume")
        options.Resume = true;
    else if (argument.Name == "--seeds" || argument.Name == "--set" || argument.Name == "--at" ||
             argument.Name == "--variant")
        return ApplyGridArgument(argument, "bad argument " + Quoted(argument.Name + " " + argument.Value) + ": ",
                                 options);
    else
        return ApplyValueArgument(argument, "bad argument " + Quoted(argument.Name + " " + argument.Value) + ": ",
                                  options);
    return TStatus::Ok();
}

// The runs a sweep describes: actions within its frames, and a grid of a sensible size.
TStatus CheckRuns(const TSweepOptions& options)
{
    // An action at the last frame itself passes: with '--ticks 100' frame 100 is accepted and
    // frame 101 refused. This must run after all arguments are applied, since Ticks may be set
    // after the actions.
    for (const TRunAction& action : options.Actions)
        if (action.Action.Frame > options.Ticks)
            return TStatus::Error("bad argument " + Quoted(action.Source) + ": frame " +
                                  std::to_string(action.Action.Frame) + " is past the last frame (" +
                                  std::to_string(options.Ticks) + ", with --ticks " + std::to_string(options.Ticks) +
                                  ")");
    // Variants keep no source text for their actions, so the message rebuilds the action with
    // FormatAction and shortens the argument to the variant's name.
    for (const TSweepVariant& variant : options.Grid.Variants)
        for (const TAction& action : variant.Actions)
            if (action.Frame > options.Ticks)
                return TStatus::Error("bad argument '--variant " + variant.Name + "=…': the action '" +
                                      FormatAction(action) + "' is past the last frame (" +
                                      std::to_string(options.Ticks) + ", with --ticks " +
                                      std::to_string(options.Ticks) + ")");
    // Without variants each grid point still runs once per seed, hence the factor of at least 1.
    // With 20 seeds, two variants make 40 runs and none make 20.
    size_t runs = options.Grid.Seeds.size() * std::max<size_t>(options.Grid.Variants.size(), 1);
    if (runs > kMaxSweepRuns)
        return TStatus::Error("the grid has more than " + std::to_string(kMaxSweepRuns) + " runs");
    for (const TSweepParameter& parameter : options.Grid.Parameters) {
        // Dividing the limit instead of multiplying the runs keeps the product from overflowing
        // before it is tested. Were the limit 100, 40 runs times 3 values would be refused because
        // 100 / 3 is 33, while 2 values pass with 100 / 2 = 50 and give 80. The division requires
        // that every parameter holds at least one value.
        if (runs > kMaxSweepRuns / parameter.Values.size())
            return TStatus::Error("the grid has more than " + std::to_string(kMaxSweepRuns) + " runs");
        runs *= parameter.Values.size();
    }
    return TStatus::Ok();
}

// Whether the options given fit together: what a collection, a job list and a sweep each take.
TStatus CheckCombination(const TSweepOptions& options, const std::vector<TArgument>& arguments)
{
    // Looks at the arguments and not at the options, because a value equal to its default, such as
    // '--ticks 1000', would not show there that it was given.
    const auto given = [&](std::string_view option) {
        return std::any_of(arguments.begin(), arguments.end(), [&](const TArgument& a) { return a.Name == option; });
    };
    // A collection skips CheckRuns, as it describes no runs of its own. '--emit-jobs' is among the
    // options refused here, so past this point the two modes cannot both be on.
    if (!options.CollectDir.empty()) {
        for (const std::string_view option : kRunOptions)
            if (given(option))
                return TStatus::Error("option " + Quoted(option) +
                                      " cannot go with '--collect': the runs are already done");
    } else if (TStatus status = CheckRuns(options); !status) {
        return status;
    }
    if (!options.EmitJobsFile.empty()) {
        for (const std::string_view option : {"--out", "--chart", "--metric", "--jobs", "--resume"})
            if (given(option))
                return TStatus::Error("option " + Quoted(option) +
                                      " cannot go with '--emit-jobs': the runs happen later; collect their results "
                                      "with '--collect'");
    } else {
        for (const std::string_view option : {"--runner", "--force", "--array-limit"})
            if (given(option))
                return TStatus::Error("option " + Quoted(option) + " only goes with '--emit-jobs'");
        // Reached by local sweeps and collections alike; both write the CSV, so neither can do
        // without its name.
        if (options.OutFile.empty())
            return TStatus::Error("option '--out FILE' is needed (or '--emit-jobs FILE')");
    }
    if (options.Partial && options.CollectDir.empty())
        return TStatus::Error("option '--partial' only goes with '--collect'");
    if (given("--metric") && options.ChartFile.empty())
        return TStatus::Error("option '--metric' only goes with '--chart'");
    // A collection is exempt because '--set' and '--variant' are refused with it, so the axes
    // cannot be known from the command line. With '--emit-jobs' a chart has already been refused
    // above.
    if (!options.ChartFile.empty() && options.CollectDir.empty() && options.Grid.Parameters.empty() &&
        options.Grid.Variants.empty())
        return TStatus::Error("option '--chart' needs at least one '--set' or '--variant': the chart shows a metric "
                              "against a swept setting, or by variant");
    return TStatus::Ok();
}

} // namespace

// Runs the passes in order and returns either complete options or the first failure. When Help is
// set the other fields hold their defaults and nothing has been checked, so a caller must look at
// Help before using them.
TResult<TSweepOptions> ParseSweepArguments(const std::vector<std::string>& args)
{
    TSweepOptions options;
    // Searched before anything else, so help is shown even when other arguments are wrong. The
    // search does not tell options from values: a '--help' standing where a value is expected also
    // counts.
    if (std::find_if(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; }) !=
        args.end()) {
        options.Help = true;
        return options;
    }
    const TResult<std::vector<TArgument>> arguments = SplitArguments(args);
    if (!arguments)
        return arguments.Status();
    for (const TArgument& argument : *arguments)
        if (TStatus status = ApplyArgument(argument, options); !status)
            return status;
    // Needs both forms: the options for their values, the split arguments to know which options
    // were really given.
    if (TStatus status = CheckCombination(options, *arguments); !status)
        return status;
    if (options.Metric.empty())
        options.Metric = kDefaultMetric;
    // Has to be stable, so that actions at the same frame keep their command-line order: frames 5,
    // 2, 5 given as A, B, C end up as B, A, C. The error checks above do not depend on the order.
    std::stable_sort(options.Actions.begin(), options.Actions.end(),
                     [](const TRunAction& a, const TRunAction& b) { return a.Action.Frame < b.Action.Frame; });
    return options;
}

std::string SweepUsage()
{
    // The raw text is interrupted once, in the paragraph on '--out', where MetricsHelp supplies
    // the names of the result columns. The line it continues is 59 characters long at that point,
    // the number passed to it, so rewording or re-indenting that line means counting again.
    return std::string() + R"(Usage: antsim-sweep [OPTION]... --out FILE.csv
       antsim-sweep [OPTION]... --emit-jobs FILE
       antsim-sweep --collect DIR [--partial] --out FILE.csv [--chart FILE.png [--metric NAME]]
Runs the ant simulation without a window over a grid of settings and seeds, each run started up
alike, set through the parameter fields before its first frame and given the same scripted actions,
and writes one CSV row per run. Rows are the same whatever the number of jobs (the wall time aside).

  --data DIR          folder with the pictures (default: the current folder, or the installed
                      pictures, PREFIX/share/antsim, when it has none)
  --ticks N           frames per run, at most 1000000000000 (default: 1000)
  --seeds LIST        the seeds: N, A-B, or several comma-separated, e.g. 0-9 or 0-4,10 (default: 0)
  --set NAME=V1,...   sweep a setting over the values: NAME is count, craziness or speed; each
                      value is entered in that field before frame 0 (in the order of the --set
                      options) and must be one the field takes. Repeat for each setting to sweep
  --at T:ACTION       an action every run applies before its frame T, after the settings, as in
                      antsim-run (see antsim-run --help)
  --until NAME<V      end each run at the first frame at which the condition holds, or after
                      --ticks frames, as antsim-run --until (see antsim-run --help); the rows
                      then end in stop_frame, the frame it held at (empty when it never did).
                      Part of the experiment, as --ticks is, for --resume and --collect
  --variant NAME=ACTIONS
                      one more axis of the grid: every grid point and seed is run once for each
                      variant, which applies its ACTIONS after the --at ones (T:ACTION as for
                      --at, separated by spaces; empty for the run without an intervention).
                      NAME=@FILE reads them from FILE, one or more a line, '#' starting a
                      comment. NAME: up to 32 letters, digits, '_' or '-', each name once.
                      Repeat for each variant
  --out FILE          the results as CSV, one row per run in grid order (the first --set varies
                      slowest, then the variant, the seed fastest): the swept settings, the
                      variant (with --variant), then seed, )" +
           MetricsHelp(TMetricUse::Result, kHelpIndent, 59, kHelpWidth, "wall_seconds (and stop_frame with --until)") + R"(
  --chart FILE        a PNG chart of the metric against the first swept setting: the mean over
                      the seeds with the band from their minimum to their maximum, one line for
                      each value of the other swept settings and each variant (a colour each);
                      with variants and no swept setting, the variants side by side
  --metric NAME       the chart's metric, a result column (default: deliveries)
  --jobs N            runs at once, each on its own thread (default: one per core)
  --resume            go on with the sweep whose journal lies beside --out (FILE.journal,
                      which a sweep keeps until its CSV is written): its finished runs are
                      taken, only the others run. A journal of another experiment (other
                      settings, seeds, variants, actions, frames, pictures or program) is
                      refused
  --emit-jobs FILE    run nothing: make FILE's folder (the job folder) when missing and write
                      FILE, one antsim-run command line per run for GNU parallel
                      ('parallel < FILE'), each writing its result into the job folder; a Slurm
                      job-array script beside FILE (same name, ending .slurm); the manifest of
                      the sweep (sweep-manifest.txt) and the list of runs (sweep-runs.csv). The
                      pictures are checked first. A folder holding another sweep's jobs or
                      results is refused
  --force             with --emit-jobs: remove first the files another sweep wrote there (its
                      manifest, run list, job list, script and results, each told by its
                      bytes); never another file, and none where this sweep writes
  --array-limit K     with --emit-jobs: the Slurm script asks for at most K array tasks, task i
                      running the lines i, i+K, i+2K, ... (default: 1000)
  --runner PATH       the antsim-run the job lines call (default: the one beside antsim-sweep)
  --collect DIR       run nothing: merge the results in job folder DIR into --out and --chart;
                      each must be of the run the manifest names. Every run without a usable
                      result (missing, failed or of another run) is named, its job line written
                      into DIR/sweep-rerun.txt to run again, and nothing else written
  --partial           with --collect: write the rows there are; the other runs' rows have
                      empty cells in every column after the seed
  -h, --help          this text

A stone on the trail at frame 2000, or not, over 20 seeds:
  antsim-sweep --seeds 0-19 --ticks 4000 --at 0:food:340,300 --at 0:nest:420,300 \
      --variant none= --variant stone=2000:stone:380,300 --out stone.csv --chart stone.png

On a terminal a progress bar shows the runs done and the time left. Each run's row goes into the
journal beside the CSV (FILE.journal) the moment the run ends, so that a sweep killed on the way
loses only the runs under way; '--resume' goes on from it. Ctrl+C stops the runs and writes the
rows already finished.

Exit status: 0 on success, 1 when start-up fails, results to collect are missing (without
--partial) or writing fails after the runs, 2 for bad arguments (an output that cannot be written among them), 130 when
stopped by Ctrl+C.
)";
}

} // namespace antsim
