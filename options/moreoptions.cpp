/*
 * Turns the moreOptions() table into a two-column grid of radio groups, and moves their item
 * indexes between the groups, QSettings and plain lists of integers. groups_ is filled in the
 * order of options_, so position i in groups_, values() and setValues() is entry i of options_;
 * restore() and save() rely on that. Sections added later go into the same grid, below the groups.
 */
#include "moreoptions.h"

#include "radiogroup.h"
#include "resourceunit.h"
#include "settingskeys.h"

#include <QGridLayout>
#include <QSettings>

namespace lorvane {

std::span<const MoreOption> moreOptions() {
    // The table is static, so the span handed out stays valid for the whole run.
    static const MoreOption options[] = {
        {SmoothScrollOption, res::SmoothScrolling,
         [] {
             // Called while the group is built, so the texts are translated then.
             return QStringList{tr(res::No), tr(res::Yes)};
         },
         settings::SmoothScrollKey, settings::DefaultSmoothScroll},
    };
    return options;
}

MoreOptionsArea::MoreOptionsArea(std::span<const MoreOption> options, QWidget *parent)
    : QWidget(parent), options_(options) {
    // Two columns, like the designed choices above them.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const MoreOption &o : options_) {
        auto *g = new RadioGroup(tr(o.caption), o.items(), this);
        g->setObjectName(QString::fromLatin1(o.name));
        g->setItemIndex(o.defaultIndex);
        // Entry k goes to row k / 2, column k % 2: the third entry (k = 2) lands in row 1, column
        // 0.
        layout->addWidget(g, int(groups_.size()) / 2, int(groups_.size()) % 2);
        groups_.append(g);
    }
}

void MoreOptionsArea::addSection(QWidget *section) {
    // The constructor installed a QGridLayout, which makes this cast hold.
    auto *grid = static_cast<QGridLayout *>(layout());
    section->setParent(this);
    grid->addWidget(section, grid->rowCount(), 0, 1, 2);
    ++sections_;
}

RadioGroup *MoreOptionsArea::group(const char *name) const {
    for (RadioGroup *g : groups_)
        if (g->objectName() == QLatin1String(name)) return g;
    return nullptr;
}

QList<int> MoreOptionsArea::values() const {
    QList<int> v;
    for (const RadioGroup *g : groups_)
        v.append(g->itemIndex());
    return v;
}

void MoreOptionsArea::setValues(const QList<int> &values) {
    // Stops at the shorter list: extra values are ignored, and groups without a value keep their
    // selection.
    for (qsizetype i = 0; i < groups_.size() && i < values.size(); ++i)
        groups_[i]->setItemIndex(values[i]);
}

void MoreOptionsArea::restore(const QSettings &s) {
    for (qsizetype i = 0; i < groups_.size(); ++i) {
        const MoreOption &o = options_[i];
        // The range is 0 to the item count minus 1: a stored 2 in a group of two items gives the
        // entry's default.
        groups_[i]->setItemIndex(
            settings::readInt(s, o.settingsKey, o.defaultIndex, 0, groups_[i]->count() - 1));
    }
}

void MoreOptionsArea::save(QSettings &s) const {
    for (qsizetype i = 0; i < groups_.size(); ++i)
        s.setValue(settings::key(options_[i].settingsKey), groups_[i]->itemIndex());
}

} // namespace lorvane
