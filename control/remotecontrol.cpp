/*
 * Keeps the remote-control settings in the settings store and runs the HTTP server and the OSC
 * server over one command table. RemoteSettings::load reads the values within their bounds and
 * makes a token when needed, and save writes them back. RemoteControl::apply compares new settings
 * with the current ones, restarts both servers when needed and records any failure as problem().
 * The OSC server binds to whichever port the HTTP server actually got. Commands run over OSC make
 * the HTTP server check the state at once.
 */
#include "remotecontrol.h"

#include "access.h"
#include "controltexts.h"
#include "resourceunit.h"
#include "settingskeys.h"

namespace lorvane::control {

RemoteSettings RemoteSettings::load() {
    auto s = settings::open();
    s->beginGroup(settings::key(settings::RemoteControlGroup));
    RemoteSettings r;
    // Stored as integers clamped to 0..1, so only 1 counts as on.
    r.enabled = settings::readInt(*s, settings::RemoteEnabledKey, settings::DefaultRemoteEnabled, 0,
                                  1) == 1;
    r.allowOthers = settings::readInt(*s, settings::RemoteAllowOthersKey,
                                      settings::DefaultRemoteAllowOthers, 0, 1) == 1;
    r.port = settings::readInt(*s, settings::RemotePortKey, settings::DefaultRemotePort,
                               settings::MinRemotePort, settings::MaxRemotePort);
    r.token = settings::readText(*s, settings::RemoteTokenKey, "");
    // A token too short to guess safely is replaced like a missing one.
    if (r.token.size() < 22) {
        r.token = newToken();
        s->setValue(settings::key(settings::RemoteTokenKey), r.token);
    }
    return r;
}

void RemoteSettings::save() const {
    auto s = settings::open();
    s->beginGroup(settings::key(settings::RemoteControlGroup));
    s->setValue(settings::key(settings::RemoteEnabledKey), int(enabled));
    s->setValue(settings::key(settings::RemoteAllowOthersKey), int(allowOthers));
    s->setValue(settings::key(settings::RemotePortKey), port);
    s->setValue(settings::key(settings::RemoteTokenKey), token);
    s->sync();
}

RemoteControl::RemoteControl(CommandTable table, QObject *parent)
    : QObject(parent), table_(std::move(table)), http_(table_), osc_(table_) {
    connect(&osc_, &OscServer::commandRan, &http_, &ControlServer::checkState);
}

RemoteControl::~RemoteControl() {
    osc_.stop();
    http_.stop();
}

void RemoteControl::apply(const RemoteSettings &s) {
    // Unchanged settings are skipped only when the servers already match them and nothing failed;
    // after a failure, applying the same settings tries again.
    if (s == settings_ && (isRunning() || !s.enabled) && problem_.isEmpty()) return;
    settings_ = s;
    problem_.clear();
    osc_.stop();
    http_.stop();
    if (s.enabled) {
        const QByteArray token = s.token.toUtf8();
        if (!http_.start({quint16(s.port), s.allowOthers, token})) {
            problem_ = tr(text::PortTaken).arg(s.port).arg(http_.errorString());
        } else if (!osc_.start(http_.port(), s.allowOthers, token)) {
            problem_ = tr(text::OscPortTaken).arg(http_.port()).arg(osc_.errorString());
        }
    }
    emit statusChanged();
}

QStringList RemoteControl::addresses() const {
    QStringList list;
    if (!isRunning()) return list;
    // The token goes in the fragment of each address, after #token=.
    for (const QString &a : http_.hosts().addresses())
        list << a + QStringLiteral("#token=") + settings_.token;
    return list;
}

} // namespace lorvane::control
