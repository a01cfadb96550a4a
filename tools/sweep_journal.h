#pragma once
// The journal of a local sweep: beside its CSV, one line per run the moment the run ends (its
// index, its identity and its row), flushed to disk, so that a sweep killed on the way (the OOM
// killer, a time limit, a power cut) loses at most the runs under way; --resume reads it back,
// checks it is of the same experiment and runs only what is missing. The CSV itself is written
// whole, in grid order, at the end; the journal is removed once it is.

#include "raster/status.h"
#include "tools/sweep_table.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace antsim {

/// The journal of the CSV `outFile`.
std::string JournalPath(const std::string& outFile);

/// What an experiment is (the grid, the shared actions, the frames, the pictures and the program):
/// a digest equal for two sweeps exactly when they make the same rows.
std::string ExperimentDigest(const TJobSweep& sweep);

class TSweepJournal {
public:
    TSweepJournal() = default;
    TSweepJournal(const TSweepJournal&) = delete;
    TSweepJournal& operator=(const TSweepJournal&) = delete;
    ~TSweepJournal();

    /// Starts the journal `path` of the experiment `digest` with the table's `columns`: a new one,
    /// or with `keep` the one there, to go on appending to.
    TStatus Open(const std::string& path, const std::string& digest, const std::vector<std::string>& columns,
                 bool keep);
    /// Run `index`'s line, on disk when this returns.
    TStatus Add(size_t index, const std::string& identity, const std::vector<std::string>& fields);
    /// Closes the journal and removes its file.
    void Remove();

private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

/// The rows of journal `path` (by run index, nothing for a run it has no line for) of the sweep
/// `sweep` with the table's `columns`: a failure saying why when it is not of that experiment, or
/// when a line is of another run. A last line cut short (the sweep killed while writing it) is
/// left out.
TResult<std::vector<std::optional<std::vector<std::string>>>> ReadJournal(const std::string& path,
                                                                          const TJobSweep& sweep,
                                                                          const std::vector<std::string>& columns);

} // namespace antsim
