#pragma once
// TNoticeLabel: the status bar's place for notices. It holds the whole text (and shows it whole in
// its tooltip); where its width is too short, it shows the text cut short with "…".

#include <QLabel>

namespace antsim {

class TNoticeLabel : public QLabel {
public:
    using QLabel::QLabel;
    /// The text as drawn in the width the label has.
    QString ShownText() const;
    /// The width that shows the text whole.
    int WholeWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace antsim
