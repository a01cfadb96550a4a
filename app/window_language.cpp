#include "app/window_language.h"

#include "app/comparison.h"
#include "app/language.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/playfield_view.h"
#include "app/radio_group.h"
#include "app/texts.h"
#include "view/series_chart.h"
#include "app/window_font.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>
#include <utility>

namespace antsim {

namespace {

// The explanation box: its lines in the language in force, at the size at which they fit, each
// paragraph starting at the side the language starts from.
void ShowExplanation(QPlainTextEdit& memo, Qt::LayoutDirection direction)
{
    QStringList lines;
    for (const char* line : kMemo1Lines)
        lines << Tr(line);
    const int margin = int(memo.document()->documentMargin());
    memo.setFont(FittingFont(WindowFont(), lines, memo.size() - QSize(2 * margin, 2 * margin)));
    const QString text = lines.join(QLatin1Char('\n'));
    if (memo.toPlainText() != text)
        memo.setPlainText(text);
    QTextOption paragraphs = memo.document()->defaultTextOption();
    paragraphs.setAlignment(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    paragraphs.setTextDirection(direction);
    memo.document()->setDefaultTextOption(paragraphs);
}

// A label that grows from its left edge to hold its text, as the designed form's labels do, and
// never below the size it was built with.
// A caption longer than the design's ("Craziness") would cross its group's frame: the label then
// steps left, towards its field (`field`), as far as it must to end inside the frame with a little
// room, never nearer the field than a small gap; a caption that fits stays where designed.
void FitLabel(QLabel& label, const QWidget& field)
{
    constexpr const char* kBuiltSize = "_antsim_built_size";
    constexpr const char* kBuiltLeft = "_antsim_built_left";
    constexpr int kRoomInsideFrame = 4;
    constexpr int kGapToField = 3;
    if (!label.property(kBuiltSize).isValid()) {
        label.setProperty(kBuiltSize, label.size());
        label.setProperty(kBuiltLeft, label.x());
    }
    const QSize built = label.property(kBuiltSize).toSize();
    const QSize hint = label.sizeHint();
    label.resize(std::max(built.width(), hint.width()), std::max(built.height(), hint.height()));
    const int designedLeft = label.property(kBuiltLeft).toInt();
    const int inside = label.parentWidget() ? label.parentWidget()->width() - kRoomInsideFrame : designedLeft + label.width();
    const int left = std::clamp(inside - label.width(), field.geometry().right() + 1 + kGapToField, designedLeft);
    label.move(left, label.y());
}

} // namespace

void RetranslateWindow(TMainWindow& window)
{
    const Qt::LayoutDirection direction = LanguageDirection(CurrentLanguage());
    window.setLayoutDirection(direction);
    window.Form->setLayoutDirection(direction);
    window.setWindowTitle(FormCaption());
    window.Form->setWindowTitle(FormCaption());
    RetranslateTexts(&window);

    TForm1& form = *window.Form;
    ShowExplanation(*form.Memo1, direction);
    for (const auto& [label, field] : {std::pair<QLabel*, QWidget*>{form.Label1, form.Edit1}, {form.Label3, form.Edit3},
                                       {form.Label4, form.Edit4}})
        FitLabel(*label, *field);
    for (int tool = 0; tool < window.ToolActions.size(); ++tool)
        window.ToolActions[tool]->setText(Tr(kToolShortcutTip).arg(Tr(kToolCaptions[tool])));
    form.Observe->Retranslate();
    if (window.Menu)
        window.Menu->Retranslate();
}

void NameForScreenReaders(TMainWindow& window)
{
    const auto name = [](QWidget* widget, const char* text, const char* description) {
        if (text)
            widget->setAccessibleName(QString::fromUtf8(text));
        if (description)
            widget->setAccessibleDescription(QString::fromUtf8(description));
    };
    TForm1& form = *window.Form;
    name(&form, kSimulationMenuCaption, kFormAccessibleDescription);
    name(form.Playfield, kPlayfieldName, kPlayfieldDescription);
    for (QRadioButton* tool : form.RadioGroup1->findChildren<QRadioButton*>())
        name(tool, nullptr, kToolDescription);
    // The designed labels name their fields (a label's own look is unchanged by it).
    const std::pair<QLabel*, QLineEdit*> labelled[] = {{form.Label1, form.Edit1}, {form.Label3, form.Edit3},
                                                      {form.Label4, form.Edit4}};
    for (const auto& [label, edit] : labelled)
        label->setBuddy(edit);
    const char* const fieldDescriptions[] = {kCountDescription, kCrazinessDescription, kSpeedDescription};
    QLineEdit* const formFields[] = {form.Edit1, form.Edit3, form.Edit4};
    QLineEdit* const secondFields[] = {window.Compare->CountEdit, window.Compare->CrazinessEdit,
                                       window.Compare->SpeedEdit};
    for (int i = 0; i < 3; ++i) {
        name(formFields[i], nullptr, fieldDescriptions[i]);
        name(secondFields[i], nullptr, fieldDescriptions[i]);
    }
    name(form.Button1, nullptr, kApplyDescription);
    name(form.Button2, nullptr, kHelpButtonDescription);
    name(form.Memo1, kExplanationName, kExplanationDescription);
    name(window.RateBox, kRateCaption, nullptr);
    name(window.TimelineSlider, kTimelineName, nullptr);
    name(window.FrameBox, kFrameBoxName, nullptr);
    name(form.Observe->Chart, kChartDockCaption, kChartDescription);
    name(window.Compare->View, kSecondPlayfieldName, kSecondPlayfieldDescription);
}

} // namespace antsim
