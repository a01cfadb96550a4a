#include "app/texts.h"

#include "app/key_table.h"
#include "app/language.h"

#include <QStringList>
#include <algorithm>

namespace antsim {

// Every text is UTF-8, copied character for character from the Persian originals: they spell yeh
// as U+064A and kaf as U+06A9, so they must not be retyped with Persian keyboard letters.

namespace {

constexpr const char* kCredit = "antsim";
constexpr const char* kCreditYear = "2026";
constexpr const char* kSegment = " - ";
constexpr const char* kHelpSeparator = "\n\r\n\r";
// Bidirectional marks: a line's own direction, and a left-to-right run kept apart from the words
// around it.
constexpr char16_t kRightToLeftMark = 0x200F;
constexpr char16_t kLeftToRightMark = 0x200E;
constexpr char16_t kLeftToRightIsolate = 0x2066;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

constexpr const char* kFormCaptionText = QT_TRANSLATE_NOOP("antsim", "شبيه سازي رفتار مورچه ها"); // simulation of the behaviour of ants
constexpr const char* kApplicationTitleText = QT_TRANSLATE_NOOP("antsim", "شبيه سازي مورچه"); // ant simulation

// The four numbered items of the help message.
constexpr const char* kHelpItems[] = {
    QT_TRANSLATE_NOOP("antsim", " 1 - سرعت شبيه سازي بستگي به قدرت پردازشگر دارد، اگر خيلي آهسته بود، تعداد مورچه ها را کم کنيد "),
    QT_TRANSLATE_NOOP("antsim", " 2 - محدوده پيشنهادي : تعداد ( 1000 تا 5000 ) ، ديوانگي ( 0 تا 0.8 )، سرعت ( 0.5 تا 4 )ه"),
    QT_TRANSLATE_NOOP("antsim", " 3 - شما مي توانيد مقدار دلخواه خود را با مسئوليت خود وارد کنيد "),
    QT_TRANSLATE_NOOP("antsim", " 4 - لطفا مقدار منفي وارد نکنيد ... خب ؟"),
};

// The heading of the key list in the help message.
constexpr const char* kKeysHeading = QT_TRANSLATE_NOOP("antsim", " کلیدهای میانبر:");
constexpr const char* kHelpGuide = QT_TRANSLATE_NOOP(
    "antsim", "راهنمای کامل برنامه همراه آن است: منوی راهنما ← راهنمای برنامه (F1)"); // the full guide ships with the program: Help → guide (F1)

} // namespace

// The key list: what each line's keys do, and the keys named in words.
const char* const kPauseKeysLine = QT_TRANSLATE_NOOP("antsim", "توقف / ادامه"); // pause / resume
const char* const kStepKeysLine = QT_TRANSLATE_NOOP("antsim", "یک فریم به جلو / عقب (هنگام توقف)"); // one frame forward / back (while paused)
const char* const kResetKeysLine = QT_TRANSLATE_NOOP("antsim", "از نو، درست مانند اجرای تازه"); // reset, exactly as a fresh start
const char* const kRateKeysLine = QT_TRANSLATE_NOOP("antsim", "اجرای تندتر / کندتر"); // run faster / slower
const char* const kToolKeysLine = QT_TRANSLATE_NOOP("antsim", "انتخاب ابزار"); // pick a tool
const char* const kStateKeysLine = QT_TRANSLATE_NOOP("antsim", "ذخیره / بازکردن وضعیت"); // save / open the state
const char* const kSessionKeysLine = QT_TRANSLATE_NOOP("antsim", "ذخیره / بازکردن جلسه"); // save / open the session
const char* const kPictureKeysLine = QT_TRANSLATE_NOOP("antsim", "ذخیرهٔ تصویر فریم");
const char* const kVideoKeysLine = QT_TRANSLATE_NOOP("antsim", "ساخت ویدیو از فریم‌های اجراشده");
const char* const kObserveKeysLine = QT_TRANSLATE_NOOP("antsim", "نمودار / کار مورچه‌ها / رفت‌وآمد / خبرها"); // chart / what the ants do / traffic / news
const char* const kInspectorKeysLine = QT_TRANSLATE_NOOP("antsim", "نمایش مورچهٔ ردگیری‌شده"); // show the tracked ant
const char* const kZoomKeysLine = QT_TRANSLATE_NOOP("antsim", "بزرگ‌نمایی / کوچک‌نمایی / همهٔ زمین"); // zoom in / zoom out / the whole playfield
const char* const kCompareKeysLine = QT_TRANSLATE_NOOP("antsim", "مقایسهٔ دو آینده");
const char* const kHelpKeysLine = QT_TRANSLATE_NOOP("antsim", "راهنمای برنامه / همین فهرست کلیدها"); // the guide / this list of keys
const char* const kQuitKeysLine = QT_TRANSLATE_NOOP("antsim", "خروج از برنامه"); // quit the program
const char* const kSpaceKeyName = QT_TRANSLATE_NOOP("antsim", "فاصله"); // Space
const char* const kLeftKeyName = QT_TRANSLATE_NOOP("antsim", "پیکان چپ"); // Left arrow
const char* const kRightKeyName = QT_TRANSLATE_NOOP("antsim", "پیکان راست"); // Right arrow

// What a screen reader says of the controls.
const char* const kFormAccessibleDescription = QT_TRANSLATE_NOOP("antsim", "شبیه‌سازی: ابزارها، مقدارها و زمین بازی"); // The simulation: the tools, the values and the playfield
const char* const kPlayfieldName = QT_TRANSLATE_NOOP("antsim", "زمین بازی"); // Playfield
const char* const kPlayfieldDescription = QT_TRANSLATE_NOOP("antsim", "مورچه‌ها، غذا، حفره‌ها و موانع. کلیک، ابزار برگزیده را همان‌جا به کار می‌برد."); // The ants, the food, the holes and the obstacles. A click applies the tool picked there.
const char* const kSecondPlayfieldName = QT_TRANSLATE_NOOP("antsim", "زمین بازی آیندهٔ 2"); // Playfield of future 2
const char* const kSecondPlayfieldDescription = QT_TRANSLATE_NOOP("antsim", "آیندهٔ دوم. کلیک، ابزار برگزیده را فقط در این آینده به کار می‌برد."); // The second future. A click applies the tool picked in this future alone.
const char* const kToolDescription = QT_TRANSLATE_NOOP("antsim", "ابزاری که کلیک روی زمین بازی به کار می‌برد"); // The tool a click on the playfield applies
const char* const kCountDescription = QT_TRANSLATE_NOOP("antsim", "شمار مورچه‌ها: عددی درست از 0 تا 100000؛ Enter آن را به کار می‌برد"); // The number of ants: a whole number from 0 to 100000; Enter applies it
const char* const kCrazinessDescription = QT_TRANSLATE_NOOP("antsim", "تندی چرخش‌های تصادفی مورچه‌ها؛ Enter آن را به کار می‌برد"); // How wildly the ants turn at random; Enter applies it
const char* const kSpeedDescription = QT_TRANSLATE_NOOP("antsim", "اندازهٔ گام مورچه‌ها در هر فریم؛ Enter آن را به کار می‌برد"); // How far the ants step each frame; Enter applies it
const char* const kApplyDescription = QT_TRANSLATE_NOOP("antsim", "هر سه مقدار را به کار می‌برد"); // Applies the three values
const char* const kHelpButtonDescription = QT_TRANSLATE_NOOP("antsim", "پیام راهنما: محدوده‌ها و کلیدها"); // The help message: ranges and keys
const char* const kExplanationName = QT_TRANSLATE_NOOP("antsim", "توضیح"); // Explanation
const char* const kExplanationDescription = QT_TRANSLATE_NOOP("antsim", "آنچه مورچه‌ها می‌دانند"); // What the ants know
const char* const kTimelineName = QT_TRANSLATE_NOOP("antsim", "خط زمان"); // Timeline
const char* const kFrameBoxName = QT_TRANSLATE_NOOP("antsim", "شمارهٔ فریم"); // Frame number
const char* const kChartDescription = QT_TRANSLATE_NOOP("antsim", "غذای برداشته و رسانده و خبرها در طول زمان"); // Food picked up and delivered, and the news, over time

const char* const kCountRefused = QT_TRANSLATE_NOOP("antsim", "تعداد پذیرفته نشد: عددی درست از 0 تا 100000 بنویسید"); // count refused: a whole number 0 … 100000
const char* const kCrazinessRefused = QT_TRANSLATE_NOOP("antsim", "دیوانگی پذیرفته نشد: یک عدد بنویسید"); // craziness refused: a number
// speed refused: a number other than 0 whose size is at most %1 (the longest step the playfield holds)
const char* const kSpeedRefused = QT_TRANSLATE_NOOP("antsim", "سرعت پذیرفته نشد: عددی به جز صفر بنویسید که اندازه‌اش از %1 بیشتر نباشد");
const char* const kNoticeSeparator = QT_TRANSLATE_NOOP("antsim", "؛ ");

const char* const kTimeBarCaption = QT_TRANSLATE_NOOP("antsim", "زمان"); // time
const char* const kPauseCaption = QT_TRANSLATE_NOOP("antsim", "توقف"); // pause
const char* const kResumeCaption = QT_TRANSLATE_NOOP("antsim", "ادامه"); // resume
const char* const kPauseTip = QT_TRANSLATE_NOOP("antsim", "توقف یا ادامهٔ اجرا (فاصله)"); // pause or resume (Space)
const char* const kStepBackCaption = QT_TRANSLATE_NOOP("antsim", "فریم قبل"); // previous frame
const char* const kStepBackTip = QT_TRANSLATE_NOOP("antsim", "یک فریم به عقب، هنگام توقف (پیکان چپ)"); // one frame back, while paused (Left)
const char* const kStepForwardCaption = QT_TRANSLATE_NOOP("antsim", "فریم بعد"); // next frame
const char* const kStepForwardTip = QT_TRANSLATE_NOOP("antsim", "یک فریم به جلو، هنگام توقف (پیکان راست)"); // one frame forward, while paused (Right)
const char* const kResetCaption = QT_TRANSLATE_NOOP("antsim", "از نو"); // anew
const char* const kResetTip = QT_TRANSLATE_NOOP("antsim", "بازگشت به وضعیت آغاز، درست مانند اجرای تازه (Ctrl+R)"); // back to the start (Ctrl+R)
const char* const kRateCaption = QT_TRANSLATE_NOOP("antsim", "فریم در ثانیه"); // frames per second
const char* const kRateTip = QT_TRANSLATE_NOOP("antsim", "سرعت اجرا: چند فریم در ثانیه (+ / −)"); // run rate (+ / −)
const char* const kAsFastAsPossibleCaption = QT_TRANSLATE_NOOP("antsim", "حداکثر"); // as fast as possible
const char* const kTimelineTip = QT_TRANSLATE_NOOP("antsim", "خط زمان: بکشید تا به هر فریمِ اجراشده بروید"); // drag to any frame run
const char* const kFrameBoxTip = QT_TRANSLATE_NOOP("antsim", "شمارهٔ فریم: بنویسید و Enter بزنید تا به آن فریم بروید"); // type a frame, Enter
const char* const kToolShortcutTip = QT_TRANSLATE_NOOP("antsim", "ابزار %1"); // tool %1
const char* const kFasterCaption = QT_TRANSLATE_NOOP("antsim", "تندتر"); // faster
const char* const kSlowerCaption = QT_TRANSLATE_NOOP("antsim", "کندتر"); // slower

const char* const kFileMenuCaption = QT_TRANSLATE_NOOP("antsim", "پرونده"); // file
const char* const kOpenStateItem = QT_TRANSLATE_NOOP("antsim", "بازکردن وضعیت…"); // open a state…
const char* const kOpenSessionItem = QT_TRANSLATE_NOOP("antsim", "بازکردن جلسه…"); // open a session…
const char* const kRecentMenuCaption = QT_TRANSLATE_NOOP("antsim", "پرونده‌های اخیر"); // recent files
const char* const kRecentClearItem = QT_TRANSLATE_NOOP("antsim", "پاک‌کردن فهرست"); // clear the list
const char* const kRecentEmptyItem = QT_TRANSLATE_NOOP("antsim", "(خالی)"); // (empty)
const char* const kSaveStateItem = QT_TRANSLATE_NOOP("antsim", "ذخیرهٔ وضعیت…"); // save the state…
const char* const kSaveSessionItem = QT_TRANSLATE_NOOP("antsim", "ذخیرهٔ جلسه…"); // save the session…
const char* const kSavePictureItem = QT_TRANSLATE_NOOP("antsim", "ذخیرهٔ تصویر فریم…"); // save the frame's picture…
const char* const kExportVideoItem = QT_TRANSLATE_NOOP("antsim", "ساخت ویدیو از فریم‌های اجراشده…"); // a video of the frames run so far…
const char* const kQuitItem = QT_TRANSLATE_NOOP("antsim", "خروج"); // quit
const char* const kViewMenuCaption = QT_TRANSLATE_NOOP("antsim", "نما"); // view
const char* const kToolBarsMenuCaption = QT_TRANSLATE_NOOP("antsim", "نوارها و پنجره‌ها"); // bars and docks
const char* const kLanguageMenuCaption = QT_TRANSLATE_NOOP("antsim", "زبان"); // language
const char* const kPersianItem = QT_TRANSLATE_NOOP("antsim", "فارسی"); // Persian
const char* const kEnglishItem = QT_TRANSLATE_NOOP("antsim", "انگلیسی (English)"); // English
const char* const kSimulationMenuCaption = QT_TRANSLATE_NOOP("antsim", "شبیه‌سازی"); // simulation
const char* const kRateMenuCaption = QT_TRANSLATE_NOOP("antsim", "سرعت اجرا"); // run rate
const char* const kToolMenuCaption = QT_TRANSLATE_NOOP("antsim", "ابزار"); // tool
const char* const kHelpMenuCaption = QT_TRANSLATE_NOOP("antsim", "راهنما"); // help
const char* const kGuideItem = QT_TRANSLATE_NOOP("antsim", "راهنمای برنامه"); // the guide
const char* const kKeysItem = QT_TRANSLATE_NOOP("antsim", "کلیدها و محدوده‌ها…"); // keys and ranges…
const char* const kAboutItem = QT_TRANSLATE_NOOP("antsim", "دربارهٔ برنامه…"); // about the program…
const char* const kAboutQtItem = QT_TRANSLATE_NOOP("antsim", "دربارهٔ Qt…"); // about Qt…

const char* const kStateSaved = QT_TRANSLATE_NOOP("antsim", "وضعیت در «%1» ذخیره شد"); // the state was saved in %1
const char* const kSessionSaved = QT_TRANSLATE_NOOP("antsim", "جلسه در «%1» ذخیره شد"); // the session was saved in %1
const char* const kPictureSaved = QT_TRANSLATE_NOOP("antsim", "تصویر فریم در «%1» ذخیره شد"); // the picture was saved in %1
const char* const kStateOpened = QT_TRANSLATE_NOOP("antsim", "وضعیت «%1» باز شد"); // the state %1 was opened
const char* const kVideoSaved = QT_TRANSLATE_NOOP("antsim", "ویدیو در «%1» ذخیره شد"); // the video was saved in %1
const char* const kVideoStarted = QT_TRANSLATE_NOOP("antsim", "ساخت ویدیوی «%1»؛ اجرا ادامه دارد"); // making the video %1; the run goes on
const char* const kVideoBusy = QT_TRANSLATE_NOOP("antsim", "ویدیوی دیگری در حال ساخت است"); // another video is being made
const char* const kExportVideoCaption = QT_TRANSLATE_NOOP("antsim", "ساخت ویدیو از فریم‌های اجراشده"); // a video of the frames run so far
const char* const kVideoFileFilter = QT_TRANSLATE_NOOP("antsim", "ویدیو MP4 (*.mp4);;تصویر متحرک GIF (*.gif)"); // MP4 video;;animated GIF
const char* const kVideoFailed = QT_TRANSLATE_NOOP("antsim", "ویدیوی «%1» ساخته نشد. پیام برنامهٔ سازنده در جزئیات است."); // the video %1 was not made; the maker's message is in the details
const char* const kVideoNoRunner = QT_TRANSLATE_NOOP("antsim", "برنامهٔ antsim-run که ویدیو را می‌سازد در «%1» نیست."); // antsim-run is not in %1
const char* const kNothingToExport = QT_TRANSLATE_NOOP("antsim", "هنوز فریمی اجرا نشده است"); // no frame has run yet
const char* const kRecentMissing = QT_TRANSLATE_NOOP("antsim", "پروندهٔ «%1» دیگر نیست"); // the file %1 is no longer there

const char* const kGuideCaption = QT_TRANSLATE_NOOP("antsim", "راهنمای برنامه"); // the guide
const char* const kCloseButton = QT_TRANSLATE_NOOP("antsim", "بستن"); // close
const char* const kAboutCaption = QT_TRANSLATE_NOOP("antsim", "دربارهٔ برنامه"); // about the program
const char* const kAboutText = QT_TRANSLATE_NOOP(
    "antsim", "شبیه‌سازی رفتار مورچه‌ها، نسخهٔ %1\nبذر تصادفیِ این اجرا: %2"); // simulation of ant behaviour, version %1; this run's seed: %2
const char* const kAboutLicences = QT_TRANSLATE_NOOP(
    "antsim",
    "قلم پنجره: Vazirmatn UI، پروانهٔ SIL Open Font License 1.1 (متن کامل در جزئیات)\n"
    "قلم واژهٔ آغاز مورچه‌ها: DejaVu Sans از سیستم، پروانهٔ Bitstream Vera\n"
    "کتابخانه‌ها: Qt %1 با پروانهٔ LGPL v3؛ libjpeg-turbo با IJG و BSD؛\n"
    "FreeType با FreeType License؛ zlib با zlib License\n"
    "ساخت ویدیو: برنامهٔ ffmpeg اگر نصب باشد، با LGPL یا GPL"); // the window's font (OFL 1.1, whole text in the details); the start word's font; the libraries; ffmpeg for videos

const char* const kStatusFrame = QT_TRANSLATE_NOOP("antsim", "فریم %1"); // frame
const char* const kStatusFrameTip = QT_TRANSLATE_NOOP("antsim", "شمارهٔ فریمِ نمایش‌داده‌شده"); // the frame shown
const char* const kStatusRate = QT_TRANSLATE_NOOP("antsim", "%1 فریم در ثانیه"); // frames per second
const char* const kStatusRateTip = QT_TRANSLATE_NOOP("antsim", "فریم‌های اجراشده در ثانیهٔ گذشته"); // frames run in the last second
const char* const kStatusAnts = QT_TRANSLATE_NOOP("antsim", "مورچه‌ها %1: در راه %2، در استراحت %3، با غذا %4"); // ants: walking, resting, with food
const char* const kStatusAntsTip = QT_TRANSLATE_NOOP("antsim", "شمار مورچه‌ها: در راه، در استراحت و در حال بردن غذا"); // ants walking, resting, carrying food
const char* const kStatusFood = QT_TRANSLATE_NOOP("antsim", "برداشت غذا %1، رسیده به لانه %2"); // food picked up, delivered
const char* const kStatusFoodTip = QT_TRANSLATE_NOOP("antsim", "بارهای غذای برداشته‌شده و به لانه رسیده از آغاز"); // loads picked up and delivered since the start
const char* const kStatusSeed = QT_TRANSLATE_NOOP("antsim", "بذر %1"); // seed
const char* const kStatusSeedTip = QT_TRANSLATE_NOOP("antsim", "بذر تصادفیِ این اجرا"); // the run's random seed
const char* const kStatusRunning = QT_TRANSLATE_NOOP("antsim", "در حال اجرا"); // running
const char* const kStatusPaused = QT_TRANSLATE_NOOP("antsim", "متوقف"); // paused
const char* const kStatusReplaying = QT_TRANSLATE_NOOP("antsim", "در حال پخش جلسه"); // playing a session back
const char* const kStatusRunTip = QT_TRANSLATE_NOOP("antsim", "اجرا یا توقف"); // running or paused

const char* const kSaveStateCaption = QT_TRANSLATE_NOOP("antsim", "ذخیره وضعیت شبیه‌سازی"); // save the simulation's state
const char* const kOpenStateCaption = QT_TRANSLATE_NOOP("antsim", "بازکردن وضعیت شبیه‌سازی"); // open a simulation's state
const char* const kStateFileFilter = QT_TRANSLATE_NOOP("antsim", "وضعیت شبیه‌سازی (*.antstate)"); // simulation state
const char* const kSaveSessionCaption = QT_TRANSLATE_NOOP("antsim", "ذخیرهٔ جلسه"); // save the session
const char* const kOpenSessionCaption = QT_TRANSLATE_NOOP("antsim", "بازکردن جلسه"); // open a session
const char* const kSessionFileFilter = QT_TRANSLATE_NOOP("antsim", "جلسهٔ شبیه‌سازی (*.antsession)"); // simulation session
const char* const kSavePictureCaption = QT_TRANSLATE_NOOP("antsim", "ذخیرهٔ تصویر فریم"); // save the frame's picture
const char* const kPictureFileFilter = QT_TRANSLATE_NOOP("antsim", "تصویر PNG (*.png)"); // PNG picture
const char* const kSaveChartDataItem = QT_TRANSLATE_NOOP("antsim", "ذخیرهٔ داده‌های نمودار (CSV)…"); // save the chart's data (CSV)…
const char* const kSaveChartPictureItem = QT_TRANSLATE_NOOP("antsim", "ذخیرهٔ تصویر نمودار (PNG)…"); // save the chart's picture (PNG)…
const char* const kSaveChartDataCaption = QT_TRANSLATE_NOOP("antsim", "ذخیرهٔ داده‌های نمودار"); // save the chart's data
const char* const kSaveChartPictureCaption = QT_TRANSLATE_NOOP("antsim", "ذخیرهٔ تصویر نمودار"); // save the chart's picture
const char* const kCsvFileFilter = QT_TRANSLATE_NOOP("antsim", "جدول CSV (*.csv)"); // CSV table
const char* const kChartDataSaved = QT_TRANSLATE_NOOP("antsim", "داده‌های نمودار در «%1» ذخیره شد"); // the chart's data was saved in %1
const char* const kChartPictureSaved = QT_TRANSLATE_NOOP("antsim", "تصویر نمودار در «%1» ذخیره شد"); // the chart's picture was saved in %1
const char* const kSessionOpened = QT_TRANSLATE_NOOP("antsim", "پخش جلسه تا فریم %1"); // playing the session up to frame %1
const char* const kSessionReplayed = QT_TRANSLATE_NOOP("antsim", "جلسه تا فریم %1 پخش شد"); // the session was played up to frame %1
const char* const kSessionCutShort = QT_TRANSLATE_NOOP("antsim", "خط %1 جلسه ناتمام بود و کنار گذاشته شد"); // line %1 of the session was incomplete and was left out
const char* const kLastFrameReached = QT_TRANSLATE_NOOP("antsim", "به آخرین فریم ممکن (%1) رسید"); // reached the last possible frame (%1)

const char* const kObserveBarCaption = QT_TRANSLATE_NOOP("antsim", "آنچه مورچه‌ها می‌دانند"); // what the ants know
const char* const kChartDockCaption = QT_TRANSLATE_NOOP("antsim", "نمودار غذا و خبر"); // chart of food and news
const char* const kInspectorDockCaption = QT_TRANSLATE_NOOP("antsim", "مورچهٔ ردگیری‌شده"); // the tracked ant
const char* const kCompareDockCaption = QT_TRANSLATE_NOOP("antsim", "آیندهٔ دوم"); // the second future
const char* const kCompareItem = QT_TRANSLATE_NOOP("antsim", "مقایسهٔ دو آینده"); // compare two futures
const char* const kCompareTip = QT_TRANSLATE_NOOP("antsim", "دو آینده از همین فریم، کنار هم: هر کار در صفحه‌ای که انجام شود همان‌جا اثر می‌کند"); // two futures from this frame, side by side: what is done in a pane acts there
const char* const kFirstFuture = QT_TRANSLATE_NOOP("antsim", "آیندهٔ 1 (صفحهٔ اصلی)"); // future 1 (the main pane)
const char* const kSecondFuture = QT_TRANSLATE_NOOP("antsim", "آیندهٔ 2"); // future 2
const char* const kFutureLine = QT_TRANSLATE_NOOP("antsim", "%1: رسیده به لانه %2، با غذا %3، در راه %4"); // %1 future: delivered, carrying, walking
const char* const kDriftLine = QT_TRANSLATE_NOOP("antsim", "%1 مورچه جای دیگری هستند؛ غذای رسیده از جدایی، آیندهٔ 2 منهای 1: %2"); // ants elsewhere; deliveries since the fork, 2 less 1
const char* const kNoDriftLine = QT_TRANSLATE_NOOP("antsim", "هنوز هیچ مورچه‌ای جای دیگری نیست؛ غذای رسیده از جدایی، آیندهٔ 2 منهای 1: %1"); // no ant elsewhere yet; deliveries since the fork, 2 less 1
const char* const kKeepQuestion = QT_TRANSLATE_NOOP("antsim", "کدام آینده بماند؟ دیگری با تاریخچه‌اش کنار می‌رود."); // which future stays? the other goes with its history
const char* const kKeepFirst = QT_TRANSLATE_NOOP("antsim", "آیندهٔ 1"); // future 1
const char* const kKeepSecond = QT_TRANSLATE_NOOP("antsim", "آیندهٔ 2"); // future 2
const char* const kCancelButton = QT_TRANSLATE_NOOP("antsim", "انصراف"); // cancel
// what was done in this run is saved nowhere yet; save it as a session before quitting?
const char* const kUnsavedQuestion = QT_TRANSLATE_NOOP("antsim", "کارهایی که در این اجرا کرده‌اید هنوز جایی ذخیره نشده است. پیش از خروج، جلسه ذخیره شود؟");
// two futures are being compared and the second is saved nowhere; save both as a session before quitting?
const char* const kUnsavedComparisonQuestion = QT_TRANSLATE_NOOP("antsim", "دو آینده در حال مقایسه‌اند و آیندهٔ دوم جایی ذخیره نشده است. پیش از خروج، هر دو در یک جلسه ذخیره شوند؟");
const char* const kSaveAndQuitButton = QT_TRANSLATE_NOOP("antsim", "ذخیره…"); // save…
const char* const kQuitWithoutSavingButton = QT_TRANSLATE_NOOP("antsim", "خروج بدون ذخیره"); // quit without saving
const char* const kChartActionText = QT_TRANSLATE_NOOP("antsim", "نمودار"); // chart
const char* const kChartActionTip = QT_TRANSLATE_NOOP("antsim", "نمودار غذای رسیده به لانه، مورچه‌های حامل غذا و خبرهای رسیده"); // chart of food brought home, ants carrying food and news passed
const char* const kActivityActionText = QT_TRANSLATE_NOOP("antsim", "کار مورچه‌ها"); // what the ants do
const char* const kActivityActionTip =
    QT_TRANSLATE_NOOP("antsim", "رنگ هر مورچه بنا به کارش: آبی به سوی غذا، نارنجی با غذا به سوی لانه، زرد در حال برداشتن غذا، "
                                "خاکستری در استراحت"); // each ant's colour by its task: blue towards food, orange carrying food home, yellow taking food, grey resting
const char* const kTrafficActionText = QT_TRANSLATE_NOOP("antsim", "رفت‌وآمد"); // traffic
const char* const kTrafficActionTip = QT_TRANSLATE_NOOP("antsim", "نقشهٔ رفت‌وآمد مورچه‌ها در چند صد فریم اخیر"); // where the ants walked in the last few hundred frames
const char* const kNewsActionText = QT_TRANSLATE_NOOP("antsim", "خبرها"); // news
const char* const kNewsActionTip = QT_TRANSLATE_NOOP("antsim", "درخششی کوتاه هر جا که خبری از مورچه‌ای به مورچهٔ دیگر می‌رسد"); // a short flash wherever news passes from one ant to another

const char* const kGroupBox1Caption = QT_TRANSLATE_NOOP("antsim", " امکانات "); // options
const char* const kRadioGroup1Caption = QT_TRANSLATE_NOOP("antsim", " اشياء / افعال "); // objects / actions
const char* const kGroupBox2Caption = QT_TRANSLATE_NOOP("antsim", " پارامتر ها "); // parameters
const char* const kZoomInCaption = QT_TRANSLATE_NOOP("antsim", "بزرگ‌نمایی"); // zoom in
const char* const kZoomInTip = QT_TRANSLATE_NOOP("antsim", "نمای نزدیک‌تر زمین بازی (Ctrl+= یا چرخ موس)"); // closer (Ctrl+= or the wheel)
const char* const kZoomOutCaption = QT_TRANSLATE_NOOP("antsim", "کوچک‌نمایی"); // zoom out
const char* const kZoomOutTip = QT_TRANSLATE_NOOP("antsim", "نمای دورتر زمین بازی (Ctrl+−)"); // farther (Ctrl+−)
const char* const kZoomFitCaption = QT_TRANSLATE_NOOP("antsim", "همهٔ زمین"); // the whole playfield
const char* const kZoomFitTip = QT_TRANSLATE_NOOP("antsim", "همهٔ زمین بازی در نما (Ctrl+0)"); // the whole playfield in view (Ctrl+0)
const char* const kStatusZoom = QT_TRANSLATE_NOOP("antsim", "بزرگ‌نمایی %1٪"); // zoom %1 percent
const char* const kStatusZoomTip = QT_TRANSLATE_NOOP("antsim", "بزرگ‌نمایی زمین بازی؛ چرخ موس، Ctrl+= و Ctrl+− آن را تغییر می‌دهند، Ctrl+0 همه را نشان می‌دهد؛ دکمهٔ میانی موس نما را جابه‌جا می‌کند"); // the zoom: the wheel, Ctrl+= and Ctrl+− change it, Ctrl+0 shows all; the middle button pans
const char* const kLabel1Caption = QT_TRANSLATE_NOOP("antsim", "تعداد"); // count
const char* const kLabel3Caption = QT_TRANSLATE_NOOP("antsim", "ديوانگي"); // craziness
const char* const kLabel4Caption = QT_TRANSLATE_NOOP("antsim", "سرعت"); // speed
const char* const kButton1Caption = QT_TRANSLATE_NOOP("antsim", "اعمال گزينه"); // apply
const char* const kButton2Caption = QT_TRANSLATE_NOOP("antsim", "راهنما"); // help

// Made from a list sized by its items, which converts to kToolCount captions only when it has as
// many.
const std::array<const char*, kToolCount> kToolCaptions = std::to_array<const char*>({
    QT_TRANSLATE_NOOP("antsim", "مانع"), // obstacle
    QT_TRANSLATE_NOOP("antsim", "غذا"), // food
    QT_TRANSLATE_NOOP("antsim", "حفره"), // hole (nest)
    QT_TRANSLATE_NOOP("antsim", "ترس..."), // fear...
    QT_TRANSLATE_NOOP("antsim", "حذف مانع"), // remove obstacle
    QT_TRANSLATE_NOOP("antsim", "ردگيري"), // tracking
});

const char* const kMemo1Lines[kMemo1LineCount] = {
    QT_TRANSLATE_NOOP("antsim", "به ما اندکي غذا بدهيد، حفره ها، موانع و غيره راتعيين کنيد و "),
    QT_TRANSLATE_NOOP("antsim", "سپس اندکي نيز صبر کنيد تا ... جادو عمل کند"),
    QT_TRANSLATE_NOOP("antsim", "هيچ مورچه اي به درستي نمي داندچه چيزي کجا قرار داده شده "),
    QT_TRANSLATE_NOOP("antsim", "است، مقدار حافظه ما نيز بسيار کم مي باشد"),
    QT_TRANSLATE_NOOP("antsim", "همچنين اين برنامه نويس تنبل نيز به ما کمک نمي کند"),
    QT_TRANSLATE_NOOP("antsim", "آنچه ما مورچه ها مي دانيم شامل موارد زير است"),
    QT_TRANSLATE_NOOP("antsim", "- مقدار کوتاهي از آخرين مسيري که طي نموده ايم"),
    QT_TRANSLATE_NOOP("antsim", "- مدت زماني که به دنبال اهداف خود (غذا/حفره) بوده ايم"),
    QT_TRANSLATE_NOOP("antsim", "- و ما اين اطلاعات را به همه کساني که در راهملاقات مي کنيم "),
    QT_TRANSLATE_NOOP("antsim", "مي گوئيم"),
};

QString FormCaption() { return Tr(kFormCaptionText) + kSegment + kCredit + kSegment + kCreditYear; }

QString ApplicationTitle() { return Tr(kApplicationTitleText) + kSegment + kCredit; }

QString HelpText()
{
    QString text;
    for (const char* item : kHelpItems)
        text += Tr(item) + kHelpSeparator;
    const QStringList keys = QStringList{Tr(kKeysHeading)} + KeyListLines();
    text += keys.join(QLatin1Char('\n')) + kHelpSeparator;
    text += Tr(kHelpGuide) + kHelpSeparator;
    return text + ' ';
}

QString HelpBoxText(const QString& text, Qt::LayoutDirection direction)
{
    const bool rightToLeft = direction == Qt::RightToLeft;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        if (rightToLeft) {
            // Keys written in Latin letters or signs ("Ctrl+Shift+S / Ctrl+Shift+O", "+ / −")
            // before the colon: one left-to-right run, so that they read as typed.
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            const QString keys = colon > 0 ? line.left(colon) : QString();
            const bool latinKeys = !keys.trimmed().isEmpty() &&
                                   std::none_of(keys.begin(), keys.end(), [](QChar c) {
                                       return c.script() == QChar::Script_Arabic;
                                   });
            if (latinKeys)
                line = QChar(kLeftToRightIsolate) + keys + QChar(kPopDirectionalIsolate) + line.mid(colon);
        }
        line.prepend(QChar(rightToLeft ? kRightToLeftMark : kLeftToRightMark));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace antsim
