/*
 * Runs the operator's commands by name after checking them. run() finds the command, converts and
 * checks its value for the command's kind, then applies the local-only rule and the busy hook.
 * Only after all of these pass does it call the handler, so a refusal from any check comes back as
 * an Outcome before the handler is reached. valueFromText turns query-string text into the JSON
 * form that the same value check expects.
 */
#include "commandtable.h"

#include <exception>

namespace lorvane::control {

const Command *CommandTable::find(const QString &name) const {
    // A linear scan; if two commands share a name, the first in the list wins.
    for (const Command &c : commands)
        if (c.name == name) return &c;
    return nullptr;
}

namespace {
// The value in the form the handler takes, or an error naming what was expected.
QString checkValue(const Command &c, const QJsonValue &in, QJsonValue &out) {
    switch (c.kind) {
    case ValueKind::None:
        out = QJsonValue();
        return {};
    case ValueKind::Int: {
        // A non-number reads as -1e300 here, but the isDouble test refuses it anyway. The integral
        // test compares d with its truncation: 2.5 truncates to 2, which differs, so it is
        // refused; 7.0 passes.
        const double d = in.toDouble(-1e300);
        if (!in.isDouble() || d != double(qint64(d)) || d < c.min || d > c.max)
            return QStringLiteral("value of \"%1\" must be an integer from %2 to %3")
                .arg(c.name)
                .arg(c.min)
                .arg(c.max);
        // The range check against the int bounds min and max has already passed, so the conversion
        // keeps the value.
        out = int(d);
        return {};
    }
    case ValueKind::Bool:
        // No value at all passes as null, the toggle case of ValueKind::Bool.
        if (in.isNull() || in.isUndefined()) {
            out = QJsonValue();
        } else if (in.isBool()) {
            out = in;
        } else if (in.isDouble() && (in.toDouble() == 0 || in.toDouble() == 1)) {
            out = in.toDouble() == 1;
        } else {
            return QStringLiteral("value of \"%1\" must be true or false").arg(c.name);
        }
        return {};
    case ValueKind::Text:
        if (!in.isString() || in.toString().isEmpty())
            return QStringLiteral("value of \"%1\" must be a non-empty string").arg(c.name);
        out = in;
        return {};
    }
    return {};
}
} // namespace

Outcome CommandTable::run(const QString &name, const QJsonValue &value,
                          bool fromThisMachine) const {
    const Command *c = find(name);
    if (!c)
        return Outcome::refuse(Refusal::BadRequest,
                               QStringLiteral("unknown command \"%1\"").arg(name));
    QJsonValue checked;
    // The checks run in a fixed order: unknown name, bad value, local-only, busy. The first that
    // fails decides the status, so a malformed value from another machine gets 400, not 403.
    if (QString why = checkValue(*c, value, checked); !why.isEmpty())
        return Outcome::refuse(Refusal::BadRequest, why);
    if (c->localOnly && !fromThisMachine)
        return Outcome::refuse(
            Refusal::Forbidden,
            QStringLiteral("\"%1\" is accepted only from this machine").arg(name));
    if (busy)
        if (QString why = busy(); !why.isEmpty()) return Outcome::refuse(Refusal::Conflict, why);
    // A handler's refusal and any std::exception it throws both become 409.
    try {
        if (QString why = c->run(checked); !why.isEmpty())
            return Outcome::refuse(Refusal::Conflict, why);
    } catch (const std::exception &e) {
        return Outcome::refuse(Refusal::Conflict, QString::fromUtf8(e.what()));
    }
    return {};
}

QJsonValue CommandTable::valueFromText(const Command &command, const QString &text) {
    // A missing value becomes null: the toggle for Bool, ignored for None, and refused by the Int
    // and Text checks.
    if (text.isNull()) return QJsonValue();
    switch (command.kind) {
    case ValueKind::Int: {
        bool ok = false;
        const int v = text.toInt(&ok);
        // Not a number stays text, which the check refuses with the expected range.
        return ok ? QJsonValue(v) : QJsonValue(text);
    }
    case ValueKind::Bool:
        // The comparison is case-sensitive, so only these four spellings convert. Anything else,
        // such as "TRUE", stays text and the Bool check refuses it.
        if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
        if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
        return text;
    default:
        // Text passes unchanged; an empty but non-null string is then refused by the Text check.
        return text;
    }
}

} // namespace lorvane::control
