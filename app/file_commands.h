#pragma once
// TFileCommands: the window's file commands: a saved state, a session and the picture shown, each
// through a file dialog; a failure is shown in an error box and changes nothing.

#include "raster/status.h"

#include <QString>
#include <string>

class QWidget;

namespace antsim {

class TForm1;
class TRunController;

class TFileCommands {
public:
    /// Commands on `run`, whose shown picture `form` holds; dialogs and boxes over `parent`.
    TFileCommands(QWidget* parent, TRunController& run, TForm1& form);

    /// Ctrl+S: the state into a file chosen in a dialog (".antstate" added when missing).
    void SaveStateClick();
    /// Ctrl+O: the state from a file chosen in a dialog.
    void OpenStateClick();
    bool SaveStateTo(const std::string& path);
    bool OpenStateFrom(const std::string& path);
    /// Ctrl+Shift+S: the session, ending at the frame shown (".antsession" added when missing).
    void SaveSessionClick();
    /// Ctrl+Shift+O: a session, played back from its start.
    void OpenSessionClick();
    bool SaveSessionTo(const std::string& path);
    bool OpenSessionFrom(const std::string& path);
    /// Ctrl+P: the frame shown, overlays and all, as a PNG file (".png" added when missing).
    void SavePictureClick();
    bool SavePictureTo(const std::string& path);

private:
    /// A file name from a save dialog with `extension` added when missing; empty when cancelled.
    QString AskSavePath(const char* caption, const QString& suggested, const char* filter, const char* extension);
    QString AskOpenPath(const char* caption, const char* filter);
    /// Shows the failure, if any; returns whether it went well.
    bool Report(const TStatus& status);

    QWidget* parent_;
    TRunController& run_;
    TForm1& form_;
};

} // namespace antsim
