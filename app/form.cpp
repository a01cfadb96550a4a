#include "app/form.h"

#include "app/designed_controls.h"
#include "app/frame_loop.h"
#include "app/language.h"
#include "app/parameter_fields.h"
#include "app/playfield_view.h"
#include "app/radio_group.h"
#include "app/texts.h"
#include "app/window_font.h"
#include "raster/picture_loader.h"
#include "simulation/landmarks.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <vector>

namespace antsim {

namespace {

// The form as designed: its client area before fitting.
constexpr int kDesignClientWidth = 701;
constexpr int kDesignClientHeight = 510;
// Gap between the playfield and the side panel, added to the width when fitting.
constexpr int kPanelGap = 10;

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

constexpr const char* kBannerFile = "banner.bmp";
constexpr const char* kDefaultCount = "2000";
constexpr const char* kDefaultCraziness = "0.2";
constexpr const char* kDefaultSpeed = "1";
constexpr char16_t kEnterKey = 13;

QString FromUtf8(const char* text) { return QString::fromUtf8(text); }

// The side panel's frame: its line through the middle of its title, as the designed form's frame
// had it, rather than under the title, where the style puts it and where the inner groups'
// titles, designed close under the panel's top, would sit on it.
class TPanelFrameStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box || box->text.isEmpty()) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect label = subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget);
        QStyleOptionFrame frame;
        frame.QStyleOption::operator=(*box);
        frame.features = box->features;
        frame.lineWidth = box->lineWidth;
        frame.midLineWidth = box->midLineWidth;
        // Fusion draws a group's frame a title's height (or a radio button's, with a margin of 4)
        // below the top of the rectangle it is given.
        const int styleDrop = baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0
                                  ? std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                             box->fontMetrics.height()) + 4
                                  : 0;
        frame.rect = box->rect.adjusted(0, label.center().y() - styleDrop, 0, 0);
        // The line stops short of the title on either side.
        constexpr int kGap = 2;
        painter->save();
        const QRect text = QStyle::alignedRect(box->direction, Qt::AlignLeft,
                                               QSize(box->fontMetrics.horizontalAdvance(box->text), label.height()), label);
        painter->setClipRegion(QRegion(box->rect) - QRegion(text.adjusted(-kGap, 0, kGap, 0)));
        drawPrimitive(PE_FrameGroupBox, &frame, painter, widget);
        painter->restore();
        drawItemText(painter, text, Qt::AlignCenter | Qt::TextShowMnemonic, box->palette, box->state & State_Enabled,
                     box->text, QPalette::WindowText);
    }
};

// The character a key press types, as the entry handlers see it: Enter is 13 whichever Enter key.
QChar TypedKey(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return QChar(kEnterKey);
    return event->text().isEmpty() ? QChar() : event->text().front();
}

} // namespace

TForm1::TForm1(TRunController& run, QWidget* parent)
    : QWidget(parent, parent ? Qt::WindowFlags(Qt::Widget) : kFormWindowFlags), Run(run)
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
        if (Run.Picture())
            FrameShown(Run.World());
    };
    resize(kDesignClientWidth, kDesignClientHeight);
    LayOut();
    if (!parent)
        move(kFormDesignedPos);
    setFocusPolicy(Qt::ClickFocus);

    frames_ = new TFrameLoop(Run, this);
    frames_->PicturesWanted = [this] { return PicturesWanted(); };
    ApplicationEvents1 = frames_->Timer();
    ApplicationEvents1->setObjectName(QStringLiteral("ApplicationEvents1"));
    Run.AddListener(Observe);
    Run.AddListener(this);
}

TForm1::~TForm1()
{
    FormDestroy();
    Run.RemoveListener(this);
    Run.RemoveListener(Observe);
}

void TForm1::BuildControls()
{
    Playfield = new TPlayfieldView(this);
    Playfield->setGeometry(0, 0, kGroupBox1Rect.left(), kDesignClientHeight);
    Playfield->Pressed = [this](QPoint at) { FormMouseDown(at.x(), at.y()); };
    Playfield->Dragged = [this](QPoint at) { FormMouseMove(at.x(), at.y()); };

    GroupBox1 = new QGroupBox(FromUtf8(kGroupBox1Caption), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(kGroupBox1Rect);
    auto* panelFrame = new TPanelFrameStyle;
    panelFrame->setParent(GroupBox1);
    GroupBox1->setStyle(panelFrame);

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

    QStringList lines;
    for (const char* line : kMemo1Lines)
        lines << FromUtf8(line);
    Memo1 = MakeMemo(GroupBox1, "Memo1", lines, kMemo1Rect);

    Button2 = MakeButton(GroupBox1, "Button2", kButton2Caption, kButton2Rect);

    // Tab order: the tool selector, the parameters, the explanation, the help button.
    std::vector<QWidget*> chain;
    for (int i = 0; i < RadioGroup1->ItemCount(); ++i)
        chain.push_back(RadioGroup1->Item(i));
    chain.insert(chain.end(), {Edit1, Edit3, Edit4, Button1, Memo1, Button2});
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);

    Fields = new TParameterFields(Run, Edit1, Edit3, Edit4);
    Fields->RefusalsGone = [this] {
        if (ShowNotice)
            ShowNotice(QString());
    };
    for (QLineEdit* edit : {Edit1, Edit3, Edit4})
        edit->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

TStatus TForm1::FormCreate(const std::string& dataDir, uint32_t seed)
{
    if (TStatus status = Run.Create(dataDir, seed); !status)
        return status;
    Fields->ShowValuesInForce();
    FitToPicture();
    LoadBanner(dataDir);
    frames_->Update();
    return TStatus::Ok();
}

void TForm1::FormDestroy() { frames_->Stop(); }

void TForm1::FitToPicture()
{
    picture_ = QSize(Run.World().Width(), Run.World().Height());
    updateGeometry();
    resize(sizeHint());
    LayOut();
}

QSize TForm1::sizeHint() const
{
    // The whole picture and the side panel; the panel keeps at least its designed height.
    if (picture_.isEmpty())
        return {kDesignClientWidth, kDesignClientHeight};
    return {picture_.width() + kGroupBox1Rect.width() + kPanelGap,
            std::max(kDesignClientHeight, picture_.height())};
}

QSize TForm1::minimumSizeHint() const
{
    // The panel whole; the playfield scales down to whatever room is left.
    return {Playfield->minimumSizeHint().width() + kGroupBox1Rect.width() + kPanelGap, kDesignClientHeight};
}

void TForm1::resizeEvent(QResizeEvent*) { LayOut(); }

void TForm1::LayOut()
{
    // The side panel keeps its width at the right edge, over the whole height; the playfield
    // takes the rest.
    const int panelLeft = width() - kGroupBox1Rect.width();
    GroupBox1->setGeometry(panelLeft, 0, kGroupBox1Rect.width(), height());
    Image1->move(kImage1Rect.left(), height() - kImage1BottomInset - kImage1Rect.height());
    Playfield->setGeometry(0, 0, std::max(0, panelLeft - kPanelGap), height());
}

void TForm1::LoadBanner(const std::string& dataDir)
{
    Image1->setPixmap(LoadBannerPicture((std::filesystem::path(dataDir) / kBannerFile).string()));
}

QPixmap TForm1::BannerAnt() const
{
    const QPixmap banner = Image1->pixmap();
    // The ant fills the square at the banner's left end.
    return banner.isNull() ? QPixmap() : banner.copy(0, 0, banner.height(), banner.height());
}

// ---- the frame loop ----

void TForm1::ApplicationEvents1Idle() { Run.Advance(); }

bool TForm1::FramesRunning() const { return frames_->Turning(); }

bool TForm1::PicturesWanted() const { return isVisible() && !window()->isMinimized(); }

const QImage* TForm1::Shown() const { return Playfield->Picture(); }

void TForm1::FrameShown(const TWorld& world)
{
    if (const QImage* picture = Run.Picture())
        Playfield->ShowPicture(&Observe->FrameToShow(*picture, world));
    Fields->SyncValuesInForce();
}

void TForm1::Notice(TRunNotice notice, int64_t frame)
{
    const char* text = notice == TRunNotice::SessionOpened     ? kSessionOpened
                       : notice == TRunNotice::SessionReplayed ? kSessionReplayed
                       : notice == TRunNotice::SessionCutShort ? kSessionCutShort
                                                               : kLastFrameReached;
    Notify(Tr(text).arg(frame));
}

void TForm1::Failed(const TStatus& status)
{
    // Not in the middle of a frame or a move in time: the box waits until the event loop turns.
    QTimer::singleShot(0, this, [this, message = QString::fromStdString(status.Message())] {
        ShowErrorReport(this, message);
    });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    const bool field = watched == Edit1 || watched == Edit3 || watched == Edit4;
    if (field && event->type() == QEvent::FocusOut && Run.Created()) {
        // Leaving a field shows what is in force; switching to another window leaves it as it is.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Fields->ShowValueInForce(static_cast<QLineEdit*>(watched));
    }
    if (field && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The value in force again, and the keys back to the playfield.
        Fields->ShowValueInForce(static_cast<QLineEdit*>(watched));
        GiveKeyboardToPlayfield();
        return true;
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

// ---- input ----

void TForm1::FormMouseDown(int32_t x, int32_t y)
{
    stones_.Stop();
    if (!Run.Created())
        return;
    // A press that can do nothing (no tool, or off the playfield) is not recorded: recorded
    // behind the end of the run, it would cut the run short.
    const int tool = RadioGroup1->ItemIndex();
    if (tool < 0 || tool >= kToolCount || !Run.InPlayfield(float(x), float(y)))
        return;
    TAction press;
    press.Kind = TAction::TKind::Press;
    press.Tool = tool;
    press.X = x;
    press.Y = y;
    Run.Post(press);
    // A drag from here goes on from this stone.
    if (tool == kToolObstacle)
        stones_.Start(QPoint(x, y));
}

void TForm1::FormMouseMove(int32_t x, int32_t y)
{
    if (!Run.Created() || RadioGroup1->ItemIndex() != kToolObstacle)
        return;
    for (const QPoint at : stones_.MoveTo(QPoint(x, y))) {
        TAction press;
        press.Tool = kToolObstacle;
        press.X = at.x();
        press.Y = at.y();
        if (Run.InPlayfield(float(at.x()), float(at.y())))
            Run.Post(press);
    }
}

void TForm1::Edit1KeyPress(QChar& key) { EnterOnEnterKey(key, Edit1); }

void TForm1::Edit3KeyPress(QChar& key) { EnterOnEnterKey(key, Edit3); }

void TForm1::Edit4KeyPress(QChar& key) { EnterOnEnterKey(key, Edit4); }

void TForm1::EnterOnEnterKey(QChar& key, QLineEdit* edit)
{
    if (key != QChar(kEnterKey))
        return;
    key = QChar(); // the field never sees the Enter
    if (!Run.Created())
        return;
    const QString refused = Fields->Enter(edit);
    Notify(refused);
    // Taken: the keys are the playfield's again. Refused: the field keeps them, to be mended.
    if (refused.isEmpty())
        GiveKeyboardToPlayfield();
}

void TForm1::GiveKeyboardToPlayfield() { Playfield->setFocus(Qt::OtherFocusReason); }

void TForm1::Button1Click()
{
    if (!Run.Created())
        return;
    QStringList reasons;
    for (QLineEdit* edit : {Edit1, Edit3, Edit4})
        if (const QString reason = Fields->Enter(edit); !reason.isEmpty())
            reasons << reason;
    Notify(reasons.join(Tr(kNoticeSeparator)));
}

bool TForm1::MarkedRefused(const QLineEdit* edit) { return TParameterFields::MarkedRefused(edit); }

void TForm1::SelectTool(int tool) { RadioGroup1->SetItemIndex(tool); }

void TForm1::Notify(const QString& text)
{
    if (!text.isEmpty() && ShowNotice)
        ShowNotice(text);
}

void TForm1::Button2Click()
{
    const Qt::LayoutDirection direction = LanguageDirection(CurrentLanguage());
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), HelpBoxText(HelpText(), direction), QMessageBox::Ok,
                    this);
    box.setObjectName(QStringLiteral("HelpBox"));
    box.setTextFormat(Qt::PlainText);
    // A dialog is a window of its own and would take the application's reading order.
    box.setLayoutDirection(direction);
    KeepLinesWhole(box);
    box.exec();
}

} // namespace antsim
