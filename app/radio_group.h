#pragma once
// TRadioGroup: a captioned box of radio buttons in one column, of which at most one is checked.

#include <QGroupBox>

class QAbstractButton;
class QButtonGroup;

namespace antsim {

class TRadioGroup : public QGroupBox {
public:
    explicit TRadioGroup(QWidget* parent = nullptr);
    /// Appends an item below the others.
    void AddItem(const QString& caption);
    int ItemCount() const;
    /// The radio button of item `index`; null outside the items.
    QAbstractButton* Item(int index) const;
    /// The checked item's index; −1 when no item is checked.
    int ItemIndex() const;
    /// Checks item `index`; any index outside the items unchecks every item.
    void SetItemIndex(int index);

private:
    QButtonGroup* items_ = nullptr;
};

} // namespace antsim
