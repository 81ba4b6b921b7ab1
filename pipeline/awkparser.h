#pragma once
// Field splitter for the TAB-separated rules of the special-character table.

#include <QString>

#include <array>
#include <cstdint>

// Splits a line into fields at separator characters. Every separator moves on to the next
// field slot, so a leading separator gives an empty first field, two adjacent separators an
// empty field between them and a trailing separator an empty last field. Slot 0 stands for
// the whole line, which leaves 255 slots for fields: the 8-bit count never wraps, and a line
// with more fields keeps the first 255 and drops the rest.
class TAwkParser {
public:
    static constexpr int MaxFields = 255;

    // Each character of Separator separates fields; the conversion uses one TAB.
    QString Separator = QStringLiteral("\t");

    void SplitLine(const QString &line);
    // Empty when n exceeds FieldCount; the whole line for n = 0.
    QString FieldText(int n) const;
    std::uint8_t FieldCount() const { return count_; }

private:
    struct Field {
        int start = 0; // 1-based position in the line; 0 for none
        int length = 0;
    };

    QString line_;
    std::uint8_t count_ = 0;
    std::array<Field, MaxFields + 1> fields_{};
};
