#include "app/window_language.h"

#include "app/language.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/texts.h"
#include "app/window_font.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>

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
void FitLabel(QLabel& label)
{
    constexpr const char* kBuiltSize = "_antsim_built_size";
    if (!label.property(kBuiltSize).isValid())
        label.setProperty(kBuiltSize, label.size());
    const QSize built = label.property(kBuiltSize).toSize();
    const QSize hint = label.sizeHint();
    label.resize(std::max(built.width(), hint.width()), std::max(built.height(), hint.height()));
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
    for (QLabel* label : {form.Label1, form.Label3, form.Label4})
        FitLabel(*label);
    for (int tool = 0; tool < window.ToolActions.size(); ++tool)
        window.ToolActions[tool]->setText(Tr(kToolShortcutTip).arg(Tr(kToolCaptions[tool])));
    form.Observe->Retranslate();
    if (window.Menu)
        window.Menu->Retranslate();
}

} // namespace antsim
