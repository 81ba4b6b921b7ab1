#pragma once
// The operator's commands as the remote control offers them: each a name, the kind and range
// of its value, and the handler that runs it. The table checks a request before the handler
// runs, so a refused request changes nothing; the servers reach the prompter through this
// table and nothing else.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>

namespace lorvane::control {

enum class ValueKind {
    None, // no value; one given is ignored
    Int,  // an integer within [min, max]
    Bool, // optional: true or false (or 1 / 0); absent means "toggle"
    Text, // a non-empty string
};

// Why a request was refused, as the HTTP status that says so.
enum class Refusal { None = 0, BadRequest = 400, Forbidden = 403, Conflict = 409 };

struct Outcome {
    Refusal refusal = Refusal::None;
    QString error; // for the client; empty when the command ran
    bool ok() const { return refusal == Refusal::None; }
    static Outcome refuse(Refusal r, const QString &why) { return {r, why}; }
};

struct Command {
    QString name;
    ValueKind kind = ValueKind::None;
    int min = 0;
    int max = 0;
    bool localOnly = false; // only from this machine
    // Runs the command with the checked value (an int, a bool, a string or null). Returns an
    // empty text when it ran, else why it was refused (and it changed nothing).
    std::function<QString(const QJsonValue &value)> run;
};

class CommandTable {
public:
    QList<Command> commands;
    // The whole state, as GET /api/state answers it.
    std::function<QJsonObject()> state;
    // Non-empty while no command may run (e.g. a modal dialog is open): why not.
    std::function<QString()> busy;

    const Command *find(const QString &name) const;
    // Checks and runs one command. `fromThisMachine`: the request came from a loopback address.
    Outcome run(const QString &name, const QJsonValue &value, bool fromThisMachine) const;
    // A value as it arrives in a query string ("12", "true") in the form the command takes.
    static QJsonValue valueFromText(const Command &command, const QString &text);
};

} // namespace lorvane::control
