#include "texts.h"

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

} // namespace

const char* const kSaveStateCaption = "ذخیره وضعیت شبیه‌سازی"; // save the simulation's state
const char* const kOpenStateCaption = "بازکردن وضعیت شبیه‌سازی"; // open a simulation's state
const char* const kStateFileFilter = "وضعیت شبیه‌سازی (*.antstate)"; // simulation state

const char* const kGroupBox1Caption = " امکانات "; // options
const char* const kRadioGroup1Caption = " اشياء / افعال "; // objects / actions
const char* const kGroupBox2Caption = " پارامتر ها "; // parameters
const char* const kLabel1Caption = "تعداد"; // count
const char* const kLabel3Caption = "ديوانگي"; // craziness
const char* const kLabel4Caption = "سرعت"; // speed
const char* const kButton1Caption = "اعمال گزينه"; // apply
const char* const kButton2Caption = "راهنما"; // help

const char* const kToolCaptions[kToolCaptionCount] = {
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
    text += QString::fromUtf8(kContactWeb) + kHelpSeparator;
    text += QString::fromUtf8(kContactMail) + kHelpSeparator;
    return text + ' ';
}
