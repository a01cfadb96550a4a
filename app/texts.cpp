#include "app/texts.h"

#include <QStringList>

namespace antsim {

// Every text is UTF-8, copied character for character from the Persian originals: they spell yeh
// as U+064A and kaf as U+06A9, so they must not be retyped with Persian keyboard letters.

namespace {

constexpr const char* kCredit = "antsim";
constexpr const char* kCreditYear = "2026";
constexpr const char* kSegment = " - ";
constexpr const char* kHelpSeparator = "\n\r\n\r";
constexpr const char* kContactWeb = "https://antsim.example.org";
constexpr const char* kContactMail = "antsim@example.org";

constexpr const char* kFormCaptionText = "شبيه سازي رفتار مورچه ها"; // simulation of the behaviour of ants
constexpr const char* kApplicationTitleText = "شبيه سازي مورچه"; // ant simulation

// The four numbered items of the help message.
constexpr const char* kHelpItems[] = {
    " 1 - سرعت شبيه سازي بستگي به قدرت پردازشگر دارد، اگر خيلي آهسته بود، تعداد مورچه ها را کم کنيد ",
    " 2 - محدوده پيشنهادي : تعداد ( 1000 تا 5000 ) ، ديوانگي ( 0 تا 0.8 )، سرعت ( 0.5 تا 4 )ه",
    " 3 - شما مي توانيد مقدار دلخواه خود را با مسئوليت خود وارد کنيد ",
    " 4 - لطفا مقدار منفي وارد نکنيد ... خب ؟",
};

// The keyboard shortcuts, as the help message lists them.
constexpr const char* kHelpShortcuts[] = {
    " کلیدهای میانبر:",
    "فاصله: توقف / ادامه",
    "پیکان راست / چپ: یک فریم به جلو / عقب (هنگام توقف)",
    "Ctrl+R: از نو، درست مانند اجرای تازه",
    "+ / −: اجرای تندتر / کندتر",
    "Ctrl+S / Ctrl+O: ذخیره / بازکردن وضعیت",
    "Ctrl+Shift+S / Ctrl+Shift+O: ذخیره / بازکردن جلسه",
    "Ctrl+P: ذخیرهٔ تصویر فریم",
};

// The help's line on the tool keys (%1: the last key) and where it goes among the shortcuts.
constexpr const char* kToolKeys = "1 تا %1: انتخاب ابزار";
constexpr qsizetype kToolKeysLine = 5;

} // namespace

const char* const kCountRefused = "تعداد پذیرفته نشد: عددی درست از 0 تا 100000 بنویسید"; // count refused: a whole number 0 … 100000
const char* const kCrazinessRefused = "دیوانگی پذیرفته نشد: یک عدد بنویسید"; // craziness refused: a number
// speed refused: a number other than 0 whose size is at most %1 (the longest step the playfield holds)
const char* const kSpeedRefused = "سرعت پذیرفته نشد: عددی به جز صفر بنویسید که اندازه‌اش از %1 بیشتر نباشد";
const char* const kNoticeSeparator = "؛ ";

const char* const kTimeBarCaption = "زمان"; // time
const char* const kPauseCaption = "توقف"; // pause
const char* const kResumeCaption = "ادامه"; // resume
const char* const kPauseTip = "توقف یا ادامهٔ اجرا (فاصله)"; // pause or resume (Space)
const char* const kStepBackCaption = "فریم قبل"; // previous frame
const char* const kStepBackTip = "یک فریم به عقب، هنگام توقف (پیکان چپ)"; // one frame back, while paused (Left)
const char* const kStepForwardCaption = "فریم بعد"; // next frame
const char* const kStepForwardTip = "یک فریم به جلو، هنگام توقف (پیکان راست)"; // one frame forward, while paused (Right)
const char* const kResetCaption = "از نو"; // anew
const char* const kResetTip = "بازگشت به وضعیت آغاز، درست مانند اجرای تازه (Ctrl+R)"; // back to the start (Ctrl+R)
const char* const kRateCaption = "فریم در ثانیه"; // frames per second
const char* const kRateTip = "سرعت اجرا: چند فریم در ثانیه (+ / −)"; // run rate (+ / −)
const char* const kAsFastAsPossibleCaption = "حداکثر"; // as fast as possible
const char* const kTimelineTip = "خط زمان: بکشید تا به هر فریمِ اجراشده بروید"; // drag to any frame run
const char* const kFrameBoxTip = "شمارهٔ فریم: بنویسید و Enter بزنید تا به آن فریم بروید"; // type a frame, Enter
const char* const kToolShortcutTip = "ابزار %1"; // tool %1

const char* const kStatusFrame = "فریم %1"; // frame
const char* const kStatusFrameTip = "شمارهٔ فریمِ نمایش‌داده‌شده"; // the frame shown
const char* const kStatusRate = "%1 فریم در ثانیه"; // frames per second
const char* const kStatusRateTip = "فریم‌های اجراشده در ثانیهٔ گذشته"; // frames run in the last second
const char* const kStatusAnts = "مورچه‌ها %1: در راه %2، در استراحت %3، با غذا %4"; // ants: walking, resting, with food
const char* const kStatusAntsTip = "شمار مورچه‌ها: در راه، در استراحت و در حال بردن غذا"; // ants walking, resting, carrying food
const char* const kStatusFood = "برداشت غذا %1، رسیده به لانه %2"; // food picked up, delivered
const char* const kStatusFoodTip = "بارهای غذای برداشته‌شده و به لانه رسیده از آغاز"; // loads picked up and delivered since the start
const char* const kStatusSeed = "بذر %1"; // seed
const char* const kStatusSeedTip = "بذر تصادفیِ این اجرا"; // the run's random seed
const char* const kStatusRunning = "در حال اجرا"; // running
const char* const kStatusPaused = "متوقف"; // paused
const char* const kStatusReplaying = "در حال پخش جلسه"; // playing a session back
const char* const kStatusRunTip = "اجرا یا توقف"; // running or paused

const char* const kSaveStateCaption = "ذخیره وضعیت شبیه‌سازی"; // save the simulation's state
const char* const kOpenStateCaption = "بازکردن وضعیت شبیه‌سازی"; // open a simulation's state
const char* const kStateFileFilter = "وضعیت شبیه‌سازی (*.antstate)"; // simulation state
const char* const kSaveSessionCaption = "ذخیرهٔ جلسه"; // save the session
const char* const kOpenSessionCaption = "بازکردن جلسه"; // open a session
const char* const kSessionFileFilter = "جلسهٔ شبیه‌سازی (*.antsession)"; // simulation session
const char* const kSavePictureCaption = "ذخیرهٔ تصویر فریم"; // save the frame's picture
const char* const kPictureFileFilter = "تصویر PNG (*.png)"; // PNG picture
const char* const kSessionOpened = "پخش جلسه تا فریم %1"; // playing the session up to frame %1
const char* const kSessionReplayed = "جلسه تا فریم %1 پخش شد"; // the session was played up to frame %1
const char* const kSessionCutShort = "خط %1 جلسه ناتمام بود و کنار گذاشته شد"; // line %1 of the session was incomplete and was left out
const char* const kLastFrameReached = "به آخرین فریم ممکن (%1) رسید"; // reached the last possible frame (%1)

const char* const kObserveBarCaption = "آنچه مورچه‌ها می‌دانند"; // what the ants know
const char* const kChartDockCaption = "نمودار غذا و خبر"; // chart of food and news
const char* const kInspectorDockCaption = "مورچهٔ ردگیری‌شده"; // the tracked ant
const char* const kChartActionText = "نمودار"; // chart
const char* const kChartActionTip = "نمودار غذای رسیده به لانه، مورچه‌های حامل غذا و خبرهای رسیده"; // chart of food brought home, ants carrying food and news passed
const char* const kActivityActionText = "کار مورچه‌ها"; // what the ants do
const char* const kActivityActionTip =
    "رنگ هر مورچه بنا به کارش: آبی به سوی غذا، نارنجی با غذا به سوی لانه، زرد در حال برداشتن غذا، "
    "خاکستری در استراحت"; // each ant's colour by its task: blue towards food, orange carrying food home, yellow taking food, grey resting
const char* const kTrafficActionText = "رفت‌وآمد"; // traffic
const char* const kTrafficActionTip = "نقشهٔ رفت‌وآمد مورچه‌ها در چند صد فریم اخیر"; // where the ants walked in the last few hundred frames
const char* const kNewsActionText = "خبرها"; // news
const char* const kNewsActionTip = "درخششی کوتاه هر جا که خبری از مورچه‌ای به مورچهٔ دیگر می‌رسد"; // a short flash wherever news passes from one ant to another

const char* const kGroupBox1Caption = " امکانات "; // options
const char* const kRadioGroup1Caption = " اشياء / افعال "; // objects / actions
const char* const kGroupBox2Caption = " پارامتر ها "; // parameters
const char* const kZoomInCaption = "بزرگ‌نمایی"; // zoom in
const char* const kZoomInTip = "نمای نزدیک‌تر زمین بازی (Ctrl+= یا چرخ موس)"; // closer (Ctrl+= or the wheel)
const char* const kZoomOutCaption = "کوچک‌نمایی"; // zoom out
const char* const kZoomOutTip = "نمای دورتر زمین بازی (Ctrl+−)"; // farther (Ctrl+−)
const char* const kZoomFitCaption = "همهٔ زمین"; // the whole playfield
const char* const kZoomFitTip = "همهٔ زمین بازی در نما (Ctrl+0)"; // the whole playfield in view (Ctrl+0)
const char* const kStatusZoom = "بزرگ‌نمایی %1٪"; // zoom %1 percent
const char* const kStatusZoomTip = "بزرگ‌نمایی زمین بازی؛ چرخ موس، Ctrl+= و Ctrl+− آن را تغییر می‌دهند، Ctrl+0 همه را نشان می‌دهد؛ دکمهٔ میانی موس نما را جابه‌جا می‌کند";
const char* const kLabel1Caption = "تعداد"; // count
const char* const kLabel3Caption = "ديوانگي"; // craziness
const char* const kLabel4Caption = "سرعت"; // speed
const char* const kButton1Caption = "اعمال گزينه"; // apply
const char* const kButton2Caption = "راهنما"; // help

const char* const kToolCaptions[kToolCount] = {
    "مانع", // obstacle
    "غذا", // food
    "حفره", // hole (nest)
    "ترس...", // fear...
    "حذف مانع", // remove obstacle
    "ردگيري", // tracking
};

const char* const kMemo1Lines[kMemo1LineCount] = {
    "به ما اندکي غذا بدهيد، حفره ها، موانع و غيره راتعيين کنيد و ",
    "سپس اندکي نيز صبر کنيد تا ... جادو عمل کند",
    "هيچ مورچه اي به درستي نمي داندچه چيزي کجا قرار داده شده ",
    "است، مقدار حافظه ما نيز بسيار کم مي باشد",
    "همچنين اين برنامه نويس تنبل نيز به ما کمک نمي کند",
    "آنچه ما مورچه ها مي دانيم شامل موارد زير است",
    "- مقدار کوتاهي از آخرين مسيري که طي نموده ايم",
    "- مدت زماني که به دنبال اهداف خود (غذا/حفره) بوده ايم",
    "- و ما اين اطلاعات را به همه کساني که در راهملاقات مي کنيم ",
    "مي گوئيم",
};

QString FormCaption()
{
    return QString::fromUtf8(kFormCaptionText) + kSegment + kCredit + kSegment + kCreditYear;
}

QString ApplicationTitle() { return QString::fromUtf8(kApplicationTitleText) + kSegment + kCredit; }

QString HelpText()
{
    QString text;
    for (const char* item : kHelpItems)
        text += QString::fromUtf8(item) + kHelpSeparator;
    QStringList shortcuts;
    for (const char* line : kHelpShortcuts)
        shortcuts << QString::fromUtf8(line);
    // After the rate, the keys that pick a tool: as many as there are tools.
    shortcuts.insert(kToolKeysLine, QString::fromUtf8(kToolKeys).arg(kToolCount));
    text += shortcuts.join(QLatin1Char('\n')) + kHelpSeparator;
    text += QString::fromUtf8(kContactWeb) + kHelpSeparator;
    text += QString::fromUtf8(kContactMail) + kHelpSeparator;
    return text + ' ';
}

} // namespace antsim
