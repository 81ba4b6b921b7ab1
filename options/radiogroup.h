#pragma once
// A captioned group of radio buttons with one selected item, addressed by index.

#include <QGroupBox>
#include <QList>

class QButtonGroup;
class QRadioButton;

namespace lorvane {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString &caption, const QStringList &items, QWidget *parent = nullptr);

    int itemIndex() const;
    // Out-of-range indexes select nothing (-1).
    void setItemIndex(int index);
    int count() const { return int(buttons_.size()); }
    QRadioButton *button(int index) const { return buttons_.value(index); }

signals:
    void itemIndexChanged(int index);

private:
    QButtonGroup *group_;
    QList<QRadioButton *> buttons_;
};

} // namespace lorvane
