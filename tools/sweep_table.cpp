#include "tools/sweep_table.h"

#include "raster/file_bytes.h"
#include "tools/run_output.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace antsim {

namespace {

constexpr const char* kResultColumn = "result";

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> ParameterNames(const TSweepGrid& grid)
{
    std::vector<std::string> names;
    for (const TSweepParameter& parameter : grid.Parameters)
        names.push_back(parameter.Name);
    return names;
}

// A run list or a result is small; anything larger is not one.
constexpr int64_t kMaxListBytes = 256LL * 1024 * 1024;

TStatus ReadText(const std::filesystem::path& path, std::string& text)
{
    if (const std::optional<std::string> why = ReadFileBytes(path.string(), kMaxListBytes, text))
        return TStatus::Error("cannot read '" + path.string() + "': " + *why);
    return TStatus::Ok();
}

} // namespace

std::optional<size_t> TSweepTable::Column(const std::string& name) const
{
    const auto found = std::find(Columns.begin(), Columns.end(), name);
    if (found == Columns.end())
        return std::nullopt;
    return size_t(found - Columns.begin());
}

TSweepTable SweepTable(const TSweepGrid& grid, const std::vector<std::optional<TRunMetrics>>& results)
{
    TSweepTable table;
    table.Columns = ParameterNames(grid);
    table.ParameterCount = table.Columns.size();
    table.Columns.insert(table.Columns.end(), MetricColumns().begin(), MetricColumns().end());
    for (size_t index = 0; index < results.size(); ++index) {
        if (!results[index])
            continue;
        std::vector<std::string> row = grid.Run(index).Values;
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
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("_./:=,+-@%").find(c) != std::string_view::npos;
    });
    if (plain)
        return text;
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::optional<size_t> ControlCharacterAt(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (const auto c = static_cast<unsigned char>(text[i]); c < 0x20 || c == 0x7F)
            return i;
    return std::nullopt;
}

std::string EscapedForMessage(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (const auto byte = static_cast<unsigned char>(c); byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", unsigned(byte));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

std::string ResultFileName(size_t index, size_t runs)
{
    const size_t width = std::to_string(std::max<size_t>(runs, 1) - 1).size();
    std::string number = std::to_string(index);
    number.insert(0, width > number.size() ? width - number.size() : 0, '0');
    return "run-" + number + ".csv";
}

std::string JobLines(const TSweepGrid& grid, const TJobSetup& setup)
{
    const size_t runs = grid.RunCount();
    const std::filesystem::path resultDir(setup.ResultDir);
    std::string lines;
    for (size_t index = 0; index < runs; ++index) {
        const TSweepRun run = grid.Run(index);
        std::vector<std::string> args{setup.RunnerPath, "--data", setup.DataDir,
                                      "--ticks", std::to_string(setup.Ticks), "--seed", std::to_string(run.Seed)};
        // The runner applies actions at one frame in command-line order: the entries come first.
        for (const TAction& entry : grid.EntryActions(run))
            args.insert(args.end(), {"--at", FormatAction(entry)});
        for (const TAction& action : setup.Actions)
            args.insert(args.end(), {"--at", FormatAction(action)});
        args.insert(args.end(), {"--result", (resultDir / ResultFileName(index, runs)).string()});
        std::string line;
        for (const std::string& arg : args)
            line += (line.empty() ? "" : " ") + ShellQuoted(arg);
        lines += line + "\n";
    }
    return lines;
}

std::string RunListCsv(const TSweepGrid& grid)
{
    std::vector<std::string> header = ParameterNames(grid);
    header.insert(header.end(), {MetricColumns().front(), kResultColumn});
    std::string csv = JoinFields(header) + "\n";
    const size_t runs = grid.RunCount();
    for (size_t index = 0; index < runs; ++index) {
        std::vector<std::string> row = grid.Run(index).Values;
        row.insert(row.end(), {std::to_string(grid.Run(index).Seed), ResultFileName(index, runs)});
        csv += JoinFields(row) + "\n";
    }
    return csv;
}

std::string SlurmScript(const std::string& jobFile, size_t runs, const std::string& logDir)
{
    const std::string logs = ShellQuoted((std::filesystem::path(logDir) / "slurm-%A_%a.out").string());
    return "#!/bin/bash\n"
           "# One Slurm array task per line of the job list: submit with 'sbatch' on this file.\n"
           "#SBATCH --job-name=antsim-sweep\n"
           "#SBATCH --array=0-" + std::to_string(runs > 0 ? runs - 1 : 0) + "\n"
           "#SBATCH --ntasks=1\n"
           "#SBATCH --cpus-per-task=1\n"
           "#SBATCH --output=" + logs + "\n"
           "set -euo pipefail\n"
           "line=$(sed -n \"$((SLURM_ARRAY_TASK_ID + 1))p\" " + ShellQuoted(jobFile) + ")\n"
           "eval \"$line\"\n";
}

TStatus CollectResults(const std::string& dir, TSweepTable& table)
{
    const std::filesystem::path folder(dir);
    const std::filesystem::path listPath = folder / kRunListFile;
    std::string text;
    if (TStatus status = ReadText(listPath, text); !status)
        return status;
    const std::vector<std::string> lines = SplitLines(text);
    const auto bad = [&](const std::string& why) { return TStatus::Error("'" + listPath.string() + "': " + why); };
    if (lines.empty())
        return bad("empty");
    const std::vector<std::string> header = SplitFields(lines[0]);
    if (header.size() < 2 || header[header.size() - 2] != MetricColumns().front() || header.back() != kResultColumn)
        return bad("not a list of runs (unexpected header)");

    TSweepTable collected;
    collected.ParameterCount = header.size() - 2;
    collected.Columns.assign(header.begin(), header.end() - 2);
    collected.Columns.insert(collected.Columns.end(), MetricColumns().begin(), MetricColumns().end());
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = SplitFields(lines[i]);
        if (fields.size() != header.size())
            return bad("line " + std::to_string(i + 1) + " has " + std::to_string(fields.size()) + " fields, expected " +
                       std::to_string(header.size()));
        const std::string& file = fields.back();
        if (file.empty() || file.find('/') != std::string::npos)
            return bad("line " + std::to_string(i + 1) + " names no result file in the folder");
        const std::filesystem::path resultPath = folder / file;
        std::string result;
        if (TStatus status = ReadText(resultPath, result); !status)
            return TStatus::Error("missing result of run " + std::to_string(i - 1) + ": " + status.Message());
        const TResult<std::vector<std::string>> metrics = ParseResultCsv(result);
        if (!metrics)
            return TStatus::Error("result '" + resultPath.string() + "': " + metrics.Message());
        if (metrics->front() != fields[fields.size() - 2])
            return TStatus::Error("result '" + resultPath.string() + "': seed " + metrics->front() +
                                  ", but the list of runs says " + fields[fields.size() - 2]);
        std::vector<std::string> row(fields.begin(), fields.end() - 2);
        row.insert(row.end(), metrics->begin(), metrics->end());
        collected.Rows.push_back(std::move(row));
    }
    table = std::move(collected);
    return TStatus::Ok();
}

} // namespace antsim
