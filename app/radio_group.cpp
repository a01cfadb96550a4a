#include "app/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace antsim {

namespace {

// Items share the group's height below its caption, one row each.
constexpr int kItemLeft = 8;
constexpr int kItemTop = 16;
constexpr int kItemHeight = 19;

// An item that answers to a click anywhere on its row, not only on its mark and caption.
class TRadioItem : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), items_(new QButtonGroup(this))
{
    items_->setExclusive(true);
}

void TRadioGroup::AddItem(const QString& caption)
{
    const int index = ItemCount();
    auto* item = new TRadioItem(caption, this);
    item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(index));
    item->setGeometry(kItemLeft, kItemTop + index * kItemHeight, width() - 2 * kItemLeft, kItemHeight);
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

} // namespace antsim
