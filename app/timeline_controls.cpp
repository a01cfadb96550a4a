/*
 * Ties 64-bit frame numbers to Qt widgets. The slider's SetFrames fixes the bounds and the number
 * of frames a position stands for, and FrameAt and PositionOf convert between the two with that
 * stored state. In the frame box, typed entries, steps and range changes all end in setValue,
 * which clamps, shows the value and signals a change.
 */
#include "app/timeline_controls.h"

#include <QLineEdit>
#include <QLocale>
#include <algorithm>

namespace antsim {

TTimelineSlider::TTimelineSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) { setRange(0, 0); }

void TTimelineSlider::SetFrames(int64_t first, int64_t last, int64_t frame)
{
    first_ = first;
    last_ = std::max(first, last);
    const int64_t span = last_ - first_;
    // Whole frames a position, so that every position is a frame and none lies past the last.
    framesPerPosition_ = span <= kMaxPositions ? 1 : (span + kMaxPositions - 1) / kMaxPositions;
    // Rounded up so that a partial last step gets a position: a span of 1073741825 takes 2 frames
    // a position and 536870913 as the maximum.
    const int64_t positions = (span + framesPerPosition_ - 1) / framesPerPosition_;
    // The range goes first, because PositionOf reads maximum() and setValue clamps to it.
    setRange(0, int(positions));
    setValue(PositionOf(frame));
}

int64_t TTimelineSlider::FrameAt(int position) const
{
    const int64_t offset = int64_t(std::clamp(position, 0, maximum())) * framesPerPosition_;
    // A rounded-up last position can overshoot: 536870913 * 2 is 1073741826, one past a span of
    // 1073741825.
    return std::min(first_ + offset, last_);
}

int TTimelineSlider::PositionOf(int64_t frame) const
{
    const int64_t offset = std::clamp(frame, first_, last_) - first_;
    // The last frame is at the last position, wherever the whole positions before it end.
    if (frame >= last_)
        return maximum();
    return int(offset / framesPerPosition_);
}

TFrameBox::TFrameBox(QWidget* parent) : QAbstractSpinBox(parent)
{
    setKeyboardTracking(false);
    Show();
    // The base class's interpretText is not virtual, so this connection runs the one here when
    // editing ends.
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] { interpretText(); });
}

void TFrameBox::setValue(int64_t value)
{
    value = std::clamp(value, minimum_, maximum_);
    const bool changed = value != value_;
    value_ = value;
    // Shown even when the value stays the same, so that typed text which was clamped is replaced.
    Show();
    if (changed)
        emit FrameChanged(value_);
}

void TFrameBox::setRange(int64_t minimum, int64_t maximum)
{
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    setValue(value_);
}

void TFrameBox::interpretText()
{
    int64_t typed = 0;
    if (Parse(text(), typed))
        setValue(typed);
    else
        Show();
}

void TFrameBox::stepBy(int steps)
{
    const int64_t room = steps < 0 ? value_ - minimum_ : maximum_ - value_;
    // Limiting the step to the room left keeps the sum from overflowing; widening before the
    // negation covers the lowest int too.
    const int64_t by = std::min<int64_t>(room, steps < 0 ? -int64_t(steps) : steps);
    setValue(steps < 0 ? value_ - by : value_ + by);
    selectAll();
}

QValidator::State TFrameBox::validate(QString& input, int&) const
{
    if (input.isEmpty())
        return QValidator::Intermediate;
    int64_t value = 0;
    if (!Parse(input, value))
        return QValidator::Invalid;
    // An out-of-range number is still Intermediate, since typing may pass through it: with a
    // minimum of 100, "1" comes before "150".
    return value >= minimum_ && value <= maximum_ ? QValidator::Acceptable : QValidator::Intermediate;
}

void TFrameBox::fixup(QString& input) const { input = TextOf(value_); }

QAbstractSpinBox::StepEnabled TFrameBox::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (value_ > minimum_)
        enabled |= StepDownEnabled;
    if (value_ < maximum_)
        enabled |= StepUpEnabled;
    return enabled;
}

QString TFrameBox::TextOf(int64_t value) const
{
    QLocale shown = locale();
    shown.setNumberOptions(shown.numberOptions() | QLocale::OmitGroupSeparator);
    return shown.toString(qlonglong(value));
}

bool TFrameBox::Parse(const QString& text, int64_t& value) const
{
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return false;
    bool ok = false;
    qlonglong parsed = locale().toLongLong(digits, &ok);
    // Latin digits are accepted even where the widget's locale does not read them.
    if (!ok)
        parsed = QLocale::c().toLongLong(digits, &ok);
    if (!ok || parsed < 0)
        return false;
    value = parsed;
    return true;
}

void TFrameBox::Show()
{
    if (lineEdit())
        lineEdit()->setText(TextOf(value_));
}

} // namespace antsim
