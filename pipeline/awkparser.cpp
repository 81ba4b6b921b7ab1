#include "awkparser.h"

void TAwkParser::SplitLine(const QString &line) {
    line_ = line;
    count_ = 0;
    fields_.fill(Field{});

    int slot = 1;
    bool open = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const int pos = int(i) + 1;
        if (!Separator.contains(line.at(i))) {
            if (open) {
                ++fields_[slot].length;
            } else {
                fields_[slot] = Field{pos, 1};
                open = true;
                count_ = std::uint8_t(slot);
            }
            continue;
        }
        if (open)
            open = false; // the field ends here; the next slot stays empty until text opens it
        else
            fields_[slot] = Field{pos, 0}; // nothing open: an empty field sits at this separator
        if (slot == MaxFields) {
            count_ = std::uint8_t(slot);
            return; // no slot left for what follows
        }
        ++slot;
        count_ = std::uint8_t(slot);
    }
}

QString TAwkParser::FieldText(int n) const {
    if (n == 0) return line_;
    if (n < 0 || n > count_) return QString();
    const Field &f = fields_[n];
    if (f.start == 0) return QString();
    return line_.mid(f.start - 1, f.length);
}
