// The main window's wiring: its layout and texts, the fitting to the playfield picture, the
// parameter entry, the mouse presses, the frame loop, and saving and restoring the state. The
// world's own rules (spawning, tools, text parsing) are tested with the world; here we check that
// the window reaches them correctly.

#include "app/main_window.h"
#include "app/playfield_view.h"
#include "app/radio_group.h"
#include "tests/app/test_form.h"

#include "app/texts.h"
#include "simulation/landmarks.h"
#include "tests/test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h> // mkfifo
#include <unistd.h>

using namespace antsim;

namespace {

// ---- the texts as the window must show them ----

const QString kGroupBox1Text = QStringLiteral(" امکانات ");
// The spaces around the words are part of the title and are compared exactly, here and in the
// other two group titles.
const QString kRadioGroup1Text = QStringLiteral(" اشياء / افعال ");
const QString kGroupBox2Text = QStringLiteral(" پارامتر ها ");
const QString kLabel1Text = QStringLiteral("تعداد");
const QString kLabel3Text = QStringLiteral("ديوانگي");
const QString kLabel4Text = QStringLiteral("سرعت");
const QString kButton1Text = QStringLiteral("اعمال گزينه");
const QString kButton2Text = QStringLiteral("راهنما");
// The order is the tool number that the selector reports: 0 places an obstacle, 1 food, 2 a nest,
// 4 removes a landmark and 5 tracks an ant. Tests below pass these numbers directly, so moving an
// entry changes what they press.
const QStringList kToolItems = {QStringLiteral("مانع"), QStringLiteral("غذا"), QStringLiteral("حفره"), QStringLiteral("ترس..."), QStringLiteral("حذف مانع"), QStringLiteral("ردگيري")};
// One entry for each line of the explanation box. The comparison is exact, including the space
// that ends some of the lines.
const QStringList kMemoLines = {
    QStringLiteral("به ما اندکي غذا بدهيد، حفره ها، موانع و غيره راتعيين کنيد و "),
    QStringLiteral("سپس اندکي نيز صبر کنيد تا ... جادو عمل کند"),
    QStringLiteral("هيچ مورچه اي به درستي نمي داندچه چيزي کجا قرار داده شده "),
    QStringLiteral("است، مقدار حافظه ما نيز بسيار کم مي باشد"),
    QStringLiteral("همچنين اين برنامه نويس تنبل نيز به ما کمک نمي کند"),
    QStringLiteral("آنچه ما مورچه ها مي دانيم شامل موارد زير است"),
    QStringLiteral("- مقدار کوتاهي از آخرين مسيري که طي نموده ايم"),
    QStringLiteral("- مدت زماني که به دنبال اهداف خود (غذا/حفره) بوده ايم"),
    QStringLiteral("- و ما اين اطلاعات را به همه کساني که در راهملاقات مي کنيم "),
    QStringLiteral("مي گوئيم"),
};
const QStringList kHelpItems = {
    QStringLiteral(" 1 - سرعت شبيه سازي بستگي به قدرت پردازشگر دارد، اگر خيلي آهسته بود، تعداد مورچه ها را کم کنيد "),
    QStringLiteral(" 2 - محدوده پيشنهادي : تعداد ( 1000 تا 5000 ) ، ديوانگي ( 0 تا 0.8 )، سرعت ( 0.5 تا 4 )ه"),
    QStringLiteral(" 3 - شما مي توانيد مقدار دلخواه خود را با مسئوليت خود وارد کنيد "),
    QStringLiteral(" 4 - لطفا مقدار منفي وارد نکنيد ... خب ؟"),
};
// The caption of the main window. Message boxes carry kTitle instead, so the two must not be
// swapped.
const QString kCaption = QStringLiteral("شبيه سازي رفتار مورچه ها - antsim - 2026");
const QString kTitle = QStringLiteral("شبيه سازي مورچه - antsim");

// ---- helpers ----

std::string DataDir() { return GeneratedDataDir().string(); }

// Reads in binary mode, so no byte is translated. A file that cannot be opened gives an empty
// string, because an iterator over a failed stream equals the end iterator at once.
std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Types `text` into `edit` key by key, each key carrying its character, as a keyboard with a
// Persian layout would; QTest::keyClicks cannot send characters outside Latin-1.
void TypeKeys(QLineEdit* edit, const QString& text)
{
    for (const QChar c : text) {
        // Qt's key codes for ASCII letters are the codes of the capitals, so 'a' is sent as 0x41,
        // which is Qt::Key_A. A character beyond ASCII gets Key_unknown, and the field takes it
        // from the event's text instead.
        const int key = c.unicode() < 0x80 ? QChar(c).toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        // sendEvent delivers before it returns, so the events may live on the stack and the field
        // has changed by the next character.
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    }
}

// Replaces the field's text by typing over it.
void Retype(QLineEdit* edit, const QString& text)
{
    // Selecting and deleting first makes an empty text work too: TypeKeys then sends nothing and
    // the field stays empty, which the cases with "" rely on.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeKeys(edit, text);
}

// Watches for a modal message box while the code under test runs, notes what it shows and
// presses its OK button once `closeWhen` holds (or after a few seconds).
class ModalBoxWatcher {
public:
    // The watcher must exist before the call that opens the box, because that call does not return
    // until the box is closed. The default condition closes the box at the first poll that finds
    // it.
    explicit ModalBoxWatcher(std::function<bool()> closeWhen = [] { return true; })
        : closeWhen_(std::move(closeWhen))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        // A modal box runs an event loop of its own, and this timer keeps firing inside it. That
        // is how the watcher gets control while the code under test is still blocked in the box.
        poll_.start(10);
    }

    // Stays false if no message box ever appeared. Tests check it first, since the fields below
    // then hold just their defaults.
    bool seen = false;
    QString title;
    QString text;
    QString details;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons; // the box's answers, not its button that shows the details
    Qt::LayoutDirection direction = Qt::LeftToRight;

private:
    void Poll()
    {
        // Gives null both when nothing modal is open and when the modal widget is not a message
        // box, so other dialogs are left alone.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The contents are noted once, at the first poll that sees the box, and the time limit
        // counts from that moment. A watcher therefore describes the first box it meets.
        if (!seen) {
            seen = true;
            title = box->windowTitle();
            text = box->text();
            details = box->detailedText();
            icon = box->icon();
            direction = box->layoutDirection();
            // A button that is not a standard one, such as the one that unfolds the details,
            // answers NoButton and is left out. The '&' that marks a shortcut letter is removed,
            // so "&OK" is noted as "OK".
            for (QAbstractButton* button : box->buttons())
                if (box->standardButton(button) != QMessageBox::NoButton)
                    buttons << button->text().remove(QLatin1Char('&'));
            shownAt_.start();
        }
        // The limit of 5000 ms lets a test whose condition never comes true go on and fail in its
        // own checks instead of hanging in the box. The box must offer an OK button, as its
        // pointer is used at once.
        if (closeWhen_() || shownAt_.elapsed() > 5000)
            box->button(QMessageBox::Ok)->click();
    }

    // Called at each poll while the box is open and not before, so a condition may use its first
    // call as the moment the box appeared.
    std::function<bool()> closeWhen_;
    QTimer poll_;
    QElapsedTimer shownAt_;
};

// A form whose frames fail on demand: a listener of its run throws after a step.
class FailingForm : public TTestForm {
public:
    FailingForm() { Run.AddListener(&failure_); }
    // Run belongs to the base class and outlives failure_, which is destroyed right after this
    // body. Without the removal Run would keep a pointer to a dead listener.
    ~FailingForm() override { Run.RemoveListener(&failure_); }

    // Works once: the listener clears it before throwing, so the frame after the failed one
    // succeeds.
    bool failNext = false;
    // Chooses what is thrown: a std::runtime_error with a message, or a plain int that carries no
    // words at all.
    bool throwStd = true;

private:
    struct TFailure : antsim::TRunListener {
        explicit TFailure(FailingForm& owner) : form(owner) {}
        void FrameStepped(const TWorld&) override
        {
            if (!form.failNext)
                return;
            // Must come before the throw, since nothing after a throw runs. Left set, it would
            // make every later frame fail and the frames could not be seen to resume.
            form.failNext = false;
            if (form.throwStd)
                throw std::runtime_error("an ant stepped off the world");
            // An int is not derived from std::exception, so it passes a handler for that type and
            // can be caught just by a handler for int or for everything.
            throw 42;
        }
        FailingForm& form;
    };
    TFailure failure_{*this};
};

// Common ground of the window tests. MakeForm gives a created but hidden window with a still
// world, and Show is added where a press or a picture has to pass through the real window.
class Form1Test : public ::testing::Test {
protected:
    // The stones and the dark picture, for folders whose playfield picture a test makes.
    static void CopyStonesAndShadow(const TTempDir& dir)
    {
        dir.CopyGenerated("nbackgroundDark.jpg");
        dir.CopyGenerated("piedra01.bmp");
    }

    // A created window with its frame loop stopped: the tests decide when frames run.
    template <class Form = TTestForm>
    std::unique_ptr<Form> MakeForm(const std::string& dataDir = DataDir())
    {
        auto form = std::make_unique<Form>();
        const TStatus status = form->FormCreate(dataDir);
        // EXPECT rather than ASSERT, because a fatal assertion cannot stand in a function that
        // returns a value. After a failed creation the form is still returned and the test goes on
        // with it.
        EXPECT_TRUE(status.IsOk()) << status.Message();
        // Stopped before the test returns to the event loop, so the world is still the one just
        // created. Tests either start the timer again or call ApplicationEvents1Idle for single
        // frames.
        form->ApplicationEvents1->stop();
        return form;
    }

    // Shows the window so that presses travel the whole way from the window system.
    static void Show(TTestForm& form)
    {
        form.show();
        // A failed ASSERT here leaves this helper and not the test that called it; the failure is
        // recorded all the same.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    static QPoint At(int x, int y) { return QPoint(x, y); }
};

// ---- layout ----

struct ControlRow {
    // The object name by which findChild looks the control up.
    const char* name;
    const char* parent;
    QRect designed;   // before the window is fitted
    QRect fitted;     // fitted to the 800 × 600 playfield picture
    QString caption;  // title, text or caption; empty for none
};

// Asks for the group box first, then label, field and button, and returns the text of the first
// match. Any other widget, such as the explanation box, gives an empty string, which is what its
// row expects.
QString CaptionOf(QWidget* w)
{
    if (auto* box = qobject_cast<QGroupBox*>(w))
        return box->title();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    return {};
}

TEST_F(Form1Test, ControlsHaveTheirParentsGeometriesAndCaptions)
{
    // Fitting to the 800 × 600 picture moves the panel to 800 + 10 = 810 and stretches it from 510
    // to 600. The banner keeps its distance from the panel's lower edge, so it goes down by the
    // same 90, from 465 to 555. The other controls sit at the same place inside the panel before
    // and after.
    const std::vector<ControlRow> rows = {
        {"GroupBox1", "Form1", {455, 0, 246, 510}, {810, 0, 246, 600}, kGroupBox1Text},
        {"Image1", "GroupBox1", {2, 465, 242, 43}, {2, 555, 242, 43}, {}},
        {"RadioGroup1", "GroupBox1", {16, 12, 217, 131}, {16, 12, 217, 131}, kRadioGroup1Text},
        {"GroupBox2", "GroupBox1", {16, 144, 217, 121}, {16, 144, 217, 121}, kGroupBox2Text},
        {"Edit1", "GroupBox2", {118, 14, 41, 22}, {118, 14, 41, 22}, "2000"},
        {"Edit3", "GroupBox2", {118, 38, 41, 22}, {118, 38, 41, 22}, "0.2"},
        {"Edit4", "GroupBox2", {118, 62, 41, 22}, {118, 62, 41, 22}, "1"},
        {"Button1", "GroupBox2", {16, 88, 105, 25}, {16, 88, 105, 25}, kButton1Text},
        {"Memo1", "GroupBox1", {4, 266, 236, 142}, {4, 266, 236, 142}, {}},
        {"Button2", "GroupBox1", {170, 406, 65, 25}, {170, 406, 65, 25}, kButton2Text},
    };
    // FormCreate is not called on this one, so it still has its designed geometry. The second form
    // has been through FormCreate and is fitted.
    TTestForm designed;
    const auto fitted = MakeForm();
    for (const ControlRow& row : rows) {
        SCOPED_TRACE(row.name);
        for (TTestForm* form : {&designed, fitted.get()}) {
            // The search goes through all levels of children, so it would find a control placed
            // under the wrong parent. The parent is therefore checked separately.
            auto* w = form->findChild<QWidget*>(QString::fromLatin1(row.name));
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(row.parent));
            EXPECT_EQ(w->geometry(), form == &designed ? row.designed : row.fitted);
            EXPECT_EQ(CaptionOf(w), row.caption);
        }
    }
}

// Labels stand where designed and grow to the left-to-right extent of their caption, so no
// caption is cut, and they stay right of their fields.
TEST_F(Form1Test, LabelsShowTheirWholeCaptionRightOfTheirField)
{
    struct Row {
        const char* name;
        QPoint topLeft;
        QString caption;
        const char* field;
    };
    const std::vector<Row> rows = {
        {"Label1", {169, 16}, kLabel1Text, "Edit1"},
        {"Label3", {169, 40}, kLabel3Text, "Edit3"},
        {"Label4", {169, 65}, kLabel4Text, "Edit4"},
    };
    TTestForm form;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* label = form.findChild<QLabel*>(QString::fromLatin1(row.name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->parentWidget(), form.GroupBox2);
        EXPECT_EQ(label->text(), row.caption);
        EXPECT_EQ(label->pos(), row.topLeft);
        // A label narrower than its size hint would cut the caption; with a wider font the label
        // has to grow instead of keeping a designed width.
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_LE(label->geometry().right(), form.GroupBox2->width());
        // right() is the last column inside the field: for Edit1 118 + 41 − 1 = 158, and its label
        // starts at 169.
        EXPECT_GT(label->x(), form.findChild<QWidget*>(QString::fromLatin1(row.field))->geometry().right());
    }
}

TEST_F(Form1Test, ToolSelectorHasSixItemsWithTheFirstSelected)
{
    TTestForm form;
    ASSERT_EQ(form.RadioGroup1->ItemCount(), kToolItems.size());
    for (int i = 0; i < form.RadioGroup1->ItemCount(); ++i) {
        EXPECT_EQ(form.RadioGroup1->Item(i)->text(), kToolItems[i]) << i;
        EXPECT_EQ(form.RadioGroup1->Item(i)->parentWidget(), form.RadioGroup1) << i;
    }
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), 0);

    form.RadioGroup1->SetItemIndex(4);
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), 4);
    // −1 stands for no selection. An exclusive group of radio buttons does not let its checked
    // button be switched off, so the selector has to get around that rule for a moment.
    form.RadioGroup1->SetItemIndex(-1);
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), -1);
    for (int i = 0; i < form.RadioGroup1->ItemCount(); ++i)
        EXPECT_FALSE(form.RadioGroup1->Item(i)->isChecked()) << i;
    // Unchecking everything keeps the items exclusive.
    form.RadioGroup1->SetItemIndex(2);
    // If the exclusive rule had stayed off after the −1, picking 5 could leave item 2 checked
    // beside it.
    form.RadioGroup1->SetItemIndex(5);
    EXPECT_FALSE(form.RadioGroup1->Item(2)->isChecked());
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), 5);
}

TEST_F(Form1Test, ExplanationBoxHoldsTheTenLinesReadOnlyAndRightAligned)
{
    TTestForm form;
    // The plain text joins the paragraphs with a line feed, so splitting it gives one entry for
    // each paragraph, and the number, order and wording of the lines are compared together.
    EXPECT_EQ(form.Memo1->toPlainText().split(QLatin1Char('\n')), kMemoLines);
    EXPECT_TRUE(form.Memo1->isReadOnly());
    EXPECT_EQ(form.Memo1->frameShape(), QFrame::NoFrame);
    // The box takes the colour of the panel instead of the usual white of a text field; together
    // with the missing frame it reads as a part of the panel.
    EXPECT_EQ(form.Memo1->palette().color(QPalette::Base), form.palette().color(QPalette::Button));
    // The mask keeps the horizontal part of the alignment, so a vertical flag set beside it does
    // not disturb the comparison.
    EXPECT_EQ(form.Memo1->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
}

// Every line of the explanation shows whole, on a line of its own, with nothing to scroll.
TEST_F(Form1Test, ExplanationFitsItsBoxWithoutACutLine)
{
    TTestForm form;
    // The window is shown first, so that the viewport and the scroll bar have their real sizes
    // when they are measured.
    Show(form);
    QPlainTextEdit& memo = *form.Memo1;
    EXPECT_EQ(memo.verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(memo.verticalScrollBar()->isVisible());
    EXPECT_GE(memo.font().pixelSize(), 9) << "still readable";
    const auto* layout = memo.document()->documentLayout();
    // The document keeps its margin above the first line and below the last, hence twice. The loop
    // adds the height of each paragraph, and the sum must fit in the viewport.
    double height = 2 * memo.document()->documentMargin();
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        // A paragraph laid out on more than one line has been wrapped. The scroll bar's range
        // alone would not tell which line it was.
        EXPECT_EQ(block.layout()->lineCount(), 1) << "line " << block.blockNumber() << " wraps";
        height += layout->blockBoundingRect(block).height();
    }
    EXPECT_LE(height, memo.viewport()->height());
}

TEST_F(Form1Test, WindowReadsRightToLeftWithItsCaptionFontAndFixedFrame)
{
    TTestForm form;
    EXPECT_EQ(form.windowTitle(), kCaption);
    EXPECT_EQ(FormCaption(), kCaption);
    EXPECT_EQ(ApplicationTitle(), kTitle);
    EXPECT_EQ(form.pos(), QPoint(274, 144));
    // The width is the panel's designed left edge plus its width, 455 + 246 = 701.
    EXPECT_EQ(form.size(), QSize(701, 510));
    EXPECT_EQ(form.minimumSizeHint().height(), 510) << "the side panel is never cut";
    // The maximize button is absent while the minimize button and the system menu stay.
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowSystemMenuHint);

    // The font shipped with the program, so that every machine lays the form out alike.
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_EQ(form.font().family(), QStringLiteral("Vazirmatn UI"));

    // A sample of the form, a group, the selector, a field, the text box and a button. Direction
    // and font are inherited from the form unless a control sets its own, so a control that
    // stopped inheriting would show here.
    for (QWidget* w : std::initializer_list<QWidget*>{&form, form.GroupBox1, form.RadioGroup1, form.Edit1, form.Memo1,
                                                      form.Button2}) {
        EXPECT_EQ(w->layoutDirection(), Qt::RightToLeft) << w->objectName().toStdString();
        // The explanation box takes the size at which its lines fit (ExplanationFitsItsBox...).
        if (w != form.Memo1) {
            EXPECT_EQ(w->font().pixelSize(), 11) << w->objectName().toStdString();
        }
    }
    // Digits would align left by their own direction: the fields align right explicitly.
    for (QLineEdit* edit : {form.Edit1, form.Edit3, form.Edit4})
        EXPECT_TRUE(edit->alignment() & Qt::AlignRight) << edit->objectName().toStdString();
}

TEST_F(Form1Test, TabOrderRunsFromTheSelectorThroughTheParametersToHelp)
{
    TTestForm form;
    // The first item stands for the whole selector; its other items are not looked for.
    const std::vector<QWidget*> expected = {form.RadioGroup1->Item(0), form.Edit1, form.Edit3, form.Edit4,
                                            form.Button1,               form.Memo1, form.Button2};
    std::vector<QWidget*> seen;
    QWidget* w = expected.front();
    // The focus chain is a ring through all widgets of the window, including those that take no
    // focus. The walk starts at the selector, keeps the widgets of interest in the order met, and
    // stops when it is back at the start or has found them all.
    do {
        if (std::find(expected.begin(), expected.end(), w) != expected.end())
            seen.push_back(w);
        w = w->nextInFocusChain();
    } while (w != expected.front() && seen.size() < expected.size());
    EXPECT_EQ(seen, expected);
}

TEST_F(Form1Test, BannerShowsItsMarksOnThePanelWithBlackLeftOut)
{
    const auto form = MakeForm();
    // The file is read here again, apart from the form, so the dots shown are compared with the
    // source and not with what the form made of it.
    const QImage banner(QString::fromStdString((GeneratedDataDir() / "banner.bmp").string()));
    ASSERT_EQ(banner.size(), QSize(197, 42));
    ASSERT_EQ(form->Image1->pixmap().size(), banner.size());
    // Unscaled at the top left corner; the black field lets the panel show through.
    const QImage shown = form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The colour expected wherever the banner is black, since the black dots are transparent on
    // the panel.
    const QRgb panel = form->palette().color(QPalette::Button).rgb();
    int marks = 0;
    for (int y = 0; y < banner.height(); ++y)
        for (int x = 0; x < banner.width(); ++x) {
            const QRgb dot = banner.pixel(x, y);
            // Exactly 0, 0, 0 counts as black. A very dark dot such as 1, 0, 0 is a mark and must
            // be shown in its own colour.
            const bool black = qRed(dot) == 0 && qGreen(dot) == 0 && qBlue(dot) == 0;
            marks += !black;
            // ASSERT ends the test at the first wrong dot, where EXPECT could report up to 197 ×
            // 42 = 8274 of them.
            ASSERT_EQ(shown.pixel(x, y), black ? panel : dot) << x << "," << y;
        }
    // An entirely black banner would pass the loop without showing that anything was drawn.
    EXPECT_GT(marks, 0);
}

// ---- fitting ----

TEST_F(Form1Test, WindowFitsItsClientAreaToThePlayfieldPicture)
{
    struct Row {
        QSize picture;
        QSize client;
        int panelLeft;
        int bannerTop;
    };
    // The panel starts 10 dots right of the picture and is 246 wide, so 640 gives 650 and a client
    // width of 896. The height is the larger of the picture's and 510, so 480 becomes 510 while
    // 530 stays. The banner's top is 45 above the bottom: 510 − 45 = 465 and 530 − 45 = 485.
    const std::vector<Row> rows = {
        {{800, 600}, {1056, 600}, 810, 555},
        {{640, 480}, {896, 510}, 650, 465},  // shorter than the side panel
        {{700, 530}, {956, 530}, 710, 485},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.picture.width());
        TTempDir dir;
        QImage picture(row.picture, QImage::Format_RGB32);
        // One flat colour will do, because the checks below concern sizes and places alone.
        picture.fill(QColor(120, 160, 90));
        ASSERT_TRUE(picture.save(QString::fromStdString((dir.path() / "nbackground.jpg").string()), "JPG"));
        dir.CopyGenerated("banner.bmp");
        CopyStonesAndShadow(dir);
        const auto form = MakeForm(dir.path().string());
        // Makes sure that the form loaded the picture made here; otherwise the geometry checks
        // would compare against the wrong size.
        ASSERT_EQ(form->Run.World().Width(), row.picture.width());
        EXPECT_EQ(form->size(), row.client);
        EXPECT_EQ(form->sizeHint(), row.client);
        // The view is as wide as the picture but as high as the client area, so the 480 high
        // picture gets a view of 510. The scale must still be 1 there, not stretched to fill the
        // extra 30 rows.
        EXPECT_EQ(form->Playfield->geometry(), QRect(0, 0, row.panelLeft - 10, row.client.height()));
        EXPECT_EQ(form->Playfield->Scale(), 1) << "at its designed size the picture shows dot for dot";
        EXPECT_EQ(form->GroupBox1->geometry(), QRect(row.panelLeft, 0, 246, row.client.height()));
        EXPECT_EQ(form->Image1->geometry(), QRect(2, row.bannerTop, 242, 43));
        // Fitting changes the size and leaves the window at its designed place.
        EXPECT_EQ(form->pos(), QPoint(274, 144));
    }
}

TEST_F(Form1Test, CreationFailsWithoutThePlayfieldPictureAndRunsNothing)
{
    TTempDir dir;
    dir.CopyGenerated("banner.bmp");
    CopyStonesAndShadow(dir);
    TTestForm form;
    // Called directly, because MakeForm expects the creation to succeed.
    const TStatus status = form.FormCreate(dir.path().string());
    EXPECT_FALSE(status.IsOk());
    // The message has to name the missing file, so that a user can tell what to put back.
    EXPECT_NE(status.Message().find("nbackground.jpg"), std::string::npos) << status.Message();
    EXPECT_FALSE(form.FramesRunning());
    EXPECT_FALSE(form.isVisible());
    // Input reaching a window without a simulation changes nothing and does not crash.
    QTest::mouseClick(&form, Qt::LeftButton, {}, At(100, 100));
    Retype(form.Edit1, QStringLiteral("10"));
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    // The button takes another way to the parameters than Enter in a field, so both are tried on
    // the window that has no simulation.
    form.Button1Click();
    EXPECT_TRUE(form.Run.World().Ants.empty());
}

TEST_F(Form1Test, TheSeedStartsTheWorldsRandomSource)
{
    TTestForm form;
    // Passes a seed of its own, which MakeForm does not do, and so has to stop the frames itself
    // to keep the ants at their starting places.
    ASSERT_TRUE(form.FormCreate(DataDir(), 7).IsOk());
    form.ApplicationEvents1->stop();
    EXPECT_EQ(form.Run.World().StartSeed, 7u);
    // Two worlds are built from the pictures the form has loaded: one with the same seed, which
    // must match the form's ant by ant, and one with the default seed, which must not.
    TWorld same, plain;
    same.Create(form.Run.World().Pictures, 7);
    plain.Create(form.Run.World().Pictures);
    // Stops the test here if the populations differ, since the loop uses one index for both.
    ASSERT_EQ(form.Run.World().Ants.size(), same.Ants.size());
    bool differsFromSeed0 = false;
    for (size_t i = 0; i < same.Ants.size(); ++i) {
        const TVector3 at = form.Run.World().Ants[i]->Position;
        EXPECT_TRUE(at.X == same.Ants[i]->Position.X && at.Y == same.Ants[i]->Position.Y) << "ant " << i;
        // One ant in a different place is enough. Without this check the test would also pass if
        // the seed were ignored everywhere.
        differsFromSeed0 = differsFromSeed0 || at.X != plain.Ants[i]->Position.X || at.Y != plain.Ants[i]->Position.Y;
    }
    EXPECT_TRUE(differsFromSeed0);
}

TEST_F(Form1Test, MissingBannerLeavesThePanelEmptyButTheWindowRuns)
{
    TTempDir dir;
    dir.CopyGenerated("nbackground.jpg");
    CopyStonesAndShadow(dir);
    const auto form = MakeForm(dir.path().string());
    EXPECT_TRUE(form->Image1->pixmap().isNull());
    // 2000 is the starting population, the same number the count field shows at the start.
    // Reaching it proves that creation went on past the banner.
    EXPECT_EQ(form->Run.World().Ants.size(), 2000u);
}

// Collects Qt's warnings while it lives.
class TWarningLog {
public:
    TWarningLog()
    {
        // Qt's message handler is a plain function and cannot carry an object, so the text is kept
        // in a static member. It must be cleared for each new log, and two logs alive at once
        // would share it.
        text_.clear();
        previous_ = qInstallMessageHandler(Record);
    }
    // Puts back the handler that was installed before. Logs must therefore end in the reverse
    // order of their creation, which scopes provide.
    ~TWarningLog() { qInstallMessageHandler(previous_); }
    // A copy would put the previous handler back a second time, possibly while another log is
    // still collecting.
    TWarningLog(const TWarningLog&) = delete;
    TWarningLog& operator=(const TWarningLog&) = delete;
    std::string Text() const { return text_; }

private:
    static void Record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Messages of other types are dropped, and nothing is passed on to the previous handler
        // while the log lives.
        if (type == QtWarningMsg)
            text_ += message.toStdString() + "\n";
    }
    static inline std::string text_;
    QtMessageHandler previous_ = nullptr;
};

// A banner that cannot serve is passed over with a warning naming it and why; the window still
// runs. A named pipe must not hold the start: should the window wait on it, a helper opens the
// pipe's other end after a while to let it go, and the test fails.
TEST_F(Form1Test, BannerThatCannotServeIsPassedOverWithAWarning)
{
    const std::string banner = ReadFileBytes(GeneratedDataDir() / "banner.bmp");
    // 1025 dots wide: over the banner's limit of 1024 on a side (the header is enough to tell).
    std::string wide = banner.substr(0, 54);
    // Bytes 18 and 19 are the low bytes of the width in a BMP header, lowest first: 0x01 + 0x04 ×
    // 256 = 1025. The two bytes above them are already zero, since the real width is 197.
    wide[18] = char(0x01);
    wide[19] = char(0x04);
    // Each case gets a fresh folder and puts something unusable at the banner's path; `reason` is
    // a piece of the text that the warning must contain.
    const struct {
        const char* name;
        std::function<void(const TTempDir&, const std::filesystem::path&)> make;
        const char* reason;
    } cases[] = {
        {"named pipe", [](const TTempDir&, const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "not a plain file"},
        {"folder", [](const TTempDir&, const std::filesystem::path& file) { std::filesystem::create_directory(file); },
         "folder"},
        {"too large", [&](const TTempDir& dir, const std::filesystem::path&) { dir.Write("banner.bmp", wide); },
         "too large (1025 × "},
        {"cut short", [&](const TTempDir& dir, const std::filesystem::path&) { dir.Write("banner.bmp", banner.substr(0, 100)); },
         "truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        dir.CopyGenerated("nbackground.jpg");
        CopyStonesAndShadow(dir);
        const std::filesystem::path file = dir.path() / "banner.bmp";
        c.make(dir, file);

        std::mutex mutex;
        std::condition_variable done;
        bool finished = false, released = false;
        // Runs beside the creation, because a thread waiting on a pipe could not help itself. In
        // the normal case it is woken as soon as the window exists and ends without touching the
        // file.
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            // Waiting with a condition copes with both a wake-up without cause and a notice given
            // before the wait began. It returns true once `finished` is set and false if 10
            // seconds pass without it.
            if (done.wait_for(lock, std::chrono::seconds(10), [&] { return finished; }))
                return;
            // With O_NONBLOCK, opening a pipe for writing fails at once if nobody has it open for
            // reading, so the helper cannot get stuck too. For the pipe, success means that a
            // reader was there, that is, the window was waiting.
            const int end = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
            released = end >= 0;
            // Opening lets a reader blocked in its open go on, and closing gives it the end of the
            // file, so the creation can finish and the test can report.
            if (end >= 0)
                ::close(end);
        });
        std::string warnings;
        std::unique_ptr<TTestForm> form;
        {
            // The log covers the creation alone; the handler is put back at the end of this block,
            // before any check runs.
            const TWarningLog log;
            form = MakeForm(dir.path().string());
            warnings = log.Text();
        }
        {
            // Set under the mutex, so the change cannot fall between the helper's look at the flag
            // and its going to sleep, where the notice would be lost.
            const std::lock_guard lock(mutex);
            finished = true;
        }
        done.notify_one();
        // Must come before `released` is read, as the helper writes it without the lock, and
        // before the mutex and the folder it uses are destroyed.
        watchdog.join();

        EXPECT_FALSE(released) << "the window waited on the banner";
        EXPECT_TRUE(form->Image1->pixmap().isNull());
        EXPECT_EQ(form->Run.World().Ants.size(), 2000u);
        // The warning quotes the full path, so the file can be found from the message alone.
        EXPECT_NE(warnings.find("\"" + file.string() + "\""), std::string::npos) << warnings;
        EXPECT_NE(warnings.find(c.reason), std::string::npos) << warnings;
    }
}

// ---- help ----

TEST_F(Form1Test, HelpTextIsExact)
{
    // The line feed comes before the carriage return, twice, which is not the usual order of a
    // line end. The comparison is exact, so it has to stay this way.
    const QString separator = QStringLiteral("\n\r\n\r");
    // Built in the order of the help text: the four numbered items, the list of keys and the
    // pointer to the manual, each followed by the separator, and a single space at the very end.
    QString expected;
    for (const QString& item : kHelpItems)
        expected += item + separator;
    expected += QStringLiteral(" کلیدهای میانبر:\n"
                               "فاصله: توقف / ادامه\n"
                               "پیکان راست / پیکان چپ: یک فریم به جلو / عقب (هنگام توقف)\n"
                               "Ctrl+R: از نو، درست مانند اجرای تازه\n"
                               "+ / −: اجرای تندتر / کندتر\n"
                               "1 … 6: انتخاب ابزار\n"
                               "Ctrl+S / Ctrl+O: ذخیره / بازکردن وضعیت\n"
                               "Ctrl+Shift+S / Ctrl+Shift+O: ذخیره / بازکردن جلسه\n"
                               "Ctrl+P: ذخیرهٔ تصویر فریم\n"
                               "Ctrl+E: ساخت ویدیو از فریم‌های اجراشده\n"
                               "C / A / T / N: نمودار / کار مورچه‌ها / رفت‌وآمد / خبرها\n"
                               "I: نمایش مورچهٔ ردگیری‌شده\n"
                               "Ctrl+= / Ctrl+- / Ctrl+0: بزرگ‌نمایی / کوچک‌نمایی / همهٔ زمین\n"
                               "F: مقایسهٔ دو آینده\n"
                               "F1 / Shift+F1: راهنمای برنامه / همین فهرست کلیدها\n"
                               "Ctrl+Q: خروج از برنامه") +
                separator;
    expected += QStringLiteral("راهنمای کامل برنامه همراه آن است: منوی راهنما ← راهنمای برنامه (F1)") + separator +
                QLatin1Char(' ');
    EXPECT_EQ(HelpText(), expected);
}

TEST_F(Form1Test, HelpBoxIsModalWithOneOkAndTheFramesKeepRunningBehindIt)
{
    const auto form = MakeForm();
    Show(*form);
    // MakeForm stopped the frames, so they are started again to see whether the open box holds
    // them up.
    form->ApplicationEvents1->start();
    uint64_t framesWhenShown = 0;
    bool framesRanBehind = false;
    ModalBoxWatcher watcher([&] {
        // Zero means that the box has not been seen yet, and adding 1 keeps the stored number from
        // being zero itself. If the box is first seen after 0 frames, 1 is stored and more than 3
        // are needed, so the box is closed once 4 frames have run.
        if (framesWhenShown == 0)
            framesWhenShown = form->Run.FramesStepped() + 1;
        framesRanBehind = form->Run.FramesStepped() > framesWhenShown + 2;
        return framesRanBehind;
    });
    // Does not return before the watcher has closed the box, so everything below looks at what was
    // noted while it was open.
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    ASSERT_TRUE(watcher.seen);
    EXPECT_EQ(watcher.title, kTitle);
    // The expected text goes through the same HelpBoxText as the box's own; the wording itself is
    // checked by HelpTextIsExact.
    EXPECT_EQ(watcher.text, HelpBoxText(HelpText(), Qt::RightToLeft));
    EXPECT_EQ(watcher.icon, QMessageBox::NoIcon);
    EXPECT_EQ(watcher.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(watcher.direction, Qt::RightToLeft);
    // Still false if the watcher gave up after its time limit, so frames that stood still behind
    // the box fail here.
    EXPECT_TRUE(framesRanBehind);
}

// ---- parameter entry ----

struct CountCase {
    const char* name;
    std::vector<QString> entries; // each typed into the count field and entered
    // For an entry that is refused this is 2000, the population at the start.
    size_t antsAfter;
};
// GoogleTest finds this function by the type of its argument and prints the case's name instead of
// the raw bytes of the struct.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class CountEntryTest : public Form1Test, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountEntryTest, EnterInTheCountFieldResizesThePopulationOrChangesNothing)
{
    const CountCase& c = GetParam();
    const auto form = MakeForm();
    std::vector<THormiguita*> before;
    std::vector<TVector3> positions;
    for (const auto& ant : form->Run.World().Ants) {
        // The addresses are kept to tell an ant that stayed from a new one standing at the same
        // place. The ants that were removed are not looked at through them later.
        before.push_back(ant.get());
        positions.push_back(ant->Position);
    }
    // The state of the random source, which moves on with each number drawn; an equal value later
    // means that nothing was drawn.
    const uint32_t seed = form->Run.World().Rng.Seed;

    for (const QString& text : c.entries) {
        Retype(form->Edit1, text);
        QTest::keyClick(form->Edit1, Qt::Key_Return);
        // Holds for refused text as well: the field is neither cleared nor set back to the number
        // in force.
        EXPECT_EQ(form->Edit1->text(), text) << "the field keeps what was typed";
    }

    const auto& ants = form->Run.World().Ants;
    ASSERT_EQ(ants.size(), c.antsAfter);
    // With several entries the first ones may have removed ants: after 0 and then 10, all ten are
    // new and nothing is left to compare.
    if (c.entries.size() == 1) {
        // The ants that stay are the first ones, untouched.
        for (size_t i = 0; i < std::min(ants.size(), before.size()); ++i) {
            // The smaller of the two sizes bounds the loop: 1500 ants are compared after shrinking
            // to 1500, and 2000 after growing to 2500, where the last 500 are new.
            ASSERT_EQ(ants[i].get(), before[i]) << i;
            EXPECT_EQ(ants[i]->Position.X, positions[i].X) << i;
            EXPECT_EQ(ants[i]->Position.Y, positions[i].Y) << i;
        }
    }
    // Growing has to draw numbers for the new ants, so it is left out. The case of 0 and then 10
    // ends below 2000 but spawns ten, hence the second condition.
    if (c.antsAfter <= before.size() && c.entries.size() == 1) {
        EXPECT_EQ(form->Run.World().Rng.Seed, seed) << "no ant was spawned, so no number was drawn";
    }
    // Entering a count must leave the other two parameters at their starting values.
    EXPECT_EQ(form->Run.World().Settings.Craziness, 0.2f);
    EXPECT_EQ(form->Run.World().Settings.Speed, 1.0f);
}

// 2147483648 is one more than a signed 32-bit number holds, so it must be refused and not wrap
// round. The Persian digits read 1500 and have to work like ASCII ones. The function at the end
// names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Counts, CountEntryTest,
    ::testing::Values(CountCase{"Fewer", {QStringLiteral("1500")}, 1500},
                      CountCase{"More", {QStringLiteral("2500")}, 2500},
                      CountCase{"Same", {QStringLiteral("2000")}, 2000},
                      CountCase{"NoneThenTen", {QStringLiteral("0"), QStringLiteral("10")}, 10},
                      CountCase{"Letters", {QStringLiteral("abc")}, 2000},
                      CountCase{"Empty", {QString()}, 2000},
                      CountCase{"Negative", {QStringLiteral("-5")}, 2000},
                      CountCase{"BeyondThirtyTwoBits", {QStringLiteral("2147483648")}, 2000},
                      CountCase{"BeyondTheLargestCount", {QStringLiteral("100001")}, 2000},
                      CountCase{"PersianDigits", {QStringLiteral("\u06F1\u06F5\u06F0\u06F0")}, 1500}),
    [](const ::testing::TestParamInfo<CountCase>& p) { return std::string(p.param.name); });

struct FieldCase {
    const char* name;
    int field; // 1, 3 or 4: the field in which Enter is pressed
    size_t ants;
    float craziness;
    float speed;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class FieldEntryTest : public Form1Test, public ::testing::WithParamInterface<FieldCase> {};

// Every field holds an edited value; Enter applies the field it is pressed in and no other.
TEST_P(FieldEntryTest, EnterAppliesOnlyItsOwnField)
{
    const FieldCase& c = GetParam();
    const auto form = MakeForm();
    // All three values differ from the starting 2000, 0.2 and 1, so a field applied by mistake
    // shows up in the checks.
    Retype(form->Edit1, QStringLiteral("10"));
    Retype(form->Edit3, QStringLiteral("0.5"));
    Retype(form->Edit4, QStringLiteral("3"));
    QLineEdit* field = c.field == 1 ? form->Edit1 : c.field == 3 ? form->Edit3 : form->Edit4;
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(form->Run.World().Ants.size(), c.ants);
    // Compared exactly and not within a tolerance: the text must be read to the very float that
    // the literal in the case gives.
    EXPECT_EQ(form->Run.World().Settings.Craziness, c.craziness);
    EXPECT_EQ(form->Run.World().Settings.Speed, c.speed);
}

// In each row one value is the typed one and the other two are the starting ones.
INSTANTIATE_TEST_SUITE_P(Fields, FieldEntryTest,
                         ::testing::Values(FieldCase{"Count", 1, 10, 0.2f, 1.0f},
                                           FieldCase{"Craziness", 3, 2000, 0.5f, 1.0f},
                                           FieldCase{"Speed", 4, 2000, 0.2f, 3.0f}),
                         [](const ::testing::TestParamInfo<FieldCase>& p) { return std::string(p.param.name); });

struct RealCase {
    const char* text;
    float craziness; // after Enter in the craziness field
    float speed;     // after Enter in the speed field
};

TEST_F(Form1Test, RealFieldsApplyNumbersAndIgnoreOtherText)
{
    // Where a text is refused, the expected value is the starting one, 0.2 or 1. Zero tells the
    // two fields apart: the craziness takes it while the speed stays at 1.
    const std::vector<RealCase> cases = {
        {"0.4", 0.4f, 0.4f},
        {"2", 2.0f, 2.0f},
        {"0", 0.0f, 1.0f},  // a speed of 0 is refused
        {"nan", 0.2f, 1.0f},
        {"abc", 0.2f, 1.0f},
        {"", 0.2f, 1.0f},
        {"\u06F0\u066B\u06F5", 0.5f, 0.5f}, // Persian digits with the Arabic decimal separator
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A new window for each text, so that a refused entry is seen against the starting values
        // and not against those of the case before.
        const auto form = MakeForm();
        const uint32_t seed = form->Run.World().Rng.Seed;
        Retype(form->Edit3, QString::fromUtf8(c.text));
        QTest::keyClick(form->Edit3, Qt::Key_Return);
        Retype(form->Edit4, QString::fromUtf8(c.text));
        QTest::keyClick(form->Edit4, Qt::Key_Return);
        EXPECT_EQ(form->Run.World().Settings.Craziness, c.craziness);
        EXPECT_EQ(form->Run.World().Settings.Speed, c.speed);
        EXPECT_EQ(form->Edit3->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(form->Run.World().Ants.size(), 2000u);
        // Changing these two parameters draws no random number, so the run that follows is not
        // shifted by it.
        EXPECT_EQ(form->Run.World().Rng.Seed, seed);
    }
}

TEST_F(Form1Test, ApplyButtonRunsEachStepOnItsOwn)
{
    struct Row {
        const char* count;
        const char* craziness;
        const char* speed;
        size_t ants;
        float expectCraziness;
        float expectSpeed;
    };
    // In each row at least one field is refused, and the others must be applied all the same: with
    // "12", "x" and "3" the count and the speed change while the craziness stays 0.2. In the last
    // row all three are refused.
    const std::vector<Row> rows = {
        {"abc", "0.4", "2", 2000, 0.4f, 2.0f},
        {"12", "x", "3", 12, 0.2f, 3.0f},
        {"12", "0.7", "", 12, 0.7f, 1.0f},
        {"-1", "", "0", 2000, 0.2f, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.count) + "|" + row.craziness + "|" + row.speed);
        const auto form = MakeForm();
        Retype(form->Edit1, QString::fromUtf8(row.count));
        Retype(form->Edit3, QString::fromUtf8(row.craziness));
        Retype(form->Edit4, QString::fromUtf8(row.speed));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        EXPECT_EQ(form->Run.World().Ants.size(), row.ants);
        EXPECT_EQ(form->Run.World().Settings.Craziness, row.expectCraziness);
        EXPECT_EQ(form->Run.World().Settings.Speed, row.expectSpeed);
    }
}

// Enter, from either Enter key, is consumed by the field; every other key only edits it.
TEST_F(Form1Test, EnterIsConsumedAndOtherKeysOnlyEdit)
{
    const auto form = MakeForm();
    // Sits on the parent of the fields. Qt hands a key event that a widget ignores on to its
    // parent, so a key seen here was not consumed by the field. Returning false lets the event go
    // on as usual.
    struct KeySpy : QObject {
        std::vector<int> keys;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress)
                keys.push_back(static_cast<QKeyEvent*>(event)->key());
            return false;
        }
    } parentSpy;
    form->GroupBox2->installEventFilter(&parentSpy);

    for (QLineEdit* edit : {form->Edit1, form->Edit3, form->Edit4}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        const QString before = edit->text();
        // The cursor goes to the end with nothing selected, so the 5 is appended: 2000 becomes
        // 20005, 0.2 becomes 0.25 and 1 becomes 15.
        edit->end(false);
        QTest::keyClicks(edit, QStringLiteral("5"));
        QTest::keyClick(edit, Qt::Key_Left);
        EXPECT_EQ(edit->text(), before + QLatin1Char('5'));
    }
    // The edited texts are already in the fields, but without Enter the world must still have its
    // old values.
    EXPECT_EQ(form->Run.World().Ants.size(), 2000u);
    EXPECT_EQ(form->Run.World().Settings.Craziness, 0.2f);
    EXPECT_EQ(form->Run.World().Settings.Speed, 1.0f);
    // Both keys are pressed in turn. The second applies the same text again, which leaves the
    // values as they are.
    for (QLineEdit* edit : {form->Edit1, form->Edit3, form->Edit4}) {
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    }
    for (int key : parentSpy.keys)
        EXPECT_TRUE(key != Qt::Key_Return && key != Qt::Key_Enter) << "Enter reached the field's parent";
    EXPECT_EQ(form->Run.World().Ants.size(), 20005u);
    EXPECT_EQ(form->Run.World().Settings.Craziness, 0.25f);
    EXPECT_EQ(form->Run.World().Settings.Speed, 15.0f);
}

// ---- mouse ----

// Tool 0 places a stone at a press inside the margins: 21 ≤ x ≤ W − 21, 21 ≤ y ≤ H − 31.
TEST_F(Form1Test, PressesInsideThePlayfieldMarginsPlaceALandmark)
{
    struct Row {
        QPoint at;
        size_t landmarks;
    };
    // Pairs on both sides of each limit for W = 800 and H = 600: x = 779 is the last column that
    // takes a stone and 780 is refused, and y = 569 is the last row and 570 is refused.
    const std::vector<Row> rows = {
        {{20, 100}, 0}, {{100, 20}, 0}, {{21, 21}, 1},   {{780, 300}, 0},
        {{779, 300}, 1}, {{400, 570}, 0}, {{400, 569}, 1}, {{900, 300}, 0}, // on the side panel
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.at.x() << "," << row.at.y());
        const auto form = MakeForm();
        Show(*form);
        // Sent to the native window, so the press finds its target as a real one would. The
        // playfield starts at 0, 0 and has a scale of 1, so a point of the window is the same
        // point in the world.
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, row.at);
        const std::vector<TLandmark*> landmarks = form->Run.World().Landmarks();
        ASSERT_EQ(landmarks.size(), row.landmarks);
        if (!landmarks.empty()) {
            // The kind is checked first, because the cast below does not check it.
            ASSERT_EQ(landmarks[0]->Kind, TObjectKind::Obstacle);
            const auto* stone = static_cast<const TObstaculo*>(landmarks[0]);
            EXPECT_EQ(stone->Position.X, float(row.at.x()));
            EXPECT_EQ(stone->Position.Y, float(row.at.y()));
        }
    }
}

// The left button applies the tool whatever the modifiers; the right one does nothing, and the
// middle one pans.
TEST_F(Form1Test, OnlyTheLeftButtonAppliesTheToolWithAnyModifier)
{
    struct Row {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        size_t landmarks;
    };
    // The left button appears with no modifier, with Shift, and with Ctrl and Alt together. The
    // others must leave the world without a landmark even with modifiers held.
    const std::vector<Row> rows = {
        {Qt::LeftButton, {}, 1},
        {Qt::LeftButton, Qt::ShiftModifier, 1},
        {Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, 1},
        {Qt::RightButton, {}, 0},
        {Qt::MiddleButton, {}, 0},
        {Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.button));
        const auto form = MakeForm();
        Show(*form);
        QTest::mouseClick(form->windowHandle(), row.button, row.modifiers, At(300, 200));
        EXPECT_EQ(form->Run.World().Landmarks().size(), row.landmarks);
    }
}

TEST_F(Form1Test, DoubleClickAppliesTheToolTwice)
{
    const auto form = MakeForm();
    Show(*form);
    // Qt delivers the second press as a double-click event and not as a press, so the window has
    // to treat both alike. Two stones at the same point are both kept.
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, At(300, 200));
    EXPECT_EQ(form->Run.World().Landmarks().size(), 2u);
}

// The selector is read at every press; clicking an item selects its tool.
TEST_F(Form1Test, PressAppliesTheToolPickedInTheSelector)
{
    struct Row {
        int item;
        std::vector<TObjectKind> kinds; // landmarks after the press
    };
    // Tools 3 and 5 act on ants and leave no landmark. Tool 4 has a test of its own, since it
    // needs something to remove.
    const std::vector<Row> rows = {
        {0, {TObjectKind::Obstacle}},
        {1, {TObjectKind::Food}},
        {2, {TObjectKind::Nest}},
        {3, {}},
        {5, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        const auto form = MakeForm();
        Show(*form);
        // Clicks the item itself instead of calling SetItemIndex, so the way from the click to the
        // selected tool is tested too.
        QTest::mouseClick(form->RadioGroup1->Item(row.item), Qt::LeftButton);
        ASSERT_EQ(form->RadioGroup1->ItemIndex(), row.item);
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, At(300, 200));
        std::vector<TObjectKind> kinds;
        for (TMapObject* landmark : form->Run.World().Landmarks())
            kinds.push_back(landmark->Kind);
        EXPECT_EQ(kinds, row.kinds);
    }
}

TEST_F(Form1Test, RemoveToolTakesAwayWhatWasPlaced)
{
    const auto form = MakeForm();
    Show(*form);
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, At(300, 200));
    ASSERT_EQ(form->Run.World().Landmarks().size(), 1u);
    QTest::mouseClick(form->RadioGroup1->Item(4), Qt::LeftButton);
    // Two dots right and three down from the stone's centre: the tool has to find a landmark near
    // the press and not just at the exact point.
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, At(302, 203));
    EXPECT_TRUE(form->Run.World().Landmarks().empty());
}

TEST_F(Form1Test, TrackToolMarksTheAntUnderThePress)
{
    const auto form = MakeForm();
    Show(*form);
    const THormiguita& ant = *form->Run.World().Ants[0];
    ASSERT_FALSE(ant.Tracked);
    form->RadioGroup1->SetItemIndex(5);
    // The position is cut to whole dots, so the press lies up to one dot beside the ant. The
    // frames are stopped, so the ant is still there when the press arrives.
    const QPoint at(int(ant.Position.X), int(ant.Position.Y));
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, at);
    // Any tracked ant will do: another one may stand as close to the press as the first.
    EXPECT_TRUE(std::any_of(form->Run.World().Ants.begin(), form->Run.World().Ants.end(),
                            [](const auto& a) { return a->Tracked; }));
}

TEST_F(Form1Test, WithNoItemSelectedAPressDoesNothing)
{
    const auto form = MakeForm();
    Show(*form);
    form->RadioGroup1->SetItemIndex(-1);
    // The landmarks alone would not show a tool that acts on the ants, so their headings and the
    // random source are compared as well.
    std::vector<TVector3> headings;
    for (const auto& ant : form->Run.World().Ants)
        headings.push_back(ant->Direction);
    const uint32_t seed = form->Run.World().Rng.Seed;
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, At(400, 300));
    EXPECT_TRUE(form->Run.World().Landmarks().empty());
    EXPECT_EQ(form->Run.World().Rng.Seed, seed);
    for (size_t i = 0; i < headings.size(); ++i) {
        ASSERT_EQ(form->Run.World().Ants[i]->Direction.X, headings[i].X) << i;
        ASSERT_EQ(form->Run.World().Ants[i]->Direction.Y, headings[i].Y) << i;
    }
}

// ---- frames ----

TEST_F(Form1Test, FramesRunAndThePaintShowsTheLastOne)
{
    const auto form = MakeForm();
    Show(*form);
    std::vector<TVector3> start;
    for (const auto& ant : form->Run.World().Ants)
        start.push_back(ant->Position);
    form->ApplicationEvents1->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Run.FramesStepped() >= 20; }, 10000));
    // The frames must stand still before the pictures are compared, or the back buffer could
    // change between the grab and the loop.
    form->ApplicationEvents1->stop();
    size_t moved = 0;
    // An ant counts as moved if either coordinate changed; the result of the comparison adds 0 or
    // 1.
    for (size_t i = 0; i < start.size(); ++i)
        moved += form->Run.World().Ants[i]->Position.X != start[i].X || form->Run.World().Ants[i]->Position.Y != start[i].Y;
    EXPECT_GT(moved, 0u);

    // A repaint between frames shows the back buffer as it is.
    const QImage shown = form->grab(QRect(0, 0, 800, 600)).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& frame = form->Run.World().Map->BackBuffer->Bitmap;
    int differing = 0;
    // Goes over the 800 × 600 of the playfield. The mask drops the top byte, which holds no
    // colour.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            differing += (shown.pixel(x, y) & 0xFFFFFFu) != (frame.pixel(x, y) & 0xFFFFFFu);
    EXPECT_EQ(differing, 0);
}

TEST_F(Form1Test, FramesGoOnWithoutAnts)
{
    const auto form = MakeForm();
    // Goes through the field like a user would; the wait below then shows that frames are still
    // stepped with nobody to move.
    Retype(form->Edit1, QStringLiteral("0"));
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    ASSERT_TRUE(form->Run.World().Ants.empty());
    form->ApplicationEvents1->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Run.FramesStepped() >= 3; }, 10000));
}

// A failing frame is reported in a box captioned with the application title; the frames then
// wait for the next input and carry on.
TEST_F(Form1Test, FailedFrameIsReportedAndFramesResumeAfterTheNextInput)
{
    // One round with an exception that has a message and one with a thrown int, as the two reach
    // the window's report by different ways.
    for (const bool throwStd : {true, false}) {
        SCOPED_TRACE(throwStd);
        const auto form = MakeForm<FailingForm>();
        Show(*form);
        form->throwStd = throwStd;
        form->failNext = true;
        // Must be in place before the frames start, since the first frame already fails and opens
        // the box.
        ModalBoxWatcher watcher;
        form->ApplicationEvents1->start();
        // Waits until the box has been seen and is gone again; looking at the results earlier
        // would catch the window still inside the report.
        ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.seen && !QApplication::activeModalWidget(); }, 10000));
        EXPECT_EQ(watcher.title, kTitle);
        // In Persian, with the words of the failure in the details.
        EXPECT_FALSE(watcher.text.isEmpty());
        // The exception's English words belong in the details and must not leak into the Persian
        // text.
        EXPECT_FALSE(watcher.text.contains(QLatin1String("an ant")));
        if (throwStd) {
            EXPECT_EQ(watcher.details, QStringLiteral("an ant stepped off the world"));
        } else {
            // A thrown int has no message, yet the details must still say something.
            EXPECT_FALSE(watcher.details.isEmpty());
        }
        EXPECT_EQ(watcher.buttons, QStringList{QStringLiteral("OK")});

        const uint64_t frames = form->Run.FramesStepped();
        // Gives the frame timer a chance to fire. If it were still running, a frame would be
        // stepped here and the count would change.
        QCoreApplication::processEvents();
        EXPECT_FALSE(form->FramesRunning());
        EXPECT_EQ(form->Run.FramesStepped(), frames) << "frames ran before any input";

        // A plain move with no button pressed, so it counts as input but applies no tool.
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(form.get(), &move);
        EXPECT_TRUE(form->FramesRunning());
        // The failure was set for one frame, so the frames now run past it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->Run.FramesStepped() > frames + 2; }, 10000));
    }
}

// The state saved to a file comes back exactly; a file that cannot be read is reported in a box
// and the running world goes on untouched.
TEST_F(Form1Test, SavedStateOpensAgainAndABadFileChangesNothing)
{
    const auto form = MakeForm();
    Show(*form);
    // Steps frames directly, one for each call, so the world is at exactly frame 5 when it is
    // saved.
    for (int i = 0; i < 5; ++i)
        form->ApplicationEvents1Idle();
    TTempDir dir;
    const std::string path = (dir.path() / "run.antstate").string();
    ASSERT_TRUE(form->Files.SaveStateTo(path));
    // The same state kept in memory, taken before the world moves on, to compare with what the
    // file gives back.
    const std::string saved = form->Run.World().SaveState();
    // Moves the world away from the saved state; otherwise opening the file could do nothing and
    // the test would still pass.
    for (int i = 0; i < 5; ++i)
        form->ApplicationEvents1Idle();
    ASSERT_TRUE(form->Files.OpenStateFrom(path));
    // Compares inside EXPECT_TRUE, so a difference does not print two whole states.
    EXPECT_TRUE(form->Run.World().SaveState() == saved);
    EXPECT_EQ(form->Run.World().Frame, 5);
    form->repaint(); // the frame shown is the restored state's, not a released one

    dir.Write("bad.antstate", "not a state");
    // Created here because opening the bad file does not return until its box is closed.
    ModalBoxWatcher watcher;
    EXPECT_FALSE(form->Files.OpenStateFrom((dir.path() / "bad.antstate").string()));
    EXPECT_TRUE(watcher.seen);
    EXPECT_NE(watcher.text.indexOf(QStringLiteral("bad.antstate")), -1) << watcher.text.toStdString();
    EXPECT_TRUE(form->Run.World().SaveState() == saved);
}

// A session file that does not read is reported with its line and reason, and the running world
// goes on untouched.
TEST_F(Form1Test, BadSessionIsReportedWithItsLineAndChangesNothing)
{
    const auto form = MakeForm();
    Show(*form);
    form->ApplicationEvents1Idle();
    TTempDir dir;
    dir.Write("bad.antsession", "antsim-session 1\n5:food:300,300\n3:nest:420,300\n");
    const std::string before = form->Run.World().SaveState();
    ModalBoxWatcher watcher;
    EXPECT_FALSE(form->Files.OpenSessionFrom((dir.path() / "bad.antsession").string()));
    EXPECT_TRUE(watcher.seen);
    // Said in Persian, with the file, the line and the reason.
    for (const QString& part : {QStringLiteral("bad.antsession"), QStringLiteral("سطر 3"),
                                QStringLiteral("فریم‌ها به ترتیب نیستند")})
        EXPECT_TRUE(watcher.text.contains(part)) << part.toStdString() << " in " << watcher.text.toStdString();
    EXPECT_TRUE(watcher.details.contains(QStringLiteral("bad.antsession\": line 3: frames out of order")))
        << watcher.details.toStdString();
    EXPECT_FALSE(form->Run.Replaying());
    EXPECT_TRUE(form->Run.World().SaveState() == before);
}

// Ctrl+P's picture is the frame shown, dot for dot.
TEST_F(Form1Test, SavedPictureIsTheFrameShown)
{
    const auto form = MakeForm();
    Show(*form);
    form->RadioGroup1->SetItemIndex(kToolFood);
    // Calls the handler directly, which needs no click; the food is placed in the world but is not
    // in the picture yet.
    form->FormMouseDown(300, 300);
    // One frame draws the world with the food into the back buffer, so the saved picture holds
    // more than the background and the ants.
    form->ApplicationEvents1Idle();
    TTempDir dir;
    const std::string path = (dir.path() / "shown.png").string();
    ASSERT_TRUE(form->Files.SavePictureTo(path));
    const QImage saved(QString::fromStdString(path));
    const QImage& shown = form->Run.World().Map->BackBuffer->Bitmap;
    // Ends the test on different sizes, as the loops below read both pictures at the same points.
    ASSERT_EQ(saved.size(), shown.size());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_EQ(saved.pixel(x, y) & 0xFFFFFFu, shown.pixel(x, y) & 0xFFFFFFu) << x << "," << y;
}

} // namespace
