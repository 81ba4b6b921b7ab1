/*
 * Wraps radio buttons in a captioned QGroupBox and registers each with a QButtonGroup under its
 * position as id, so the group's checked id is the item index.
 */
#include "radiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lorvane {

RadioGroup::RadioGroup(const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        // Because the id is the position, checkedId() returns the index directly, and -1 while no
        // button is checked.
        group_->addButton(b, i);
        layout->addWidget(b);
        buttons_.append(b);
    }
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // idToggled fires for the button turning off as well; only the one turning on emits, so
        // each new selection emits once.
        if (on) emit itemIndexChanged(id);
    });
}

int RadioGroup::itemIndex() const {
    return group_->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (index >= 0 && index < buttons_.size()) {
        buttons_[index]->setChecked(true);
        return;
    }
    // QButtonGroup refuses to uncheck its last checked button while exclusive.
    group_->setExclusive(false);
    // With exclusivity off every button can be unchecked, and itemIndex() then returns -1.
    for (auto *b : buttons_)
        b->setChecked(false);
    group_->setExclusive(true);
}

} // namespace lorvane
