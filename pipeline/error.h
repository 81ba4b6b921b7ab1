#pragma once
// The program's error type: every file and load/save failure is thrown as one of these.
// The program-wide exception hook shows message() followed by inner(), one per line.

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace lorvane {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message, const QStringList &inner = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_inner(inner) {}

    QString message() const { return m_message; }
    QStringList inner() const { return m_inner; }

private:
    QString m_message;
    QStringList m_inner;
};

} // namespace lorvane
