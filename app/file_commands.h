#pragma once
// TFileCommands: the window's file commands: a saved state, a session and the picture shown, each
// through a file dialog that opens in the folder last used and suggests a name from the seed and
// the frame; a video of the frames run so far, made by the headless runner; the recent files. A
// save is confirmed in the status bar; a failure is shown in an error box and changes nothing.

#include "app/run_controller.h"
#include "raster/status.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <cstdint>
#include <string>

class QWidget;

namespace antsim {

class TComparison;
class TForm1;
class TRunController;
class TVideoExport;

class TFileCommands {
public:
    /// Recent files kept at most.
    static constexpr int kMaxRecentFiles = 8;

    /// Commands on `run`, whose shown picture `form` holds; dialogs and boxes over `parent`.
    TFileCommands(QWidget* parent, TRunController& run, TForm1& form);
    ~TFileCommands();

    /// Ctrl+S: the state into a file chosen in a dialog (".antstate" added when missing).
    void SaveStateClick();
    /// Ctrl+O: the state from a file chosen in a dialog.
    void OpenStateClick();
    bool SaveStateTo(const std::string& path);
    bool OpenStateFrom(const std::string& path);
    /// Ctrl+Shift+S: the session, ending at the frame shown (".antsession" added when missing).
    /// Returns whether it was saved (not cancelled, not failed).
    bool SaveSessionClick();
    /// Ctrl+Shift+O: a session, played back from its start.
    void OpenSessionClick();
    bool SaveSessionTo(const std::string& path);
    bool OpenSessionFrom(const std::string& path);
    /// Ctrl+P: the frame shown, overlays and all, as a PNG file (".png" added when missing).
    void SavePictureClick();
    bool SavePictureTo(const std::string& path);
    /// From the chart's menu: the chart's lines as CSV (both futures while comparing) or the
    /// chart as the dock shows it as PNG, each as it stood when asked; ".csv" or ".png" added when
    /// missing.
    void SaveChartDataClick();
    void SaveChartPictureClick();
    bool SaveChartDataTo(const std::string& path, const std::string& csv);
    bool SaveChartPictureTo(const std::string& path, const QImage& picture);
    /// The chart's lines as CSV, as they stand.
    std::string ChartDataNow() const;
    /// Ctrl+E: a video (MP4, or GIF by the name's ending) of every frame from the run's start to
    /// the last frame run so far, as the runner replays the session; made while the run goes on.
    void ExportVideoClick();
    /// Starts making that video into `path`; false (with the reason shown) when it cannot start.
    bool ExportVideoTo(const std::string& path);
    /// Whether a video is being made.
    bool ExportingVideo() const;

    /// A state or a session, told apart by the name's ending (".antsession") or else by its
    /// first line: what `antsim FILE` and the recent files open.
    bool OpenFile(const std::string& path);
    /// A recent file: opened, or taken off the list when it is no longer there.
    void OpenRecent(const QString& path);

    /// Whether the user acted on the run since its session was last saved or opened; a session
    /// being recorded to a file is saved as it goes.
    /// While two futures are compared: whether a session saved or opened holds them as they are.
    bool Unsaved() const;
    /// Something the user did besides an action on the run (a comparison ended keeping what was
    /// never saved) makes the run unsaved.
    void MarkUnsaved();

    /// The name a save dialog suggests: "antsim-seed0-frame001194" and `extension`.
    QString SuggestedName(const char* extension) const;
    /// The same for `frame`.
    QString SuggestedName(const char* extension, int64_t frame) const;

    /// The states and sessions last opened or saved, most recent first, as absolute paths.
    const QStringList& RecentFiles() const { return recent_; }
    void SetRecentFiles(const QStringList& files);
    void ClearRecentFiles();
    /// The folder the dialogs open in: where the last file was chosen (the working folder at
    /// first).
    const QString& LastFolder() const { return lastFolder_; }
    void SetLastFolder(const QString& folder);

    /// The folder the run's pictures come from; the video's runner reads them there.
    std::string DataDir = ".";
    /// Where the runner that makes videos is (empty: beside this program).
    QString RunnerPath;
    /// The comparison of two futures of the run, when the window has one: a session saved while
    /// comparing holds both futures, one opened that holds two plays both back, and a state or
    /// a session of one future opened ends the comparison (the run it forked from is gone).
    TComparison* Compare = nullptr;
    /// Called when the recent files changed.
    std::function<void()> RecentChanged;

private:
    /// A file name from a save dialog with `extension` added when missing; empty when cancelled.
    QString AskSavePath(const char* caption, const QString& suggested, const char* filter, const char* extension);
    QString AskOpenPath(const char* caption, const char* filter);
    /// Shows the failure, if any; returns whether it went well.
    bool Report(const TStatus& status);
    /// What the commands save, taken at the moment they are asked for (the session of both
    /// futures while comparing; the picture composed afresh), and their writing.
    TSession SessionNow() const;
    QImage PictureNow() const;
    bool WriteStateTo(const std::string& path, const std::string& state);
    /// `acted`: the count of actions the session holds, which are then saved.
    bool WriteSessionTo(const std::string& path, TSession session, uint64_t acted);
    bool WritePictureTo(const std::string& path, const QImage& picture);
    bool ExportVideo(const std::string& path, TSession session);
    /// Tells the user in the status bar: `text` with the file's name for %1.
    void Confirm(const char* text, const std::string& path);
    void RememberFile(const std::string& path);
    void Remember(const QString& folderOf);

    /// Notes every action the run takes from the user.
    struct TActedListener : TRunListener {
        explicit TActedListener(TFileCommands& files) : Files(files) {}
        void Acted(const TWorld&, const TAction&, bool taken) override { Files.actions_ += taken; }
        TFileCommands& Files;
    };

    QWidget* parent_;
    TRunController& run_;
    TForm1& form_;
    QStringList recent_;
    QString lastFolder_;
    std::unique_ptr<TVideoExport> video_;
    // Actions the user took, and how many of them a file holds (saved or opened).
    uint64_t actions_ = 0;
    uint64_t savedActions_ = 0;
    std::string savedComparison_; // the history of two futures last saved
    TActedListener actedListener_{*this};
};

} // namespace antsim
