/*
 * Keeps a record of a sweep's finished runs in a text file, so that a later sweep of the same
 * experiment can take over their rows. Two head lines hold the experiment's digest and the column
 * names; each further line holds a run's number, its identity and its table fields. Rows are
 * forced to disk one at a time as they are added. Reading checks the head and every complete row
 * against the sweep and returns the rows by run number, with nothing for runs not recorded.
 * Opening a journal to continue it checks none of this, so it has to be read first.
 */
#include "tools/sweep_journal.h"

#include "raster/file_bytes.h"
#include "simulation/integer_text.h"
#include "simulation/shown_text.h"
#include "tools/run_identity.h"
#include "tools/run_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace antsim {

namespace {

constexpr std::string_view kJournalHeader = "# antsim-sweep journal of the experiment ";
// A journal of a million runs with long rows stays far below this.
constexpr int64_t kMaxJournalBytes = 1024LL * 1024 * 1024;

// Shared by the writer and the reader so that their column lines agree. The two columns put in
// front are the 2 that ReadJournal adds to counts and offsets.
std::vector<std::string> JournalColumns(const std::vector<std::string>& columns)
{
    std::vector<std::string> all{"run", "identity"};
    all.insert(all.end(), columns.begin(), columns.end());
    return all;
}

} // namespace

std::string JournalPath(const std::string& outFile) { return outFile + ".journal"; }

std::string ExperimentDigest(const TJobSweep& sweep)
{
    // The manifest's items that decide the rows; where the runner, the pictures' folder and the
    // job list are does not.
    TJobSweep what;
    // Fields not copied keep their defaults and so cannot change the digest. A new field of
    // TJobSweep that affects the rows must be copied here, or ReadJournal would accept a journal
    // made with another value of it.
    what.Grid = sweep.Grid;
    what.Ticks = sweep.Ticks;
    what.Actions = sweep.Actions;
    what.Until = sweep.Until;
    what.PicturesFingerprint = sweep.PicturesFingerprint;
    what.Version = sweep.Version;
    return HexDigest(ManifestText(what)).substr(0, 32);
}

// Closes the file but leaves it in place: a sweep that ends without calling Remove keeps its
// journal for resuming.
TSweepJournal::~TSweepJournal()
{
    if (file_)
        std::fclose(file_);
}

TStatus TSweepJournal::Open(const std::string& path, const std::string& digest,
                            const std::vector<std::string>& columns, bool keep)
{
    path_ = path;
    // "a" keeps the rows and appends after them, "w" empties the file. The "e" closes the
    // descriptor on exec, so programs started by the sweep do not inherit it.
    file_ = std::fopen(path.c_str(), keep ? "ae" : "we");
    if (!file_)
        return TStatus::Error("cannot write the journal '" + ShownText(path) + "': " + std::strerror(errno));
    if (!keep) {
        const std::string head = std::string(kJournalHeader) + digest + "\n" + JoinFields(JournalColumns(columns)) + "\n";
        // The order counts: fflush hands the buffered text to the system, and only then can fsync
        // force it to the disk.
        if (std::fputs(head.c_str(), file_) < 0 || std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0)
            return TStatus::Error("cannot write the journal '" + ShownText(path) + "': " + std::strerror(errno));
    }
    return TStatus::Ok();
}

TStatus TSweepJournal::Add(size_t index, const std::string& identity, const std::vector<std::string>& fields)
{
    std::vector<std::string> line{std::to_string(index), identity};
    line.insert(line.end(), fields.begin(), fields.end());
    const std::string text = JoinFields(line) + "\n";
    // Success means the row has reached the disk. fdatasync skips metadata such as the times but
    // still stores the new file size, which reading the row back needs.
    if (!file_ || std::fputs(text.c_str(), file_) < 0 || std::fflush(file_) != 0 || ::fdatasync(::fileno(file_)) != 0)
        return TStatus::Error("cannot write the journal '" + ShownText(path_) + "': " + std::strerror(errno));
    return TStatus::Ok();
}

void TSweepJournal::Remove()
{
    // Clearing the pointer keeps the destructor from closing the file again and makes a later Add
    // return an error.
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    // With an error code the removal does not throw, and a failure is ignored.
    std::error_code failed;
    std::filesystem::remove(path_, failed);
}

TResult<std::vector<std::optional<std::vector<std::string>>>> ReadJournal(const std::string& path,
                                                                          const TJobSweep& sweep,
                                                                          const std::vector<std::string>& columns)
{
    const TResult<std::string> bytes = ReadFileBytes(path, kMaxJournalBytes);
    if (!bytes)
        return TStatus::Error("cannot read the journal '" + ShownText(path) + "': " + bytes.Message());
    const std::string& text = *bytes;
    const size_t headEnd = text.find('\n');
    const std::string digest = ExperimentDigest(sweep);
    if (headEnd == std::string::npos || !text.starts_with(kJournalHeader))
        return TStatus::Error("'" + ShownText(path) + "' is not a journal of antsim-sweep");
    // The header text has no line feed, so in a text that starts with it `headEnd` is at or beyond
    // its length and the subtraction cannot wrap.
    if (text.substr(kJournalHeader.size(), headEnd - kJournalHeader.size()) != digest)
        return TStatus::Error("the journal '" + ShownText(path) + "' is of another experiment (other settings, "
                              "seeds, variants, actions, frames, pictures or program): it cannot be resumed as "
                              "this one");
    const size_t columnsEnd = text.find('\n', headEnd + 1);
    if (columnsEnd == std::string::npos ||
        text.substr(headEnd + 1, columnsEnd - headEnd - 1) != JoinFields(JournalColumns(columns)))
        return TStatus::Error("the journal '" + ShownText(path) + "' has other columns than this sweep's table");
    const size_t runs = sweep.Grid.RunCount();
    std::vector<std::optional<std::vector<std::string>>> rows(runs);
    size_t lineNumber = 2;
    for (size_t at = columnsEnd + 1; at < text.size();) {
        const size_t end = text.find('\n', at);
        ++lineNumber;
        if (end == std::string::npos)
            break; // cut short by the end of the sweep that wrote it
        const std::vector<std::string> fields = SplitFields(text.substr(at, end - at));
        at = end + 1;
        const std::optional<size_t> index = fields.empty() ? std::nullopt : ParseInteger<size_t>(fields[0]);
        const auto bad = [&](const std::string& why) {
            return TStatus::Error("the journal '" + ShownText(path) + "', line " + std::to_string(lineNumber) + ": " +
                                  why);
        };
        // Must precede the code below: Grid.Run needs an index within the grid, and the exact
        // field count makes fields[1] and the offset of 2 valid.
        if (!index || *index >= runs || fields.size() != columns.size() + 2)
            return bad("not a run of this sweep");
        // The identity covers the settings, the variant's actions and the seed; the row names
        // them too, and must name this run's.
        const TSweepRun run = sweep.Grid.Run(*index);
        // Relies on `columns` starting with the key columns and then the seed. With count swept
        // and variants, the fields after the identity might begin "500", "stone", "3".
        std::vector<std::string> key = sweep.Grid.KeyFields(run);
        key.push_back(std::to_string(run.Seed));
        if (fields[1] != ExpectedRunIdentity(sweep, *index) ||
            !std::equal(key.begin(), key.end(), fields.begin() + 2))
            return bad("the row of another run than run " + std::to_string(*index));
        // If a run has several lines, the last one wins.
        rows[*index] = std::vector<std::string>(fields.begin() + 2, fields.end());
    }
    return rows;
}

} // namespace antsim
