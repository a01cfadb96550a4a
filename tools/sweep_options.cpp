#include "tools/sweep_options.h"

#include "simulation/integer_text.h"
#include "tools/run_metrics.h"
#include "tools/run_options.h"
#include "view/metrics.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace antsim {

namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The options that describe runs, refused with --collect, which only reads results.
constexpr std::array<std::string_view, 7> kRunOptions{
    "--data", "--ticks", "--seeds", "--set", "--at", "--jobs", "--emit-jobs"};

} // namespace

TSweepParse ParseSweepArguments(const std::vector<std::string>& args)
{
    TSweepParse result;
    TSweepOptions options;
    const auto fail = [&](std::string message) {
        result.Error = std::move(message);
        return result;
    };
    if (std::find_if(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; }) !=
        args.end()) {
        options.Help = true;
        result.Options = std::move(options);
        return result;
    }
    std::vector<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::optional<std::string> value;
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        static constexpr std::array<std::string_view, 12> kValued{
            "--data", "--ticks", "--seeds", "--set", "--at", "--out", "--chart", "--metric", "--jobs",
            "--emit-jobs", "--runner", "--collect"};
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
        if (name != "--at" && name != "--set") {
            if (std::find(seen.begin(), seen.end(), name) != seen.end())
                return fail("option " + Quoted(name) + " given more than once");
        }
        seen.push_back(name);
        const std::string bad = "bad argument " + Quoted(name + " " + *value) + ": ";

        if (name == "--ticks") {
            const std::optional<int64_t> ticks = ParseInteger<int64_t>(*value);
            if (!ticks || *ticks < 0)
                return fail(bad + "expected a whole number of 0 or more");
            options.Ticks = *ticks;
        } else if (name == "--seeds") {
            std::string why;
            std::optional<std::vector<uint32_t>> seeds = ParseSeedList(*value, why);
            if (!seeds)
                return fail(bad + why);
            options.Grid.Seeds = std::move(*seeds);
        } else if (name == "--set") {
            std::string why;
            std::optional<TSweepParameter> parameter = ParseSweepParameter(*value, why);
            if (!parameter)
                return fail(bad + why);
            for (const TSweepParameter& other : options.Grid.Parameters)
                if (other.Name == parameter->Name)
                    return fail(bad + "the parameter " + Quoted(other.Name) + " is already swept");
            options.Grid.Parameters.push_back(std::move(*parameter));
        } else if (name == "--at") {
            TResult<TAction> action = ParseAction(*value);
            if (!action)
                return fail(bad + action.Message());
            options.Actions.push_back({std::move(*action), "--at " + *value});
        } else if (name == "--jobs") {
            const std::optional<unsigned> jobs = ParseInteger<unsigned>(*value);
            if (!jobs || *jobs == 0 || *jobs > 1024)
                return fail(bad + "expected a whole number from 1 to 1024");
            options.Jobs = *jobs;
        } else if (name == "--metric") {
            const std::vector<std::string>& columns = MetricColumns();
            if (*value == "seed" || std::find(columns.begin(), columns.end(), *value) == columns.end()) {
                std::string known;
                for (size_t c = 1; c < columns.size(); ++c)
                    known += (c > 1 ? ", " : "") + columns[c];
                return fail(bad + "unknown metric (" + known + ")");
            }
            options.Metric = *value;
        } else {
            if (value->empty())
                return fail("option " + Quoted(name) + " needs a " +
                            (name == "--data" || name == "--collect" ? "folder" : "file name"));
            std::string& text = name == "--data"        ? options.DataDir
                                : name == "--out"       ? options.OutFile
                                : name == "--chart"     ? options.ChartFile
                                : name == "--emit-jobs" ? options.EmitJobsFile
                                : name == "--runner"    ? options.RunnerPath
                                                        : options.CollectDir;
            text = *value;
        }
    }
    const auto given = [&](std::string_view option) {
        return std::find(seen.begin(), seen.end(), option) != seen.end();
    };

    if (!options.CollectDir.empty()) {
        for (const std::string_view option : kRunOptions)
            if (given(option))
                return fail("option " + Quoted(option) + " cannot go with '--collect': the runs are already done");
    } else {
        for (const TRunAction& action : options.Actions)
            if (action.Action.Frame > options.Ticks)
                return fail("bad argument " + Quoted(action.Source) + ": frame " + std::to_string(action.Action.Frame) +
                            " is past the last frame (" + std::to_string(options.Ticks) + ", with --ticks " +
                            std::to_string(options.Ticks) + ")");
        size_t runs = options.Grid.Seeds.size();
        for (const TSweepParameter& parameter : options.Grid.Parameters) {
            if (runs > kMaxSweepRuns / parameter.Values.size())
                return fail("the grid has more than " + std::to_string(kMaxSweepRuns) + " runs");
            runs *= parameter.Values.size();
        }
    }
    if (!options.EmitJobsFile.empty()) {
        for (const std::string_view option : {"--out", "--chart", "--metric", "--jobs"})
            if (given(option))
                return fail("option " + Quoted(option) +
                            " cannot go with '--emit-jobs': the runs happen later; collect their results with "
                            "'--collect'");
    } else {
        if (given("--runner"))
            return fail("option '--runner' only goes with '--emit-jobs'");
        if (options.OutFile.empty())
            return fail("option '--out FILE' is needed (or '--emit-jobs FILE')");
    }
    if (given("--metric") && options.ChartFile.empty())
        return fail("option '--metric' only goes with '--chart'");
    if (!options.ChartFile.empty() && options.CollectDir.empty() && options.Grid.Parameters.empty())
        return fail("option '--chart' needs at least one '--set': the chart shows a metric against a swept setting");
    if (options.Metric.empty())
        options.Metric = kDefaultMetric;
    std::stable_sort(options.Actions.begin(), options.Actions.end(),
                     [](const TRunAction& a, const TRunAction& b) { return a.Action.Frame < b.Action.Frame; });
    result.Options = std::move(options);
    return result;
}

std::string SweepUsage()
{
    return std::string() + R"(Usage: antsim-sweep [OPTION]... --out FILE.csv
       antsim-sweep [OPTION]... --emit-jobs FILE
       antsim-sweep --collect DIR --out FILE.csv [--chart FILE.png [--metric NAME]]
Runs the ant simulation without a window over a grid of settings and seeds, each run started up
alike, set through the parameter fields before its first frame and given the same scripted actions,
and writes one CSV row per run. Rows are the same whatever the number of jobs (the wall time aside).

  --data DIR          folder with the pictures (default: the current folder, or the installed
                      pictures, PREFIX/share/antsim, when it has none)
  --ticks N           frames per run (default: 1000)
  --seeds LIST        the seeds: N, A-B, or several comma-separated, e.g. 0-9 or 0-4,10 (default: 0)
  --set NAME=V1,...   sweep a setting over the values: NAME is count, craziness or speed; each
                      value is entered in that field before frame 0 (in the order of the --set
                      options) and must be one the field takes. Repeat for each setting to sweep
  --at T:ACTION       an action every run applies before its frame T, after the settings, as in
                      antsim-run (see antsim-run --help)
  --out FILE          the results as CSV, one row per run in grid order (the first --set varies
                      slowest, the seed fastest): the swept settings, then seed, )" +
           MetricsHelp(TMetricUse::Result, kHelpIndent, 81, kHelpWidth, "wall_seconds") + R"(
  --chart FILE        a PNG chart of the metric against the first swept setting: the mean over
                      the seeds with the band from their minimum to their maximum, one line for
                      each value of the other swept settings
  --metric NAME       the chart's metric, a result column (default: deliveries)
  --jobs N            runs at once, each on its own thread (default: one per core)
  --emit-jobs FILE    run nothing: write FILE, one antsim-run command line per run for GNU
                      parallel ('parallel < FILE'), each writing its result into FILE's folder,
                      a Slurm job-array script beside FILE (same name, ending .slurm) and the list
                      of runs (sweep-runs.csv) that --collect reads
  --runner PATH       the antsim-run the job lines call (default: the one beside antsim-sweep)
  --collect DIR       run nothing: merge the results of a job list in DIR into --out and --chart
  -h, --help          this text

On a terminal a progress bar shows the runs done and the time left. Ctrl+C stops the runs and
writes the rows already finished.

Exit status: 0 on success, 1 when start-up fails, results to collect are missing or writing fails
after the runs, 2 for bad arguments (an output that cannot be written among them), 130 when
stopped by Ctrl+C.
)";
}

} // namespace antsim
