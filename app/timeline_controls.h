#pragma once
// The time bar's slider and frame field, for every frame a run can reach (up to kMaxFrame, far
// beyond what an int holds): the field holds a 64-bit frame number, and the slider's positions
// stand for frames evenly spread over the timeline, one frame a position while they fit.

#include <QAbstractSpinBox>
#include <QSlider>
#include <cstdint>

namespace antsim {

/// A slider over the frames from a first to a last one. Its positions run from 0; while there are
/// no more frames than kMaxPositions, position p is frame first + p; beyond, each position stands
/// for the same whole number of frames, and the last position for the last frame.
class TTimelineSlider : public QSlider {
    Q_OBJECT
public:
    static constexpr int64_t kMaxPositions = int64_t(1) << 30;

    explicit TTimelineSlider(QWidget* parent = nullptr);

    /// Spreads the positions over `first` … `last` and puts the handle at `frame` (signals as
    /// QSlider's own setRange and setValue give them).
    void SetFrames(int64_t first, int64_t last, int64_t frame);
    /// The frame at `position`, within the first and the last.
    int64_t FrameAt(int position) const;
    /// The position that shows `frame` (the nearest one before it, between two).
    int PositionOf(int64_t frame) const;

private:
    int64_t first_ = 0, last_ = 0;
    int64_t framesPerPosition_ = 1;
};

/// A field for a frame number: typed digits (the language's own or Latin ones), the arrows and
/// the wheel step by one; `FrameChanged` when the value changes by a step or by interpretText
/// (never while the digits are being typed).
class TFrameBox : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TFrameBox(QWidget* parent = nullptr);

    int64_t value() const { return value_; }
    int64_t minimum() const { return minimum_; }
    int64_t maximum() const { return maximum_; }
    /// Sets the value, within the range; FrameChanged when it changed.
    void setValue(int64_t value);
    /// Sets the range, and brings the value within it.
    void setRange(int64_t minimum, int64_t maximum);
    /// Takes the typed text as the value (within the range); text that is no number is put back.
    void interpretText();

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

signals:
    void FrameChanged(int64_t frame);

protected:
    StepEnabled stepEnabled() const override;

private:
    QString TextOf(int64_t value) const;
    bool Parse(const QString& text, int64_t& value) const;
    void Show();

    int64_t value_ = 0, minimum_ = 0, maximum_ = 0;
};

} // namespace antsim
