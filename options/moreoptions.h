#pragma once
// The options dialog's "More Options" area: choices of our own beyond the four designed
// ones. Each is one entry of moreOptions() and becomes a captioned radio group whose item
// index is kept between runs, restored and saved with the dialog's other settings, and
// put back by Cancel. Adding an option means adding an entry, nothing else.

#include <QList>
#include <QStringList>
#include <QWidget>

#include <span>

class QSettings;

namespace lorvane {

class RadioGroup;

struct MoreOption {
    const char *name;        // object name of the radio group, for lookup
    const char *caption;     // string table msgid of the group's label
    QStringList (*items)();  // the translated item texts
    const char *settingsKey; // key below the dialog's settings group (settingskeys.h)
    int defaultIndex;        // from settingskeys.h
};

// The program's own options, in the order they are shown.
std::span<const MoreOption> moreOptions();
// "Smooth scrolling": item 1 (Yes) moves the text on every screen frame between the ticks.
inline constexpr const char *SmoothScrollOption = "smoothscroll";

class MoreOptionsArea : public QWidget {
    Q_OBJECT
public:
    MoreOptionsArea(std::span<const MoreOption> options, QWidget *parent = nullptr);

    bool isEmpty() const { return groups_.isEmpty() && sections_ == 0; }
    // A section of its own below the radio groups, across both columns (it keeps and puts
    // back its settings itself).
    void addSection(QWidget *section);
    // The group of the option with this name, or nullptr.
    RadioGroup *group(const char *name) const;
    // Item indexes in entry order.
    QList<int> values() const;
    void setValues(const QList<int> &values);
    // A missing, malformed or out-of-range stored value leaves the default.
    void restore(const QSettings &s);
    void save(QSettings &s) const;

private:
    std::span<const MoreOption> options_;
    QList<RadioGroup *> groups_;
    int sections_ = 0;
};

} // namespace lorvane
