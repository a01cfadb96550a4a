/*
 * Turns a parameter sweep into text that can be run elsewhere, and turns the result files of those
 * runs back into one table. A run is known by its index in grid order: the index settles its
 * settings, its result file name, its job line, the identity its result must carry and its row in
 * a collection. ManifestText and ParseManifest are two ends of one line format and must change
 * together. CollectResults reads the manifest, rebuilds the grid from it and passes each run
 * through CheckResult. The functions here return their text and leave writing it to the caller.
 */
#include "tools/sweep_table.h"

#include "raster/file_bytes.h"
#include "simulation/integer_text.h"
#include "simulation/shown_text.h"
#include "tools/run_identity.h"
#include "tools/run_output.h"
#include "tools/stop_condition.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace antsim {

namespace {

constexpr const char* kResultColumn = "result";
constexpr const char* kIdentityColumn = "identity";
// A run without a result has empty cells: a column of numbers stays one for pandas and the like.
constexpr const char* kMissingField = "";
// ParseManifest compares the first line with this text exactly, so any change to it makes existing
// job folders unreadable.
constexpr const char* kManifestHeader = "# antsim-sweep job folder: one sweep, its job list and its results";

// Two lowercase digits per byte, which keeps arbitrary bytes on one manifest line.
// ReadManifestItem depends on the lowercase form when it encodes a fingerprint again to check it.
std::string HexText(const std::string& bytes) { return QByteArray::fromStdString(bytes).toHex().toStdString(); }

// The seeds as ParseSeedList reads them, runs of consecutive seeds as ranges.
std::string SeedListText(const std::vector<uint32_t>& seeds)
{
    std::string text;
    // Each pass takes one run of consecutive seeds, from i to j. The seeds 1, 2, 3, 7 become
    // "1-3,7".
    for (size_t i = 0; i < seeds.size();) {
        size_t j = i;
        // At UINT32_MAX the + 1 wraps to 0, so without the last test a following seed 0 would be
        // joined into a range that runs backwards.
        while (j + 1 < seeds.size() && seeds[j + 1] == seeds[j] + 1 && seeds[j] != UINT32_MAX)
            ++j;
        text += (text.empty() ? "" : ",") + std::to_string(seeds[i]) +
                (j > i ? "-" + std::to_string(seeds[j]) : std::string());
        i = j + 1;
    }
    return text;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    // A line break at the end of the text adds no empty last line, and empty text gives no lines
    // at all. Empty lines in between are kept, so positions in the list still match line numbers.
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// A run list or a result is small; anything larger is not one.
constexpr int64_t kMaxListBytes = 256LL * 1024 * 1024;

// `text` is replaced only on success; after a failure it holds what it held before.
TStatus ReadText(const std::filesystem::path& path, std::string& text)
{
    TResult<std::string> bytes = ReadFileBytes(path.string(), kMaxListBytes);
    if (!bytes)
        return TStatus::Error("cannot read '" + path.string() + "': " + bytes.Message());
    text = std::move(*bytes);
    return TStatus::Ok();
}

} // namespace

std::optional<size_t> TSweepTable::Column(const std::string& name) const
{
    // The first match wins if a name occurs twice.
    const auto found = std::find(Columns.begin(), Columns.end(), name);
    if (found == Columns.end())
        return std::nullopt;
    return size_t(found - Columns.begin());
}

TSweepTable SweepTable(const TSweepGrid& grid, const std::vector<std::optional<TRunMetrics>>& results, bool until)
{
    TSweepTable table;
    table.Columns = grid.KeyColumns();
    // Taken before the metric columns are appended, as the count is what separates settings from
    // metrics.
    table.ParameterCount = table.Columns.size();
    const std::vector<std::string> measured = ResultColumnNames(until);
    table.Columns.insert(table.Columns.end(), measured.begin(), measured.end());
    // results[i] belongs to grid.Run(i). Skipped runs leave no gap, so a row's position here is
    // not its run index, unlike in the table of CollectResults.
    for (size_t index = 0; index < results.size(); ++index) {
        if (!results[index])
            continue;
        // The row lines up with the header only while KeyFields and MetricFields give their fields
        // in the number and order of KeyColumns and ResultColumnNames(until).
        std::vector<std::string> row = grid.KeyFields(grid.Run(index));
        const std::vector<std::string> metrics = MetricFields(*results[index]);
        row.insert(row.end(), metrics.begin(), metrics.end());
        table.Rows.push_back(std::move(row));
    }
    return table;
}

std::string TableCsv(const TSweepTable& table)
{
    std::string csv = JoinFields(table.Columns) + "\n";
    for (const std::vector<std::string>& row : table.Rows)
        csv += JoinFields(row) + "\n";
    return csv;
}

std::string ShellQuoted(const std::string& text)
{
    // Empty text counts as not plain: it must come out as '' or the argument would vanish from the
    // command line. Characters outside this list, such as spaces, $ and *, lead to quoting.
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("_./:=,+-@%").find(c) != std::string_view::npos;
    });
    if (plain)
        return text;
    std::string quoted = "'";
    for (const char c : text) {
        // Nothing can be escaped inside single quotes, so a quote closes the string, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string ResultFileName(size_t index, size_t runs)
{
    // The width is that of the largest index, so that names sort in run order: 1000 runs end at
    // 999 and run 7 is run-007.csv, while 1001 runs end at 1000 and it is run-0007.csv. Writing
    // and collecting must therefore pass the same `runs`. The max keeps 0 runs from wrapping
    // around.
    const size_t width = std::to_string(std::max<size_t>(runs, 1) - 1).size();
    std::string number = std::to_string(index);
    number.insert(0, width > number.size() ? width - number.size() : 0, '0');
    return "run-" + number + ".csv";
}

bool IsRunOutputName(const std::string& name)
{
    // run-<digits>.csv, slurm-<digits>_<digits>.out
    const auto numbered = [&](std::string_view prefix, std::string_view suffix, std::string_view allowed) {
        // Names with nothing between prefix and suffix, such as run-.csv, are refused here, which
        // also keeps the length computed below from wrapping.
        if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
            return false;
        const std::string_view middle =
            std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        return std::all_of(middle.begin(), middle.end(), [&](char c) {
            return (c >= '0' && c <= '9') || allowed.find(c) != std::string_view::npos;
        });
    };
    return numbered("run-", ".csv", "") || numbered("slurm-", ".out", "_");
}

std::string ManifestText(const TJobSweep& sweep)
{
    // Each item is a key, one space and the rest of the line. The parser splits at the first space
    // only, so paths may contain spaces, but a value must not contain a line break. ResultDir is
    // left out because CollectResults derives it from where the folder is.
    std::string text = std::string(kManifestHeader) + "\n";
    text += "version " + sweep.Version + "\n";
    text += "pictures " + HexText(sweep.PicturesFingerprint) + "\n";
    text += "runner " + sweep.RunnerPath + "\n";
    text += "data " + sweep.DataDir + "\n";
    text += "ticks " + std::to_string(sweep.Ticks) + "\n";
    text += "seeds " + SeedListText(sweep.Grid.Seeds) + "\n";
    for (const TSweepParameter& parameter : sweep.Grid.Parameters) {
        std::string values;
        for (const std::string& value : parameter.Values)
            values += (values.empty() ? "" : ",") + value;
        // A parameter with the values 1 and 2 is written as its name followed by "=1,2".
        text += "set " + parameter.Name + "=" + values + "\n";
    }
    for (const TAction& action : sweep.Actions)
        text += "at " + FormatAction(action) + "\n";
    if (!sweep.Until.empty())
        text += "until " + sweep.Until + "\n";
    // Variants come after the parameters: on reading, CheckNewVariant is given the grid as filled
    // so far.
    for (const TSweepVariant& variant : sweep.Grid.Variants)
        text += "variant " + FormatSweepVariant(variant) + "\n";
    // Follows from the grid already; ParseManifest uses it to notice a manifest that lost or
    // gained lines.
    text += "runs " + std::to_string(sweep.Grid.RunCount()) + "\n";
    text += "jobs " + sweep.JobFile + "\n";
    text += "slurm " + sweep.SlurmFile + "\n";
    return text;
}

namespace {

// The grid's, the shared run's and the files' items of a manifest line into `sweep`.
TStatus ReadManifestItem(const std::string& key, const std::string& value, TJobSweep& sweep)
{
    if (key == "pictures") {
        const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(value));
        // fromHex skips characters that are not hexadecimal instead of failing, so the bytes are
        // encoded again and compared. This also refuses uppercase digits and an odd number of
        // digits. An empty value passes here and is refused at the end of ParseManifest.
        if (HexText(bytes.toStdString()) != value)
            return TStatus::Error("the pictures' fingerprint is not hexadecimal");
        sweep.PicturesFingerprint = bytes.toStdString();
    } else if (key == "ticks") {
        const std::optional<int64_t> ticks = ParseInteger<int64_t>(value);
        if (!ticks || *ticks < 0 || *ticks > kMaxFrame)
            return TStatus::Error("bad number of frames '" + value + "' (0 to " + std::to_string(kMaxFrame) + ")");
        sweep.Ticks = *ticks;
    } else if (key == "seeds") {
        TResult<std::vector<uint32_t>> seeds = ParseSeedList(value);
        if (!seeds)
            return seeds.Status();
        // A second seeds line would replace the first, whereas the set, at and variant lines add
        // up.
        sweep.Grid.Seeds = std::move(*seeds);
    } else if (key == "set") {
        TResult<TSweepParameter> parameter = ParseSweepParameter(value);
        if (!parameter)
            return parameter.Status();
        sweep.Grid.Parameters.push_back(std::move(*parameter));
    } else if (key == "at") {
        TResult<TAction> action = ParseAction(value);
        if (!action)
            return action.Status();
        sweep.Actions.push_back(std::move(*action));
    } else if (key == "until") {
        // Parsed only to check it. The text itself is kept, because both the job line and the
        // expected identity are built from the text.
        if (TResult<TStopCondition> until = ParseStopCondition(value); !until)
            return until.Status();
        sweep.Until = value;
    } else if (key == "variant") {
        TResult<TSweepVariant> variant = ParseSweepVariant(value);
        if (!variant)
            return variant.Status();
        // Must come before the push_back, so that the variant is compared with the earlier ones
        // and not with itself.
        if (TStatus status = CheckNewVariant(sweep.Grid, *variant); !status)
            return status;
        sweep.Grid.Variants.push_back(std::move(*variant));
    } else {
        // The remaining items are plain text and are taken as they stand. An unknown key is an
        // error, so a manifest with settings this program does not know is not collected as if
        // they were absent.
        std::string* const text = key == "version" ? &sweep.Version
                                  : key == "runner" ? &sweep.RunnerPath
                                  : key == "data"   ? &sweep.DataDir
                                  : key == "jobs"   ? &sweep.JobFile
                                  : key == "slurm"  ? &sweep.SlurmFile
                                                    : nullptr;
        if (!text)
            return TStatus::Error("unknown item '" + key + "'");
        *text = value;
    }
    return TStatus::Ok();
}

} // namespace

TResult<TJobSweep> ParseManifest(const std::string& text)
{
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.empty() || lines[0] != kManifestHeader)
        return TStatus::Error("not a manifest of antsim-sweep (unexpected first line)");
    TJobSweep sweep;
    // Emptied so that the check after the loop notices a manifest without a seeds line, whatever a
    // new grid starts with.
    sweep.Grid.Seeds.clear();
    std::optional<size_t> runs;
    for (size_t i = 1; i < lines.size(); ++i) {
        // Without a space the whole line is the key and the value is empty. An empty line thus has
        // an empty key and is refused as an unknown item.
        const size_t space = lines[i].find(' ');
        const std::string key = lines[i].substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : lines[i].substr(space + 1);
        // Kept apart from the sweep, as it is only compared with the grid at the end. A value that
        // is no number leaves `runs` empty, which fails that comparison.
        if (key == "runs")
            runs = ParseInteger<size_t>(value);
        else if (TStatus status = ReadManifestItem(key, value, sweep); !status)
            return TStatus::Error("line " + std::to_string(i + 1) + ": " + status.Message());
    }
    if (sweep.Grid.Seeds.empty() || sweep.JobFile.empty() || sweep.PicturesFingerprint.empty())
        return TStatus::Error("incomplete (no seeds, job list or pictures' fingerprint)");
    size_t count = sweep.Grid.Seeds.size();
    if (!sweep.Grid.Variants.empty()) {
        // Dividing the limit instead of multiplying the count keeps the product from overflowing.
        // With a limit of 10 and 3 variants, 10 / 3 is 3: 3 seeds pass with 9 runs, 4 seeds are
        // refused as they would make 12.
        if (count > kMaxSweepRuns / sweep.Grid.Variants.size())
            return TStatus::Error("more than " + std::to_string(kMaxSweepRuns) + " runs");
        count *= sweep.Grid.Variants.size();
    }
    for (const TSweepParameter& parameter : sweep.Grid.Parameters) {
        // The same test for each parameter in turn; the division needs a parameter to have at
        // least one value.
        if (count > kMaxSweepRuns / parameter.Values.size())
            return TStatus::Error("more than " + std::to_string(kMaxSweepRuns) + " runs");
        count *= parameter.Values.size();
    }
    // Two seeds and a parameter of three values make 6 runs. If the set line is lost the product
    // is 2, and the manifest is refused instead of giving the wrong settings to the result files.
    if (!runs || *runs != count)
        return TStatus::Error("its number of runs does not match its grid");
    return sweep;
}

std::string ExpectedRunIdentity(const TJobSweep& sweep, size_t index)
{
    // Built from the settings alone: the paths of the runner, the data and the result folder are
    // not passed in, so moving a job folder leaves the expected identities as they were.
    const TSweepRun run = sweep.Grid.Run(index);
    // As the runner reads its job line: the actions in the order they apply.
    const TRunDescription description{sweep.PicturesFingerprint, run.Seed, {}, sweep.Ticks,
                                      sweep.Grid.RunActions(run, sweep.Actions), sweep.Until};
    return RunIdentity(description);
}

std::string JobLines(const TJobSweep& sweep)
{
    std::string lines;
    // Run i must be line i + 1 of the list: the Slurm script picks its work by line number, and
    // the problems of a collection name that line.
    for (size_t index = 0; index < sweep.Grid.RunCount(); ++index)
        lines += JobLine(sweep, index);
    return lines;
}

std::string JobLine(const TJobSweep& sweep, size_t index)
{
    const size_t runs = sweep.Grid.RunCount();
    // ResultDir has to be set by now. ParseManifest leaves it empty, and the --result path would
    // then be relative to wherever the job happens to run.
    const std::filesystem::path resultDir(sweep.ResultDir);
    {
        const TSweepRun run = sweep.Grid.Run(index);
        std::vector<std::string> args{sweep.RunnerPath, "--data", sweep.DataDir,
                                      "--ticks", std::to_string(sweep.Ticks), "--seed", std::to_string(run.Seed)};
        // The runner applies actions at one frame in command-line order: given in the order they
        // apply, the entries come first, then the shared actions, then the variant's.
        for (const TAction& action : sweep.Grid.RunActions(run, sweep.Actions))
            args.insert(args.end(), {"--at", FormatAction(action)});
        if (!sweep.Until.empty())
            args.insert(args.end(), {"--until", sweep.Until});
        args.insert(args.end(), {"--result", (resultDir / ResultFileName(index, runs)).string()});
        std::string line;
        // Every argument is quoted by itself, because the Slurm script passes the whole line to
        // eval.
        for (const std::string& arg : args)
            line += (line.empty() ? "" : " ") + ShellQuoted(arg);
        return line + "\n";
    }
}

std::string RunListCsv(const TJobSweep& sweep)
{
    std::vector<std::string> header = sweep.Grid.KeyColumns();
    // The first metric column is the seed's, which is why the rows below put the seed right after
    // the settings. Header and rows must keep the same order.
    header.insert(header.end(), {MetricColumns().front(), kIdentityColumn, kResultColumn});
    std::string csv = JoinFields(header) + "\n";
    const size_t runs = sweep.Grid.RunCount();
    for (size_t index = 0; index < runs; ++index) {
        const TSweepRun run = sweep.Grid.Run(index);
        std::vector<std::string> row = sweep.Grid.KeyFields(run);
        row.insert(row.end(), {std::to_string(run.Seed), ExpectedRunIdentity(sweep, index),
                               ResultFileName(index, runs)});
        csv += JoinFields(row) + "\n";
    }
    return csv;
}

std::string SlurmPathEscaped(const std::string& path)
{
    std::string escaped;
    for (const char c : path)
        escaped += c == '%' ? std::string("%%") : std::string(1, c);
    return escaped;
}

std::string SlurmScript(const std::string& jobFile, size_t runs, size_t limit, const std::string& logDir)
{
    const size_t tasks = std::clamp<size_t>(runs, 1, std::max<size_t>(limit, 1));
    // Only the folder is escaped: %A and %a must stay single for Slurm to fill in the job and task
    // numbers. The names this gives are among those IsRunOutputName accepts.
    const std::string logs = ShellQuoted(SlurmPathEscaped(logDir) + "/slurm-%A_%a.out");
    return "#!/bin/bash\n"
           "# A Slurm job array over the job list: submit with 'sbatch' on this file. Task i runs the\n"
           "# lines i, i+" + std::to_string(tasks) + ", i+" + std::to_string(2 * tasks) +
           ", ... (counting from 0), one after another.\n"
           "#SBATCH --job-name=antsim-sweep\n"
           "#SBATCH --array=0-" + std::to_string(tasks - 1) + "\n"
           "#SBATCH --ntasks=1\n"
           "#SBATCH --cpus-per-task=1\n"
           "#SBATCH --output=" + logs + "\n"
           "set -uo pipefail\n"
           "jobs=" + ShellQuoted(jobFile) + "\n"
           "lines=" + std::to_string(runs) + "\n"
           "tasks=" + std::to_string(tasks) + "\n"
           "task=${SLURM_ARRAY_TASK_ID:?is not set: submit this script with sbatch}\n"
           "if ! [[ $task =~ ^[0-9]+$ ]] || (( task >= tasks )); then\n"
           "    echo \"antsim-sweep: array task $task is past the job list: its $lines lines are run by the tasks 0 to "
           "$((tasks - 1))\" >&2\n"
           "    exit 1\n"
           "fi\n"
           "failed=0\n"
           "line=$((task + 1))\n"
           "# The job list is read once, its task's lines picked on the way (reading it for each line\n"
           "# would cost the whole list per line).\n"
           "while (( line <= lines )) && IFS= read -r -u 3 command; do\n"
           "    if [[ -z $command ]]; then\n"
           "        echo \"antsim-sweep: $jobs has no line $line\" >&2\n"
           "        failed=1\n"
           "    elif ! eval \"$command\" 3<&-; then\n"
           "        echo \"antsim-sweep: line $line of $jobs failed\" >&2\n"
           "        failed=1\n"
           "    fi\n"
           "    line=$((line + tasks))\n"
           "done 3< <(awk -v first=\"$((task + 1))\" -v step=\"$tasks\" -v last=\"$lines\" \\\n"
           "    'NR > last { exit } NR >= first && (NR - first) % step == 0 { print }' \"$jobs\")\n"
           "if (( line <= lines )); then\n"
           "    echo \"antsim-sweep: $jobs has no line $line\" >&2\n"
           "    failed=1\n"
           "fi\n"
           "exit $failed\n";
}

namespace {

// The problem with the result of run `index`, empty when it is usable; `metrics` gets its fields.
std::string CheckResult(const std::filesystem::path& folder, const TJobSweep& sweep, size_t index,
                        std::vector<std::string>& metrics)
{
    const std::string file = ResultFileName(index, sweep.Grid.RunCount());
    const std::filesystem::path path = folder / file;
    std::error_code failed;
    // With the error code given, exists does not throw; a path that cannot be looked up counts as
    // missing.
    if (!std::filesystem::exists(path, failed))
        return "missing: no '" + file + "'";
    std::string text;
    if (TStatus status = ReadText(path, text); !status)
        return "failed: " + status.Message();
    const auto [csv, identity] = SplitResultIdentity(text);
    TResult<std::vector<std::string>> fields = ParseResultCsv(csv);
    if (!fields)
        return "failed: '" + file + "' is " + fields.Message();
    // Tested before the comparison below, so that a result without any identity gets a message of
    // its own.
    if (identity.empty())
        return "foreign: '" + file + "' does not say which run it is of (written by another program?)";
    if (identity != ExpectedRunIdentity(sweep, index))
        return "foreign: '" + file + "' is the result of another run (" + ShownText(identity, 64) + ", not " +
               ExpectedRunIdentity(sweep, index) + "): other settings, seed, frames, actions, pictures or program";
    // The identity covers the seed; the row carries it too, and must carry this run's.
    if (const std::string seed = std::to_string(sweep.Grid.Run(index).Seed); fields->front() != seed)
        return "foreign: '" + file + "' holds the row of seed " + ShownText(fields->front(), 32) + ", not " + seed +
               " (a row copied from another run's result?)";
    // The identity covers the stop condition, so only a row made by hand lacks or adds its column.
    if (fields->size() != ResultColumnNames(!sweep.Until.empty()).size())
        return "failed: '" + file + "' is " + (sweep.Until.empty() ? "a result with" : "a result without") +
               " a stop_frame column";
    // Set only after every check has passed, so on a problem the caller's vector is untouched.
    metrics = std::move(*fields);
    return {};
}

} // namespace

TResult<TCollection> CollectResults(const std::string& dir, bool keepRows)
{
    const std::filesystem::path folder(dir);
    const std::filesystem::path manifestPath = folder / kManifestFile;
    std::string text;
    if (TStatus status = ReadText(manifestPath, text); !status)
        return TStatus::Error(status.Message() + " (not a job folder of --emit-jobs?)");
    TResult<TJobSweep> sweep = ParseManifest(text);
    if (!sweep)
        return TStatus::Error("'" + manifestPath.string() + "': " + sweep.Message());
    // The job lines to run again write into this folder, wherever it is now.
    sweep->ResultDir = std::filesystem::absolute(folder).lexically_normal().string();
    // A `dir` such as "jobs/" or "jobs/." still ends in a slash after normalizing. It is removed,
    // except when the folder is the root itself.
    if (sweep->ResultDir.size() > 1 && sweep->ResultDir.ends_with('/'))
        sweep->ResultDir.pop_back();

    TCollection collection;
    // Copied only now, with ResultDir filled in, so that JobLine can be used on the collection's
    // sweep directly.
    collection.Sweep = *sweep;
    TSweepTable& table = collection.Table;
    table.Columns = sweep->Grid.KeyColumns();
    table.ParameterCount = table.Columns.size();
    const std::vector<std::string> measured = ResultColumnNames(!sweep->Until.empty());
    table.Columns.insert(table.Columns.end(), measured.begin(), measured.end());
    const size_t runs = sweep->Grid.RunCount();
    collection.Runs = runs;
    collection.Csv = JoinFields(table.Columns) + "\n";
    for (size_t index = 0; index < runs; ++index) {
        const TSweepRun run = sweep->Grid.Run(index);
        std::vector<std::string> row = sweep->Grid.KeyFields(run);
        std::vector<std::string> metrics;
        if (const std::string problem = CheckResult(folder, *sweep, index, metrics); !problem.empty()) {
            std::string settings;
            // At this point `row` holds the settings only, so k stays within the key columns; the
            // metrics are appended further down.
            for (size_t k = 0; k < row.size(); ++k)
                settings += table.Columns[k] + "=" + row[k] + ", ";
            if (collection.Problems.size() < kMaxProblemsKept)
                collection.Problems.push_back("run " + std::to_string(index) + " (" + settings + "seed " +
                                              std::to_string(run.Seed) + ", line " + std::to_string(index + 1) +
                                              " of '" + ShownText(sweep->JobFile) + "') " + problem);
            // Every unusable run is listed here, even once Problems is full. Indices arrive in
            // ascending order, which is the sorting WithoutMissing needs.
            collection.Missing.push_back(index);
            // One empty cell per metric column keeps the row as wide as the header. The first of
            // them is the seed's and is known from the grid, so it is filled in.
            metrics.assign(measured.size(), kMissingField);
            metrics.front() = std::to_string(run.Seed);
        }
        row.insert(row.end(), metrics.begin(), metrics.end());
        collection.Csv += JoinFields(row) + "\n";
        // The row is moved away here, so its CSV line has to be made first.
        if (keepRows)
            table.Rows.push_back(std::move(row));
    }
    return collection;
}

TSweepTable WithoutMissing(const TSweepTable& table, const std::vector<size_t>& missing)
{
    // Starts from a copy to keep the columns and ParameterCount. A row's position is taken as its
    // run index, so `table` must have a row for every run, as CollectResults makes it with
    // `keepRows`. An unsorted `missing` would make the binary search overlook runs.
    TSweepTable kept = table;
    kept.Rows.clear();
    for (size_t index = 0; index < table.Rows.size(); ++index)
        if (!std::binary_search(missing.begin(), missing.end(), index))
            kept.Rows.push_back(table.Rows[index]);
    return kept;
}

} // namespace antsim
