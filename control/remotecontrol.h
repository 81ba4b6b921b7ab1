#pragma once
// The remote control as the program runs it: the command table over the prompter, the HTTP
// and WebSocket server and the OSC server on one port number, started and stopped as the
// settings say.

#include "commandtable.h"
#include "controlserver.h"
#include "oscserver.h"

#include <QObject>
#include <QStringList>

namespace lorvane::control {

struct RemoteSettings {
    bool enabled = false;
    bool allowOthers = false;
    int port = 0; // 0 (tests): any free port
    QString token;

    // The kept settings; a missing token is made and kept at once.
    static RemoteSettings load();
    void save() const;
    bool operator==(const RemoteSettings &) const = default;
};

class RemoteControl : public QObject {
    Q_OBJECT
public:
    explicit RemoteControl(CommandTable table, QObject *parent = nullptr);
    ~RemoteControl() override;

    // Starts, restarts or stops the servers to match. A port that cannot be had leaves the
    // server off, with problem() saying why.
    void apply(const RemoteSettings &settings);
    const RemoteSettings &settings() const { return settings_; }
    bool isRunning() const { return http_.isListening(); }
    quint16 port() const { return http_.port(); }
    // Why the remote control is not (fully) running though it is on; empty otherwise.
    QString problem() const { return problem_; }
    // The addresses a phone can open, each with the token in its fragment.
    QStringList addresses() const;

    const CommandTable &table() const { return table_; }
    ControlServer &http() { return http_; }
    OscServer &osc() { return osc_; }

signals:
    void statusChanged();

private:
    CommandTable table_;
    ControlServer http_;
    OscServer osc_;
    RemoteSettings settings_;
    QString problem_;
};

} // namespace lorvane::control
