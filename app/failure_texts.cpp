/*
 * Turns an English failure message into a Persian sentence by matching it against two tables of
 * regular expressions, one for what failed and one for why. PersianFailure looks the message up in
 * the first table; Word fills the matching row's wording with its captures and passes the capture
 * marked as a reason to Reason, which runs Word again over the second table, so reasons can nest.
 * Text that no row matches becomes a fixed sentence, and a false Whole travels back up to the
 * caller. Rows are tried from the top, so their order decides which wording wins. Each table is
 * compiled once, on first use.
 */
#include "app/failure_texts.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

namespace antsim {

namespace {

// A piece of a message: an English pattern (matched whole) and its Persian wording, with %1 … for
// the pattern's captures. The capture numbered `Reason` is itself a reason, worded in turn; every
// other capture (a file name, a number, a key) is kept as written, left to right.
struct TWording {
    // Regular expression source in UTF-8, so literal points and parentheses need a backslash. It
    // must follow the English message word for word: if that message is reworded elsewhere, the
    // row stops matching and the user gets a general sentence instead.
    const char* English;
    // Placeholders are a percent sign and one digit, numbered like the captures. They may stand in
    // another order than in the English, and a capture without a placeholder is dropped.
    const char* Persian;
    // Captures are numbered from 1, so the default 0 means that the row has no nested reason. A
    // row can name one at most.
    int Reason = 0;
};

// What failed, with the file it failed on.
const std::vector<TWording> kFailures = {
    {R"re(Cannot restore the state from "(.*?)": (.*))re", "وضعیت از «%1» بازگردانده نشد: %2", 2},
    {R"re(Cannot save the state to "(.*?)": (.*))re", "وضعیت در «%1» ذخیره نشد: %2", 2},
    {R"re(Cannot read the session "(.*?)": (.*))re", "جلسهٔ «%1» خوانده نشد: %2", 2},
    {R"re(Cannot start the session "(.*?)": (.*))re", "جلسهٔ «%1» آغاز نشد: %2", 2},
    {R"re(Cannot save the session to "(.*?)": (.*))re", "جلسه در «%1» ذخیره نشد: %2", 2},
    {R"re(Cannot record the session to "(.*?)": (.*))re", "ضبط جلسه در «%1» ممکن نشد: %2", 2},
    {R"re(Cannot finish recording the session to "(.*?)": (.*))re", "ضبط جلسه در «%1» به پایان نرسید: %2", 2},
    {R"re(Cannot load picture "(.*?)": (.*))re", "تصویر «%1» خوانده نشد: %2", 2},
    {R"re(The session recorded to "(.*?)" is incomplete: (.*))re", "جلسهٔ ضبط‌شده در «%1» ناقص است: %2", 2},
    {R"re(Cannot save the picture to "(.*?)": (.*))re", "تصویر در «%1» ذخیره نشد: %2", 2},
    {R"re(Cannot save the last frame to "(.*?)": (.*))re", "تصویر آخرین فریم در «%1» ذخیره نشد: %2", 2},
    {R"re(Cannot start "(.*?)": (.*))re", "برنامهٔ «%1» اجرا نشد: %2", 2},
    {R"re(Cannot make a temporary folder for the video's session: (.*))re", "پوشه‌ای موقت برای ساخت ویدیو ساخته نشد: %1", 1},
    {R"re(A video is being made already)re", "ویدیوی دیگری در حال ساخت است"},
    {R"re(An unknown error stopped the simulation\.)re", "خطایی ناشناخته شبیه‌سازی را متوقف کرد."},
};

// Why: the reasons the file readers and writers give.
const std::vector<TWording> kReasons = {
    {R"re(line (\d+): (.*))re", "سطر %1: %2", 2},
    {R"re(cannot restore the state it starts from, "(.*?)": (.*))re",
     "وضعیتی که جلسه از آن آغاز می‌شود («%1») بازگردانده نشد: %2", 2},
    // Reading a file.
    {R"re(file not found)re", "پرونده پیدا نشد"},
    {R"re(the file cannot be read \(permission denied\))re", "اجازهٔ خواندن پرونده نیست"},
    {R"re(the file cannot be (?:read|opened) \((.*)\))re", "پرونده خوانده نشد (%1)", 1},
    {R"re(the file cannot be opened \(a loop of symbolic links\))re", "پرونده باز نشد (پیوندهای نمادین در چرخه‌اند)"},
    {R"re(it is a symbolic link to a file that is not there)re", "پیوندی است به پرونده‌ای که نیست"},
    {R"re(it is a folder, not a file)re", "این یک پوشه است، نه یک پرونده"},
    {R"re(it is a folder)re", "این یک پوشه است، نه یک پرونده"},
    {R"re(it is not a plain file.*)re", "پرونده‌ای معمولی نیست"},
    {R"re(the file is too large \((\d+) bytes, at most (\d+)\))re", "پرونده بیش از اندازه بزرگ است (%1 بایت؛ دست‌بالا %2)"},
    {R"re(the file is too large \(more than (\d+) bytes\))re", "پرونده بیش از اندازه بزرگ است (بیش از %1 بایت)"},
    {R"re(the file is empty)re", "پرونده خالی است"},
    // The system's words, as file writers pass them on.
    {R"re(No such file or directory)re", "چنین پرونده یا پوشه‌ای نیست"},
    {R"re(Permission denied)re", "اجازهٔ دسترسی نیست"},
    {R"re(Is a directory)re", "یک پوشه است"},
    {R"re(Not a directory)re", "پوشه نیست"},
    {R"re(No space left on device)re", "جایی بر دیسک نمانده است"},
    {R"re(Read-only file system)re", "دیسک فقط‌خواندنی است"},
    {R"re(Input/output error)re", "خطای خواندن یا نوشتن دیسک"},
    {R"re(File name too long)re", "نام پرونده بیش از اندازه بلند است"},
    {R"re(File too large)re", "پرونده از اندازه‌ای که این برنامه اجازهٔ نوشتن دارد بزرگ‌تر می‌شود"},
    {R"re(Disk quota exceeded)re", "سهمیهٔ دیسک پر شده است"},
    // Writing a file.
    {R"re(its symbolic links go round in a loop)re", "پیوندهای نمادین آن در چرخه‌اند"},
    {R"re(it is a symbolic link to '(.*?)', which cannot be made: (.*))re", "پیوندی است به «%1»، که ساخته نمی‌شود: %2", 2},
    {R"re(it changed while it was being written)re", "در میانهٔ نوشتن دگرگون شد"},
    {R"re(the picture cannot be encoded as PNG)re", "تصویر به PNG درنیامد"},
    {R"re(there is no picture yet)re", "هنوز تصویری نیست"},
    // Saved states.
    {R"re(it is not a saved state of this program)re", "این پرونده وضعیتِ ذخیره‌شدهٔ این برنامه نیست"},
    {R"re(it is of format version (\d+); this program reads version (\d+))re",
     "قالب آن نسخهٔ %1 است؛ این برنامه نسخهٔ %2 را می‌خواند"},
    {R"re(it is cut short \((\d+) of (\d+) bytes of state\))re", "ناقص است (%1 بایت از %2 بایت)"},
    {R"re(it has (\d+) bytes too many at its end)re", "%1 بایت بیش از اندازه در پایان آن است"},
    {R"re(it is damaged \(its checksum does not match\))re", "آسیب دیده است (جمع آزمای آن نمی‌خواند)"},
    {R"re(it was (?:made|recorded) over other pictures than the ones loaded now.*)re",
     "با تصاویری جز تصاویرِ بارشدهٔ کنونی ساخته شده است"},
    {R"re(it was made over a playfield of (\d+) × (\d+) dots, not (\d+) × (\d+))re",
     "برای زمینی %1 × %2 نقطه‌ای ساخته شده است، نه %3 × %4"},
    {R"re(its contents end too early)re", "محتوای آن زودتر از انتظار تمام می‌شود"},
    {R"re(there are no pictures to (?:restore|run) it over)re", "تصویری برای اجرای آن بار نشده است"},
    // The parts of a state the program checks one by one: what matters to the user is that the
    // file does not hold a state it could have written.
    {R"re((?:its|a cell|an ant|ant \d+|two ants|a landmark|a stone|it claims)\b.*)re",
     "محتوای آن وضعیتی نیست که این برنامه بنویسد"},
    // Sessions.
    {R"re(it holds binary data \(a NUL byte\), not text)re", "داده‌ای دودویی (بایت صفر) در آن است، نه متن"},
    {R"re(not UTF-8 text \(byte (0x[0-9a-fA-F]{2}) at column (\d+)\))re", "متن UTF-8 نیست (بایت %1 در ستون %2)"},
    {R"re(not a session of this program \(the first line must be '(.*)'\))re",
     "جلسهٔ این برنامه نیست (سطر نخست باید «%1» باشد)"},
    {R"re(the line is longer than (\d+) bytes)re", "سطر بلندتر از %1 بایت است"},
    {R"re(frames out of order: frame (\d+) after .*)re",
     "فریم‌ها به ترتیب نیستند: فریم %1 پس از فریمی دیرتر آمده است؛ تنها «cut» یا «reset» به عقب برمی‌گردد"},
    {R"re(the second future goes back to frame (\d+), before its fork at frame (\d+) \(line (\d+)\))re",
     "آیندهٔ دوم به فریم %1 برمی‌گردد، پیش از فریم %2 که دو آینده در آن از هم جدا شدند (سطر %3)"},
    {R"re(frame (\d+) is past the end of the session \((\d+), line (\d+)\))re",
     "فریم %1 پس از پایان جلسه است (فریم %2، سطر %3)"},
    {R"re(frame (\d+) is before the frame of the saved state it starts from \((\d+)\))re",
     "فریم %1 پیش از فریم وضعیتی است که جلسه از آن آغاز می‌شود (%2)"},
    {R"re(the end frame (\d+) is before the frame of the saved state it starts from \((\d+)\))re",
     "فریم پایان، %1، پیش از فریم وضعیتی است که جلسه از آن آغاز می‌شود (%2)"},
    {R"re(the format version '(.*)' is not a whole number)re", "نسخهٔ قالب، «%1»، عددی درست نیست"},
    {R"re(unknown key '(.*?)' .*)re", "کلید ناشناخته: «%1»"},
    {R"re('(.*?)' is given twice \(first on line (\d+)\))re", "«%1» دو بار آمده است (نخستین بار در سطر %2)"},
    {R"re('(.*?)' must come before the first event)re", "«%1» باید پیش از نخستین رویداد بیاید"},
    {R"re('(.*?)' needs a value)re", "«%1» مقداری می‌خواهد"},
    {R"re(a control character \((0x[0-9a-fA-F]{2})\).*)re", "نویسه‌ای کنترلی (%1) در آن است"},
    {R"re(the fingerprint must be (\d+) hexadecimal digits)re", "اثر انگشت تصاویر باید %1 رقم شانزده‌شانزدهی باشد"},
    {R"re(the seed '(.*)' is not a whole number from 0 to 4294967295)re",
     "بذر، «%1»، عددی درست از 0 تا 4294967295 نیست"},
    {R"re(the end frame '(.*)' is not a whole number from 0 to (\d+))re",
     "فریم پایان، «%1»، عددی درست از 0 تا %2 نیست"},
    {R"re(the frame '(.*)' is not a whole number from 0 to (\d+))re", "فریم «%1» عددی درست از 0 تا %2 نیست"},
    {R"re(the frame '(.*)' is past the last frame a run may reach \((\d+)\))re",
     "فریم «%1» از آخرین فریمی که یک اجرا به آن می‌رسد (%2) فراتر است"},
    {R"re(its first line has no line feed at its end.*)re", "سطر نخست آن ناتمام است (پرونده در میانهٔ نوشتن بریده شده است)"},
    {R"re(a carriage return \(CR\) that does not end the line.*)re",
     "نویسهٔ بازگشت (CR) در میان سطر آمده است؛ سطرها با LF یا CR LF تمام می‌شوند"},
    {R"re(a backslash must start an escape .*)re", "پس از خط مورب وارونه باید \\xNN بیاید"},
    {R"re(a reset goes back to the start and is written '0:reset')re", "بازگشت به آغاز «0:reset» نوشته می‌شود"},
};

// Said in place of a reason the window does not know; the details hold it in English.
constexpr const char* kUnknownReason = "علت در جزئیات آمده است";
// Points the user to the details, so it has to be returned with Whole false, which tells the
// caller to show the English message as well.
constexpr const char* kUnknownFailure = "کار با خطا روبه‌رو شد؛ جزئیات در پایین آمده است";

// A run that reads left to right inside a Persian sentence, whatever it holds (a file name with
// spaces, points or Persian letters in it); a plain number needs no help.
QString LeftToRight(const QString& text)
{
    // The test for empty text is needed because all_of is true for an empty range, which would
    // make an empty capture count as a number.
    const bool number = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    // U+2066 opens a left-to-right isolate and U+2069 closes it. The pair must stay together, or
    // the direction would spill into the Persian words that follow.
    return number ? text : QChar(0x2066) + text + QChar(0x2069);
}

// `wording` with %1 … replaced by `parts`, in one pass: a part may hold a "%2" of its own.
QString Fill(const QString& wording, const QStringList& parts)
{
    QString filled;
    for (qsizetype i = 0; i < wording.size(); ++i) {
        // The value of the digit after this character, or -1 when there is no next character or it
        // is not a digit. Only one digit is read, so "%12" would mean part 1 followed by a literal
        // 2.
        const qsizetype n = i + 1 < wording.size() ? wording[i + 1].digitValue() : -1;
        // A percent sign with 0, with a number beyond the parts, or with no digit after it is
        // copied as it stands. The range test also keeps the index n - 1 inside the list.
        if (wording[i] == QLatin1Char('%') && n >= 1 && n <= parts.size()) {
            filled += parts[n - 1];
            // Steps onto the digit, which the loop's own increment then passes, so that it is not
            // copied after the inserted part.
            ++i;
        } else {
            filled += wording[i];
        }
    }
    return filled;
}

// A table row with its pattern ready to match. Wording points into the table given to Compile, so
// that table must outlive this and must not be changed or moved.
struct TCompiled {
    const TWording* Wording;
    QRegularExpression Pattern;
};

std::vector<TCompiled> Compile(const std::vector<TWording>& table)
{
    std::vector<TCompiled> compiled;
    // Goes by reference: a copy of the row would leave the stored pointer dangling.
    // anchoredPattern makes the expression cover the whole text, and fromUtf8 is needed for signs
    // such as × in the patterns.
    for (const TWording& wording : table)
        compiled.push_back({&wording, QRegularExpression(QRegularExpression::anchoredPattern(
                                          QString::fromUtf8(wording.English)))});
    return compiled;
}

// `text` worded by the first row of `table` that matches it whole; nothing when none does.
std::optional<TFailureText> Word(const QString& text, const std::vector<TCompiled>& table);

// Qt's own words (a file's error string) come in Persian already while Qt's Persian texts are in
// force.
bool SaidInPersian(const QString& text)
{
    // Needs at least one letter of the Arabic script and no ASCII letter; digits and punctuation
    // do not matter. A Persian sentence with a Latin file name in it therefore fails, and so does
    // empty text.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; }) &&
           std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); });
}

// Words one reason in three steps: a table row, then text that is Persian already, passed on
// unchanged, then the general sentence with Whole false. Calls Word, which may call back here for
// a reason inside the reason.
TFailureText Reason(const QString& reason)
{
    // Built before Word is called, so the nested calls find it complete and do not enter its
    // initialisation again.
    static const std::vector<TCompiled> reasons = Compile(kReasons);
    if (std::optional<TFailureText> worded = Word(reason, reasons))
        return *worded;
    if (SaidInPersian(reason))
        return {reason, true};
    return {QString::fromUtf8(kUnknownReason), false};
}

// For example, a restore failure on "a" with the reason "it is cut short (10 of 20 bytes of
// state)" gives two captures: the file name, isolated, and the reason, which goes through Reason
// and comes back holding 10 and 20. The recursion ends because a captured reason is shorter than
// the text it came from, the row's fixed words being left out.
std::optional<TFailureText> Word(const QString& text, const std::vector<TCompiled>& table)
{
    for (const TCompiled& row : table) {
        const QRegularExpressionMatch match = row.Pattern.match(text);
        if (!match.hasMatch())
            continue;
        // Stays true for a row without a nested reason: file names and numbers count as known,
        // whatever they hold.
        bool whole = true;
        QStringList parts;
        for (int i = 1; i <= match.lastCapturedIndex(); ++i) {
            if (i == row.Wording->Reason) {
                const TFailureText reason = Reason(match.captured(i));
                // Added without the left-to-right marks, since it is a Persian phrase and must
                // read right to left with the sentence around it.
                parts << reason.Text;
                // One unknown reason at any depth makes the whole message incomplete, even though
                // the outer sentence was recognised.
                whole = whole && reason.Whole;
            } else {
                parts << LeftToRight(match.captured(i));
            }
        }
        // The first matching row settles the result, even when its reason was unknown; later rows
        // are not tried.
        return TFailureText{Fill(QString::fromUtf8(row.Wording->Persian), parts), whole};
    }
    return std::nullopt;
}

} // namespace

TFailureText PersianFailure(const QString& message)
{
    static const std::vector<TCompiled> failures = Compile(kFailures);
    // Trimmed because the patterns are anchored at both ends: a line feed after the message would
    // keep every row from matching.
    if (std::optional<TFailureText> worded = Word(message.trimmed(), failures))
        return *worded;
    // Reached when the opening words are unknown. The reason is not looked up on its own then,
    // even if the second table has it.
    return {QString::fromUtf8(kUnknownFailure), false};
}

} // namespace antsim
