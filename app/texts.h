#pragma once
// The fixed texts of the main window and its message boxes, in Persian, as UTF-8. Each is marked
// for Qt Linguist (context "antsim"): Tr (language.h) shows it in the language in force.

#include "simulation/action.h"

#include <QString>
#include <array>

namespace antsim {

inline constexpr int kMemo1LineCount = 10;

extern const char* const kGroupBox1Caption;
extern const char* const kRadioGroup1Caption;
extern const char* const kGroupBox2Caption;
extern const char* const kLabel1Caption;
extern const char* const kLabel3Caption;
extern const char* const kLabel4Caption;
extern const char* const kButton1Caption;
extern const char* const kButton2Caption;
/// The file dialogs for saved states.
extern const char* const kSaveStateCaption;
extern const char* const kOpenStateCaption;
extern const char* const kStateFileFilter;
/// The file dialogs for sessions and for the picture of the frame shown.
extern const char* const kSaveSessionCaption;
extern const char* const kOpenSessionCaption;
extern const char* const kSessionFileFilter;
extern const char* const kSavePictureCaption;
extern const char* const kPictureFileFilter;
/// The chart's own commands (its context menu): its data as CSV, its picture as PNG.
extern const char* const kSaveChartDataItem;
extern const char* const kSaveChartPictureItem;
extern const char* const kSaveChartDataCaption;
extern const char* const kSaveChartPictureCaption;
extern const char* const kCsvFileFilter;
extern const char* const kChartDataSaved;
extern const char* const kChartPictureSaved;
/// Notices about an opened session being played back; %1: its end frame.
extern const char* const kSessionOpened;
extern const char* const kSessionReplayed;
extern const char* const kLastFrameReached;
extern const char* const kSessionCutShort;
/// Why an entry was refused, for the status bar; several are joined with the separator.
extern const char* const kCountRefused;
extern const char* const kCrazinessRefused;
extern const char* const kSpeedRefused;
extern const char* const kNoticeSeparator;

/// The key list (key_table.h): what the keys of each line do, and the keys named in words.
extern const char* const kPauseKeysLine;
extern const char* const kStepKeysLine;
extern const char* const kResetKeysLine;
extern const char* const kRateKeysLine;
extern const char* const kToolKeysLine;
extern const char* const kStateKeysLine;
extern const char* const kSessionKeysLine;
extern const char* const kPictureKeysLine;
extern const char* const kVideoKeysLine;
extern const char* const kObserveKeysLine;
extern const char* const kInspectorKeysLine;
extern const char* const kZoomKeysLine;
extern const char* const kCompareKeysLine;
extern const char* const kHelpKeysLine;
extern const char* const kQuitKeysLine;
extern const char* const kSpaceKeyName;
extern const char* const kLeftKeyName;
extern const char* const kRightKeyName;

/// What a screen reader says of the controls that show no text of their own to name them by.
extern const char* const kFormAccessibleDescription;
extern const char* const kPlayfieldName;
extern const char* const kPlayfieldDescription;
extern const char* const kSecondPlayfieldName;
extern const char* const kSecondPlayfieldDescription;
extern const char* const kToolDescription;
extern const char* const kCountDescription;
extern const char* const kCrazinessDescription;
extern const char* const kSpeedDescription;
extern const char* const kApplyDescription;
extern const char* const kHelpButtonDescription;
extern const char* const kExplanationName;
extern const char* const kExplanationDescription;
extern const char* const kTimelineName;
extern const char* const kFrameBoxName;
extern const char* const kChartDescription;

/// The time tool bar: captions and tooltips.
extern const char* const kTimeBarCaption;
/// The tool bar for what the playfield does not show, the name and tip of each toggle in it, and
/// the captions of the chart's and the inspector's docks.
extern const char* const kObserveBarCaption;
extern const char* const kChartDockCaption;
extern const char* const kInspectorDockCaption;
extern const char* const kCompareDockCaption;
extern const char* const kCompareItem;
extern const char* const kCompareTip;
extern const char* const kFirstFuture;
extern const char* const kSecondFuture;
extern const char* const kFutureLine; // %1 the future, %2 delivered, %3 carrying, %4 walking
extern const char* const kDriftLine;  // %1 ants elsewhere, %2 deliveries of 2 less those of 1
extern const char* const kNoDriftLine; // %1 deliveries of 2 less those of 1
extern const char* const kKeepQuestion;
extern const char* const kKeepFirst;
extern const char* const kKeepSecond;
/// The answer that leaves the comparison as it is, and closing the window as it is.
extern const char* const kCancelButton;
/// Closing with work saved nowhere: the question (a run acted on; two futures compared) and its
/// answers besides Cancel.
extern const char* const kUnsavedQuestion;
extern const char* const kUnsavedComparisonQuestion;
extern const char* const kSaveAndQuitButton;
extern const char* const kQuitWithoutSavingButton;
extern const char* const kChartActionText;
extern const char* const kChartActionTip;
extern const char* const kActivityActionText;
extern const char* const kActivityActionTip;
extern const char* const kTrafficActionText;
extern const char* const kTrafficActionTip;
extern const char* const kNewsActionText;
extern const char* const kNewsActionTip;
extern const char* const kPauseCaption;
extern const char* const kResumeCaption;
extern const char* const kPauseTip;
extern const char* const kStepBackCaption;
extern const char* const kStepBackTip;
extern const char* const kStepForwardCaption;
extern const char* const kStepForwardTip;
extern const char* const kResetCaption;
extern const char* const kResetTip;
extern const char* const kRateCaption;
extern const char* const kRateTip;
extern const char* const kAsFastAsPossibleCaption;
extern const char* const kTimelineTip;
extern const char* const kFrameBoxTip;
extern const char* const kToolShortcutTip; // %1: the tool's caption
extern const char* const kFasterCaption;
extern const char* const kSlowerCaption;

/// The menu bar: the menus, and the items that are not tool bar actions.
extern const char* const kFileMenuCaption;
extern const char* const kOpenStateItem;
extern const char* const kOpenSessionItem;
extern const char* const kRecentMenuCaption;
extern const char* const kRecentClearItem;
extern const char* const kRecentEmptyItem;
extern const char* const kSaveStateItem;
extern const char* const kSaveSessionItem;
extern const char* const kSavePictureItem;
extern const char* const kExportVideoItem;
extern const char* const kQuitItem;
extern const char* const kViewMenuCaption;
extern const char* const kToolBarsMenuCaption;
extern const char* const kLanguageMenuCaption;
extern const char* const kPersianItem;
extern const char* const kEnglishItem;
extern const char* const kSimulationMenuCaption;
extern const char* const kRateMenuCaption;
extern const char* const kToolMenuCaption;
extern const char* const kHelpMenuCaption;
extern const char* const kGuideItem;
extern const char* const kKeysItem;
extern const char* const kAboutItem;
extern const char* const kAboutQtItem;

/// What the status bar says when a file was written or opened; %1: the file's name.
extern const char* const kStateSaved;
extern const char* const kSessionSaved;
extern const char* const kPictureSaved;
extern const char* const kStateOpened;
extern const char* const kVideoSaved;
extern const char* const kVideoStarted;
extern const char* const kVideoBusy;
/// The video export: its dialog, and its failure (%1: the file; the runner's words go in the details).
extern const char* const kExportVideoCaption;
extern const char* const kVideoFileFilter;
extern const char* const kVideoFailed;
extern const char* const kVideoNoRunner; // %1: where the runner was looked for
extern const char* const kNothingToExport;
/// A recent file that is no longer there (%1).
extern const char* const kRecentMissing;

/// The guide's window and its button.
extern const char* const kGuideCaption;
extern const char* const kCloseButton;
/// The About box: its caption, what the program is (%1 version, %2 seed), and the licences.
extern const char* const kAboutCaption;
extern const char* const kAboutText;
extern const char* const kAboutLicences;
/// The playfield's zoom: captions and tips of its actions; the status bar's field (%1 percent).
extern const char* const kZoomInCaption;
extern const char* const kZoomInTip;
extern const char* const kZoomOutCaption;
extern const char* const kZoomOutTip;
extern const char* const kZoomFitCaption;
extern const char* const kZoomFitTip;
extern const char* const kStatusZoom;
extern const char* const kStatusZoomTip;

/// The status bar: each text with its %1 … placeholders, and its tooltip.
extern const char* const kStatusFrame;        // %1 frame
extern const char* const kStatusFrameTip;
extern const char* const kStatusRate;         // %1 frames per second
extern const char* const kStatusRateTip;
extern const char* const kStatusAnts;         // %1 ants, %2 walking, %3 resting, %4 carrying food
extern const char* const kStatusAntsTip;
extern const char* const kStatusFood;         // %1 pickups, %2 deliveries
extern const char* const kStatusFoodTip;
extern const char* const kStatusSeed;         // %1 seed
extern const char* const kStatusSeedTip;
extern const char* const kStatusRunning;
extern const char* const kStatusPaused;
extern const char* const kStatusReplaying;
extern const char* const kStatusRunTip;

/// The items of the tool selector, in the order of the tools (obstacle first).
extern const std::array<const char*, kToolCount> kToolCaptions;
/// The explanation box, one entry per line; lines 1, 3 and 9 end with a space.
extern const char* const kMemo1Lines[kMemo1LineCount];

/// The main window's caption: the Persian title and two credit segments, each after " - ".
QString FormCaption();
/// The application's title: the Persian name and a credit segment. It captions every message box.
QString ApplicationTitle();
/// The help message: four numbered items, the keyboard shortcuts (a heading and one line each,
/// joined by "\n") and a line on the guide shipped with the program, each followed by "\n\r\n\r",
/// then a single space. In the language in force.
QString HelpText();
/// `text` as the help box shows it in a window reading in `direction`: each line starts in that
/// direction (a line that begins with "Ctrl+S" still starts at the right in Persian), and the
/// keys before a line's colon read left to right inside a Persian line, as they are typed.
QString HelpBoxText(const QString& text, Qt::LayoutDirection direction);

} // namespace antsim
