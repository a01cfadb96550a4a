#include "app/main_window.h"

#include "app/texts.h"
#include "raster/picture_loader.h"
#include "simulation/session.h"
#include "simulation/session_start.h"
#include "simulation/snapshot.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QFileDialog>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <vector>

namespace antsim {

namespace {

// The form as designed: its client area before fitting.
constexpr int kDesignClientWidth = 701;
constexpr int kDesignClientHeight = 510;
// Gap between the playfield and the side panel, added to the width when fitting.
constexpr int kPanelGap = 10;
constexpr int kFontPixelSize = 11;
constexpr int kSmallestFontPixelSize = 8;
// Room between the explanation box's edge and its text.
constexpr int kMemoMargin = 2;
// The window's font, shipped inside the program: Persian and Latin letters close to the 11-dot
// font the form was laid out with, on tight lines. Its Persian letters run wider, so the
// explanation box takes the size at which its lines fit (FittingFont).
constexpr const char* kFontResource = ":/fonts/Vazirmatn-UI-Regular.ttf";

// Controls, in dots relative to their parents.
constexpr QRect kGroupBox1Rect(455, 0, 246, 510);
constexpr QRect kImage1Rect(2, 465, 242, 43);
constexpr int kImage1BottomInset = kGroupBox1Rect.height() - kImage1Rect.bottom() - 1;
constexpr QRect kRadioGroup1Rect(16, 12, 217, 131);
constexpr QRect kGroupBox2Rect(16, 144, 217, 121);
constexpr QRect kLabel1Rect(169, 16, 17, 14);
constexpr QRect kLabel3Rect(169, 40, 29, 14);
constexpr QRect kLabel4Rect(169, 65, 25, 14);
constexpr QRect kEdit1Rect(118, 14, 41, 22);
constexpr QRect kEdit3Rect(118, 38, 41, 22);
constexpr QRect kEdit4Rect(118, 62, 41, 22);
constexpr QRect kButton1Rect(16, 88, 105, 25);
constexpr QRect kMemo1Rect(4, 266, 236, 142);
constexpr QRect kButton2Rect(170, 406, 65, 25);

// Radio items share the group's height below its caption, one row each.
constexpr int kRadioItemLeft = 8;
constexpr int kRadioItemTop = 16;
constexpr int kRadioItemHeight = 19;

constexpr const char* kBannerFile = "banner.bmp";
constexpr const char* kDefaultCount = "2000";
constexpr const char* kDefaultCraziness = "0.2";
constexpr const char* kDefaultSpeed = "1";
constexpr char16_t kEnterKey = 13;
// The dynamic property that marks a field holding a refused entry, and the field's colour then.
constexpr const char* kRefusedProperty = "antsimRefused";
constexpr QRgb kRefusedBase = 0xFFD8D8;

QString FromUtf8(const char* text) { return QString::fromUtf8(text); }

// `base` at the largest pixel size, up to its own, at which every line of `lines` fits `room`
// unwrapped, one below the other: the Persian letters of a font that has them are wider than
// those the explanation box was laid out with.
QFont FittingFont(const QFont& base, const QStringList& lines, QSize room)
{
    QFont font = base;
    for (int size = base.pixelSize(); size >= kSmallestFontPixelSize; --size) {
        font.setPixelSize(size);
        const QFontMetricsF metrics(font);
        double widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        if (widest <= room.width() && std::ceil(metrics.lineSpacing()) * double(lines.size()) <= room.height())
            break;
    }
    return font;
}

// A label sized to its caption from its designed left and top, as an auto-sized label grows.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, const QRect& rect)
{
    auto* label = new QLabel(FromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    const QSize hint = label->sizeHint();
    label->setGeometry(rect.left(), rect.top(), std::max(rect.width(), hint.width()),
                       std::max(rect.height(), hint.height()));
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* text, const QRect& rect)
{
    auto* edit = new QLineEdit(QString::fromLatin1(text), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(rect);
    // A field holding digits would otherwise align left even in a right-to-left window.
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const QRect& rect)
{
    auto* button = new QPushButton(FromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(rect);
    button->setAutoDefault(false);
    return button;
}

bool IsInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        return true;
    default:
        return false;
    }
}

// The character a key press types, as the entry handlers see it: Enter is 13 whichever Enter key.
QChar TypedKey(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return QChar(kEnterKey);
    return event->text().isEmpty() ? QChar() : event->text().front();
}

// The shortest text that reads back as exactly `value`, so that entering a shown value again
// changes nothing.
QString FloatText(float value)
{
    char text[32];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    return QString::fromLatin1(text, int(result.ptr - text));
}

// A step whose failure is ignored: the entry keeps its text and the value stays as it was.
template <class Step>
void Guarded(Step step)
{
    try {
        step();
    } catch (...) {
    }
}

QString DescribeCurrentException()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("An unknown error stopped the simulation.");
    }
}

// A selector item that answers to a click anywhere on its row, not only on its mark and caption.
class TRadioItem : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace

// ---- TRadioGroup ----

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), items_(new QButtonGroup(this))
{
    items_->setExclusive(true);
}

void TRadioGroup::AddItem(const QString& caption)
{
    const int index = ItemCount();
    auto* item = new TRadioItem(caption, this);
    item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(index));
    item->setGeometry(kRadioItemLeft, kRadioItemTop + index * kRadioItemHeight,
                      width() - 2 * kRadioItemLeft, kRadioItemHeight);
    items_->addButton(item, index);
}

QAbstractButton* TRadioGroup::Item(int index) const { return items_->button(index); }

int TRadioGroup::ItemCount() const { return int(items_->buttons().size()); }

int TRadioGroup::ItemIndex() const { return items_->checkedId(); }

void TRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* item = items_->button(index)) {
        item->setChecked(true);
        return;
    }
    // An exclusive group never lets its last checked button go; uncheck with the rule lifted.
    items_->setExclusive(false);
    for (QAbstractButton* item : items_->buttons())
        item->setChecked(false);
    items_->setExclusive(true);
}

// ---- font ----

QFont WindowFont()
{
    // Loaded once from the program itself, so that every machine lays the form out alike.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontResource));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            qWarning("antsim: cannot load the font \"%s\"; the window uses DejaVu Sans", kFontResource);
            return QStringLiteral("DejaVu Sans");
        }
        return families.front();
    }();
    QFont font(family);
    font.setPixelSize(kFontPixelSize);
    return font;
}

// ---- error report ----

void ShowErrorReport(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// ---- TForm1 ----

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, parent ? Qt::WindowFlags(Qt::Widget) : kFormWindowFlags)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(FormCaption());
    setLayoutDirection(Qt::RightToLeft);
    setFont(WindowFont());
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);
    BuildControls();
    Observe = new TObserveControls(this);
    Observe->ShownChanged = [this] {
        if (frame_)
            world.Present(this);
    };
    setFixedSize(kDesignClientWidth, kDesignClientHeight);
    if (!parent)
        move(kFormDesignedPos);
    // A click on the playfield takes the keyboard from the fields, so that keys reach the
    // shortcuts and a stray Enter enters nothing.
    setFocusPolicy(Qt::ClickFocus);

    ApplicationEvents1 = new QTimer(this);
    ApplicationEvents1->setObjectName(QStringLiteral("ApplicationEvents1"));
    ApplicationEvents1->setTimerType(Qt::PreciseTimer);
    ApplicationEvents1->setInterval(0);
    connect(ApplicationEvents1, &QTimer::timeout, this, [this] { RunDueFrames(); });
    pacer_.Start(TFramePacer::TClock::now(), kDefaultRunRate);
    Timeline.Observer = [this](const TTimelineEvent& event) { ReportRecording(Recorder.Observe(event)); };
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::BuildControls()
{
    GroupBox1 = new QGroupBox(FromUtf8(kGroupBox1Caption), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(kGroupBox1Rect);

    Image1 = new QLabel(GroupBox1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(kImage1Rect);
    // The banner sits unscaled at the control's top left corner, whatever the reading order.
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop);

    RadioGroup1 = new TRadioGroup(GroupBox1);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setTitle(FromUtf8(kRadioGroup1Caption));
    RadioGroup1->setGeometry(kRadioGroup1Rect);
    for (const char* caption : kToolCaptions)
        RadioGroup1->AddItem(FromUtf8(caption));
    RadioGroup1->SetItemIndex(kToolObstacle);

    GroupBox2 = new QGroupBox(FromUtf8(kGroupBox2Caption), GroupBox1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(kGroupBox2Rect);
    Label1 = MakeLabel(GroupBox2, "Label1", kLabel1Caption, kLabel1Rect);
    Label3 = MakeLabel(GroupBox2, "Label3", kLabel3Caption, kLabel3Rect);
    Label4 = MakeLabel(GroupBox2, "Label4", kLabel4Caption, kLabel4Rect);
    Edit1 = MakeEdit(GroupBox2, "Edit1", kDefaultCount, kEdit1Rect);
    Edit3 = MakeEdit(GroupBox2, "Edit3", kDefaultCraziness, kEdit3Rect);
    Edit4 = MakeEdit(GroupBox2, "Edit4", kDefaultSpeed, kEdit4Rect);
    Button1 = MakeButton(GroupBox2, "Button1", kButton1Caption, kButton1Rect);

    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(kMemo1Rect);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette memoFace = Memo1->palette();
    memoFace.setColor(QPalette::Base, memoFace.color(QPalette::Button));
    Memo1->setPalette(memoFace);
    QStringList lines;
    for (const char* line : kMemo1Lines)
        lines << FromUtf8(line);
    Memo1->document()->setDocumentMargin(kMemoMargin);
    // Lines wrap rather than scroll sideways; the font below fits them unwrapped.
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFont(FittingFont(WindowFont(), lines, kMemo1Rect.size() - QSize(2 * kMemoMargin, 2 * kMemoMargin)));
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    // Persian paragraphs would otherwise start at the left edge.
    QTextOption paragraphs = Memo1->document()->defaultTextOption();
    paragraphs.setAlignment(Qt::AlignRight);
    paragraphs.setTextDirection(Qt::RightToLeft);
    Memo1->document()->setDefaultTextOption(paragraphs);

    Button2 = MakeButton(GroupBox1, "Button2", kButton2Caption, kButton2Rect);

    // Tab order: the tool selector, the parameters, the explanation, the help button.
    std::vector<QWidget*> chain;
    for (int i = 0; i < RadioGroup1->ItemCount(); ++i)
        chain.push_back(RadioGroup1->Item(i));
    chain.insert(chain.end(), {Edit1, Edit3, Edit4, Button1, Memo1, Button2});
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);

    for (QLineEdit* edit : {Edit1, Edit3, Edit4}) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { MarkRefused(edit, false); });
    }
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    auto* save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, [this] { SaveStateClick(); });
    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, this, [this] { OpenStateClick(); });
    auto* saveSession = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this);
    connect(saveSession, &QShortcut::activated, this, [this] { SaveSessionClick(); });
    auto* openSession = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), this);
    connect(openSession, &QShortcut::activated, this, [this] { OpenSessionClick(); });
    auto* savePicture = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(savePicture, &QShortcut::activated, this, [this] { SavePictureClick(); });
}

TStatus TForm1::FormCreate(const std::string& dataDir, uint32_t seed)
{
    if (TStatus status = world.Create(dataDir, seed); !status)
        return status;
    Timeline.Restart();
    ReportRecording(Recorder.Begin(world));
    created_ = true;
    Observe->AfterMove(world);
    for (QLineEdit* edit : {Edit1, Edit3, Edit4})
        ShowValueInForce(edit);
    FitToPicture();
    LoadBanner(dataDir);
    StartFrames();
    return TStatus::Ok();
}

void TForm1::FormDestroy()
{
    StopFrames();
    if (resumeOnInput_) {
        qApp->removeEventFilter(this);
        resumeOnInput_ = false;
    }
    frame_ = nullptr;
    created_ = false;
}

void TForm1::FitToPicture()
{
    // The client area holds the whole picture and the side panel; the panel keeps at least its
    // designed height.
    const int clientWidth = world.Width() + kGroupBox1Rect.width() + kPanelGap;
    const int clientHeight = std::max(kDesignClientHeight, int(world.Height()));
    setFixedSize(clientWidth, clientHeight);
    GroupBox1->setGeometry(clientWidth - kGroupBox1Rect.width(), 0, kGroupBox1Rect.width(), clientHeight);
    Image1->move(kImage1Rect.left(), clientHeight - kImage1BottomInset - kImage1Rect.height());
}

void TForm1::LoadBanner(const std::string& dataDir)
{
    // Through the same guarded loader as every other picture: a pipe, a device or an outsized
    // file under the banner's name cannot hold up or exhaust the start.
    const std::string path = (std::filesystem::path(dataDir) / kBannerFile).string();
    QImage picture;
    if (TStatus status = LoadPicture(path, kSmallPictureLimits, picture); !status) {
        // Decoration only: the simulation runs without it.
        qWarning("antsim: %s; the side panel shows no banner", status.Message().c_str());
        return;
    }
    // Dots in the colour of the bottom-left dot are transparent.
    QPixmap banner = QPixmap::fromImage(picture);
    const QColor key = picture.pixelColor(0, picture.height() - 1);
    banner.setMask(banner.createMaskFromColor(key, Qt::MaskInColor));
    Image1->setPixmap(banner);
}

void TForm1::StartFrames()
{
    if (!created_ || paused_)
        return;
    pacer_.Start(TFramePacer::TClock::now(), pacer_.Rate());
    ApplicationEvents1->start(0);
}

void TForm1::StopFrames() { ApplicationEvents1->stop(); }

bool TForm1::FramesRunning() const { return ApplicationEvents1->isActive(); }

void TForm1::ResumeFramesOnNextInput()
{
    resumeOnInput_ = true;
    qApp->installEventFilter(this);
}

QPixmap TForm1::BannerAnt() const
{
    const QPixmap banner = Image1->pixmap();
    if (banner.isNull())
        return {};
    // The ant fills the square at the banner's left end.
    return banner.copy(0, 0, banner.height(), banner.height());
}

void TForm1::Tick()
{
    if (world.Frame >= kMaxFrame) {
        if (!paused_) {
            SetPaused(true);
            Notice(FromUtf8(kLastFrameReached).arg(kMaxFrame));
        }
        return;
    }
    Timeline.StepForward();
    Observe->AfterFrame(world);
    FeedReplay();
}

void TForm1::ShowState()
{
    world.Compose();
    world.Present(this);
    SyncValuesInForce();
}

bool TForm1::PicturesWanted() const { return isVisible() && !window()->isMinimized(); }

void TForm1::PresentFrame(const QImage& frame)
{
    frame_ = &Observe->FrameToShow(frame, world);
    update(frame.rect());
}

void TForm1::ApplicationEvents1Idle()
{
    try {
        Tick();
        ++frameCount_;
        ShowState();
    } catch (...) {
        // The frame ends here: nothing is presented, and the next frame waits for the user.
        StopFrames();
        ShowErrorReport(this, DescribeCurrentException());
        ResumeFramesOnNextInput();
    }
}

void TForm1::RunDueFrames()
{
    using TClock = TFramePacer::TClock;
    const bool fast = pacer_.Rate() == kAsFastAsPossible;
    try {
        TClock::time_point now = TClock::now();
        int64_t stepped = 0;
        if (fast) {
            // Back to back until the next picture is due; then the loop turns for input.
            do {
                Tick();
                ++frameCount_;
                ++stepped;
                now = TClock::now();
            } while (!paused_ && !pacer_.PictureDue(now)); // a replayed session may pause the run
            pacer_.PictureShown(now);
        } else {
            for (int64_t due = pacer_.TakeDueFrames(now); stepped < due && !paused_; ++stepped) {
                Tick();
                ++frameCount_;
            }
        }
        // Only the frames that are shown are composed, and none while nobody can see them.
        if (stepped > 0 && PicturesWanted())
            ShowState();
        if (ApplicationEvents1->isActive()) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(pacer_.UntilNextFrame(TClock::now()));
            ApplicationEvents1->start(fast ? 0 : int(wait.count()));
        }
    } catch (...) {
        StopFrames();
        ShowErrorReport(this, DescribeCurrentException());
        ResumeFramesOnNextInput();
    }
}

void TForm1::SetPaused(bool paused)
{
    paused_ = paused;
    if (paused) {
        StopFrames();
        // The run may stop on a frame that was stepped but not shown.
        if (created_)
            ShowState();
    } else {
        StartFrames();
    }
}

void TForm1::SetRunRate(int rate)
{
    pacer_.Start(TFramePacer::TClock::now(), rate);
    if (FramesRunning())
        ApplicationEvents1->start(0);
}

void TForm1::StepForwardOnce()
{
    if (created_ && paused_)
        MoveInTime([this] {
            Tick();
            ++frameCount_;
        });
}

void TForm1::StepBackOnce()
{
    if (created_ && paused_)
        MoveInTime([this] { Timeline.GoTo(world.Frame - 1); });
}

void TForm1::ResetRun()
{
    if (!created_)
        return;
    StopReplay();
    MoveInTime([this] { Timeline.Reset(); });
}

void TForm1::GoToFrame(int64_t frame)
{
    if (!created_)
        return;
    MoveInTime([this, frame] {
        // Beyond the run so far a replayed session's actions are taken frame by frame as reached.
        if (Replaying() && frame > Timeline.LastFrame()) {
            Timeline.GoTo(Timeline.LastFrame());
            while (Replaying() && world.Frame < frame)
                Tick();
        }
        Timeline.GoTo(frame);
    });
}

void TForm1::MoveInTime(const std::function<void()>& move)
{
    try {
        move();
    } catch (...) {
        const bool running = FramesRunning();
        StopFrames();
        ShowErrorReport(this, DescribeCurrentException());
        if (running)
            StartFrames();
    }
    Observe->AfterMove(world);
    // A jump may have replaced the map, and with it the picture shown.
    ShowState();
}

void TForm1::paintEvent(QPaintEvent*)
{
    if (!frame_)
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, *frame_);
}

void TForm1::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    FormMouseDown(at.x(), at.y());
}

// The second press of a double click is a press like any other.
void TForm1::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TForm1::FormMouseDown(int32_t x, int32_t y)
{
    if (!created_)
        return;
    // A press that can do nothing (no tool, or off the playfield) is not recorded: recorded
    // behind the end of the run, it would cut the run short.
    const int tool = RadioGroup1->ItemIndex();
    if (tool < 0 || tool >= kToolCount || !world.Map->InPlayfield(float(x), float(y)))
        return;
    TAction press;
    press.Kind = TAction::TKind::Press;
    press.Tool = tool;
    press.X = x;
    press.Y = y;
    StopReplay();
    try {
        Timeline.Record(press);
        if (tool == kToolTrack)
            Observe->AfterTrackPress(world);
        if (paused_)
            ShowState();
    } catch (...) {
        const bool running = FramesRunning();
        StopFrames();
        ShowErrorReport(this, DescribeCurrentException());
        if (running)
            StartFrames();
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (resumeOnInput_ && IsInput(event)) {
        qApp->removeEventFilter(this);
        resumeOnInput_ = false;
        StartFrames();
    }
    const bool field = watched == Edit1 || watched == Edit3 || watched == Edit4;
    if (field && event->type() == QEvent::FocusOut && created_) {
        // Leaving a field shows what is in force; switching to another window leaves it as it is.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ShowValueInForce(static_cast<QLineEdit*>(watched));
    }
    if (field && event->type() == QEvent::KeyPress) {
        const QChar typed = TypedKey(static_cast<QKeyEvent*>(event));
        QChar key = typed;
        if (watched == Edit1)
            Edit1KeyPress(key);
        else if (watched == Edit3)
            Edit3KeyPress(key);
        else
            Edit4KeyPress(key);
        if (!typed.isNull() && key.isNull())
            return true; // consumed
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::Edit1KeyPress(QChar& key)
{
    if (key != QChar(kEnterKey))
        return;
    key = QChar();
    if (created_)
        Notice(Enter(Edit1, TAction::TKind::Count));
}

void TForm1::Edit3KeyPress(QChar& key)
{
    if (key != QChar(kEnterKey))
        return;
    key = QChar();
    if (created_)
        Notice(Enter(Edit3, TAction::TKind::Craziness));
}

void TForm1::Edit4KeyPress(QChar& key)
{
    if (key != QChar(kEnterKey))
        return;
    key = QChar();
    if (created_)
        Notice(Enter(Edit4, TAction::TKind::Speed));
}

void TForm1::Button1Click()
{
    if (!created_)
        return;
    QStringList reasons;
    const std::pair<QLineEdit*, TAction::TKind> fields[] = {
        {Edit1, TAction::TKind::Count}, {Edit3, TAction::TKind::Craziness}, {Edit4, TAction::TKind::Speed}};
    for (const auto& [edit, kind] : fields)
        if (const QString reason = Enter(edit, kind); !reason.isEmpty())
            reasons << reason;
    Notice(reasons.join(FromUtf8(kNoticeSeparator)));
}

QString TForm1::Enter(QLineEdit* edit, TAction::TKind kind)
{
    TAction entry;
    entry.Kind = kind;
    entry.Text = edit->text().toStdString();
    StopReplay();
    bool taken = false;
    Guarded([&] { taken = Timeline.Record(entry); });
    MarkRefused(edit, !taken);
    if (!taken)
        return kind == TAction::TKind::Count       ? FromUtf8(kCountRefused)
               : kind == TAction::TKind::Craziness ? FromUtf8(kCrazinessRefused)
                                                   : FromUtf8(kSpeedRefused).arg(double(world.MaxSpeed()));
    // The field keeps the text as typed; what it stands for is now in force.
    InForceShown(edit) = ValueInForce(edit);
    if (paused_)
        ShowState();
    return {};
}

bool TForm1::MarkedRefused(const QLineEdit* edit) { return edit->property(kRefusedProperty).toBool(); }

void TForm1::MarkRefused(QLineEdit* edit, bool refused)
{
    if (MarkedRefused(edit) == refused)
        return;
    edit->setProperty(kRefusedProperty, refused);
    if (refused) {
        QPalette marked = edit->palette();
        marked.setColor(QPalette::Base, QColor(kRefusedBase));
        edit->setPalette(marked);
    } else {
        edit->setPalette(QPalette()); // back to the form's colours
    }
}

QString TForm1::ValueInForce(const QLineEdit* edit) const
{
    if (edit == Edit1)
        return QString::number(world.Ants.size());
    return FloatText(edit == Edit3 ? world.Settings.Craziness : world.Settings.Speed);
}

QString& TForm1::InForceShown(const QLineEdit* edit)
{
    return edit == Edit1 ? countInForce_ : edit == Edit3 ? crazinessInForce_ : speedInForce_;
}

void TForm1::ShowValueInForce(QLineEdit* edit)
{
    const QString value = ValueInForce(edit);
    InForceShown(edit) = value;
    if (edit->text() != value)
        edit->setText(value);
    MarkRefused(edit, false);
}

void TForm1::SyncValuesInForce()
{
    for (QLineEdit* edit : {Edit1, Edit3, Edit4}) {
        if (!edit->hasFocus() && ValueInForce(edit) != InForceShown(edit))
            ShowValueInForce(edit);
    }
}

void TForm1::Notice(const QString& text)
{
    if (!text.isEmpty() && ShowNotice)
        ShowNotice(text);
}

void TForm1::SaveStateClick()
{
    if (!created_)
        return;
    QString path = QFileDialog::getSaveFileName(this, FromUtf8(kSaveStateCaption), QString(),
                                                FromUtf8(kStateFileFilter));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(kSnapshotExtension)))
        path += QLatin1String(kSnapshotExtension);
    SaveStateTo(path.toStdString());
}

void TForm1::OpenStateClick()
{
    if (!created_)
        return;
    const QString path = QFileDialog::getOpenFileName(this, FromUtf8(kOpenStateCaption), QString(),
                                                      FromUtf8(kStateFileFilter));
    if (!path.isEmpty())
        OpenStateFrom(path.toStdString());
}

bool TForm1::SaveStateTo(const std::string& path)
{
    const TStatus status = world.Save(path);
    if (!status)
        ShowErrorReport(this, QString::fromStdString(status.Message()));
    return status.IsOk();
}

bool TForm1::OpenStateFrom(const std::string& path)
{
    const TStatus status = world.Load(path);
    if (!status) {
        ShowErrorReport(this, QString::fromStdString(status.Message()));
        return false;
    }
    // The loaded state is where the run now begins; the old frame went with the old state, and
    // so did what was gathered over it.
    StopReplay();
    Timeline.Restart();
    ReportRecording(Recorder.Begin(world, path));
    Observe->AfterMove(world);
    ShowState();
    return true;
}

// ---- sessions ----

void TForm1::SaveSessionClick()
{
    if (!created_)
        return;
    QString path = QFileDialog::getSaveFileName(this, FromUtf8(kSaveSessionCaption), QString(),
                                                FromUtf8(kSessionFileFilter));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(kSessionExtension)))
        path += QLatin1String(kSessionExtension);
    SaveSessionTo(path.toStdString());
}

void TForm1::OpenSessionClick()
{
    if (!created_)
        return;
    const QString path = QFileDialog::getOpenFileName(this, FromUtf8(kOpenSessionCaption), QString(),
                                                      FromUtf8(kSessionFileFilter));
    if (!path.isEmpty())
        OpenSessionFrom(path.toStdString());
}

bool TForm1::SaveSessionTo(const std::string& path)
{
    const TStatus status = Recorder.Save(path, world.Frame);
    if (!status)
        ShowErrorReport(this, QString::fromStdString(status.Message()));
    return status.IsOk();
}

bool TForm1::OpenSessionFrom(const std::string& path)
{
    TSession session;
    TStatus status = ReadSession(path, session);
    if (status)
        status = StartSession(session, world);
    if (!status) {
        ShowErrorReport(this, QString::fromStdString(status.Message()));
        return false;
    }
    StopReplay();
    Timeline.Restart();
    ReportRecording(Recorder.Begin(world, session.StartPath()));
    Observe->AfterMove(world);
    replay_ = session.Actions();
    replayNext_ = 0;
    replayEnd_ = session.EndFrame(world.Frame);
    // A last line cut short was left out: said beside the opening.
    Notice(FromUtf8(kSessionOpened).arg(*replayEnd_) +
           (session.CutShort.empty() ? QString() : FromUtf8(kNoticeSeparator) + QString::fromStdString(session.CutShort)));
    FeedReplay();
    ShowState();
    return true;
}

void TForm1::FeedReplay()
{
    // Only where the run reaches a frame for the first time: behind it the timeline replays
    // what was taken there.
    if (!Replaying() || world.Frame != Timeline.LastFrame())
        return;
    while (replayNext_ < replay_.size() && replay_[replayNext_].Frame == world.Frame)
        Timeline.Record(replay_[replayNext_++]);
    if (world.Frame >= *replayEnd_) {
        StopReplay();
        SetPaused(true);
        Notice(FromUtf8(kSessionReplayed).arg(world.Frame));
    }
}

void TForm1::StopReplay()
{
    replay_.clear();
    replayNext_ = 0;
    replayEnd_.reset();
}

TStatus TForm1::RecordSessionTo(const std::string& path) { return Recorder.RecordTo(path); }

TStatus TForm1::FinishRecording()
{
    const std::string path = Recorder.RecordPath();
    if (path.empty())
        return TStatus::Ok();
    // A recording whose writing failed earlier is reported again here, and has no picture.
    if (TStatus status = Recorder.Finish(world.Frame); !status)
        return status;
    // The picture of the end frame, composed as the runner composes its last frame.
    world.Compose();
    const std::string picture = path + ".png";
    if (!world.Map->BackBuffer->Bitmap.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(picture),
                                                                                   "PNG"))
        return TStatus::Error("Cannot save the last frame to \"" + picture + "\"");
    return TStatus::Ok();
}

void TForm1::ReportRecording(const TStatus& status)
{
    if (status)
        return;
    // Not in the middle of a move in time: the box waits until the event loop turns.
    QTimer::singleShot(0, this, [this, message = QString::fromStdString(status.Message())] {
        ShowErrorReport(this, message);
    });
}

void TForm1::SavePictureClick()
{
    if (!created_)
        return;
    const QString name = QStringLiteral("frame-%1.png").arg(world.Frame, 6, 10, QLatin1Char('0'));
    QString path = QFileDialog::getSaveFileName(this, FromUtf8(kSavePictureCaption), name,
                                                FromUtf8(kPictureFileFilter));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        path += QLatin1String(".png");
    SavePictureTo(path.toStdString());
}

bool TForm1::SavePictureTo(const std::string& path)
{
    if (!frame_)
        ShowState();
    // The frame's top bytes are 0, which a format with alpha would take for transparent.
    const bool saved = frame_ && frame_->convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(path), "PNG");
    if (!saved)
        ShowErrorReport(this, QStringLiteral("Cannot save the picture to \"%1\"").arg(QString::fromStdString(path)));
    return saved;
}

void TForm1::Button2Click()
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), HelpText(), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    // A dialog is a window of its own and would take the application's reading order.
    box.setLayoutDirection(Qt::RightToLeft);
    box.exec();
}

} // namespace antsim
