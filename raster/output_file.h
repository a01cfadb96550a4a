#pragma once
// Writing a file the program was asked to write, safely: the bytes go into a part file beside the
// file they are meant for and are put in place whole by a rename once every write, the flush to
// the disk and the close have been checked. On any failure the earlier file keeps what it had and
// the reason is given (the system's words: "No space left on device", "File too large", …).
//
// A name that is a symbolic link is written through: the part file lies beside the file the link
// leads to and is renamed onto it, so the link stays a link. Whatever is not a plain file at the
// end of the links (a folder, a named pipe, a device such as /dev/null) is refused without being
// opened, as is a link into a loop or into a folder that is not there.
//
// The part file has no name while it is written, where the file system allows (O_TMPFILE): a
// writer killed outright leaves nothing behind. It is named only for the rename, and when another
// program must write it by name (ffmpeg): ".antsim.part-PID-XXXXXX" and the ending asked for,
// short enough that any name the system takes can be written. The writer of a named part file
// holds a lock on it; one whose writer is gone (killed outright, say) is removed by the next
// process that makes a named part file in the same folder.

#include "raster/status.h"

#include <string>
#include <string_view>

class QImage;

namespace antsim {

/// The file a write to `path` lands in: `path` itself when nothing is there yet (in a folder that
/// is there and can be written) or when it is a plain file; for a symbolic link, the file at the
/// end of its links (a new name in a folder that is there, or a plain file). Otherwise the reason
/// it cannot be written ("it is a folder", "it is not a plain file…", "its symbolic links go round
/// in a loop", the system's words), nothing having been opened.
TResult<std::string> ResolveOutputPath(const std::string& path);

/// One output being written: made by Create, filled by Append, put in place by Commit. Until
/// Commit succeeds, and whenever it fails, the file keeps what it had; a part file not committed
/// is removed when the object dies.
class TOutputFile {
public:
    TOutputFile() = default;
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    /// Makes the part file for `path` (ResolveOutputPath), with the rights of the file it
    /// replaces (else the usual ones): without a name where the system allows, unless `named`,
    /// when its name ends in `suffix` for programs that go by the ending (stale part files of the
    /// folder are removed first). A failure gives the reason.
    TStatus Create(const std::string& path, bool named = false, const std::string& suffix = {});
    /// The part file's name, for another program to write into; empty when it has none.
    const std::string& PartPath() const { return part_; }
    /// Where the file will land (the end of the links).
    const std::string& TargetPath() const { return target_; }
    bool IsOpen() const { return descriptor_ >= 0; }
    /// Writes all of `bytes` (after what was appended so far); the first failure gives the reason
    /// and every later call fails with it.
    TStatus Append(std::string_view bytes);
    /// Flushes the file to the disk, closes it and renames it onto its target: the earlier file is
    /// replaced at once, or, on failure, keeps what it had.
    TStatus Commit();
    /// As Commit, but the file stays open: what is appended afterwards goes straight into the
    /// file in place (a recording written as it happens). Close ends it.
    TStatus CommitAndKeepOpen();
    /// Flushes and closes a file kept open by CommitAndKeepOpen; the first failure since.
    TStatus Close();

private:
    TStatus Fail(const std::string& reason);
    TStatus PutInPlace();
    /// Gives a part file made without a name one beside the target; false, the failure kept, when
    /// it cannot.
    bool NameAnonymous();

    std::string path_;   // as given
    std::string target_; // the end of its links
    std::string part_;   // empty while it has no name, and once renamed
    std::string failure_;
    int descriptor_ = -1;
    bool placed_ = false; // renamed onto the target
    int slot_ = -1; // where a termination signal finds the part file; −1: nowhere
};

/// Writes `bytes` into `path` whole or not at all (TOutputFile); a failure gives the reason.
TStatus WriteOutputFile(const std::string& path, std::string_view bytes);

/// Writes `picture` (32 bits per dot, the top byte ignored) into `path` as PNG, whole or not at
/// all; a failure gives the reason.
TStatus WritePictureFile(const std::string& path, const QImage& picture);

/// From now on SIGTERM, SIGINT and SIGHUP remove the part files of the TOutputFile objects still
/// open, then end the program as the signal would have.
void RemovePartFilesOnTermination();

} // namespace antsim
