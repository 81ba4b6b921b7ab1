#pragma once
// Every setting kept between runs: its group, key and default, declared once.
// Settings live in an INI file (organisation "quenmoor", application "lorvane").

#include <QFont>
#include <QSettings>
#include <memory>

namespace lorvane::settings {

inline constexpr const char *Organisation = "quenmoor";
inline constexpr const char *Application = "lorvane";

inline constexpr const char *Form1Group = "Form1";
inline constexpr const char *Form4Group = "Form4";

inline constexpr const char *DisplayFontKey = "FontDialog1.Font";
inline constexpr const char *CoarseStepKey = "speedmod.Value";
inline constexpr const char *TimerIntervalKey = "Timer1.Interval";
inline constexpr const char *AllCapsKey = "allcaps.ItemIndex";
inline constexpr const char *PlacementKey = "mainformlocation.ItemIndex";
inline constexpr const char *GeometryKey = "Geometry";
inline constexpr const char *WindowStateKey = "WindowState";

inline constexpr const char *DefaultFontFace = "Arial";
inline constexpr int DefaultFontPoints = 24;
inline constexpr int DefaultCoarseStep = 1;
inline constexpr int DefaultTimerInterval = 300;
inline constexpr int DefaultAllCaps = 0;
inline constexpr int DefaultPlacement = 0;
// Options of our own (the options dialog's "More Options"), in the dialog's group.
inline constexpr const char *SmoothScrollKey = "smoothscroll.ItemIndex";
inline constexpr int DefaultSmoothScroll = 0; // off: the text moves tick by tick
// The remote display's screen: empty for beside the prompter, else the chosen screen's name
// and model as screenchoice.h writes them.
inline constexpr const char *RemoteScreenKey = "RemoteScreen";
inline constexpr const char *DefaultRemoteScreen = "";

// A group or key name above as the settings object takes it.
inline QString key(const char *name) {
    return QString::fromLatin1(name);
}
// Online services. An empty probe address turns the probe off (it fails without a request);
// an empty announcement host means no announcement; an empty help host means the help page
// shipped with the program.
inline constexpr const char *OnlineGroup = "Online";
inline constexpr const char *ProbeAddressKey = "ProbeAddress";
inline constexpr const char *AnnouncementHostKey = "AnnouncementHost";
inline constexpr const char *HelpHostKey = "HelpHost";
inline constexpr const char *AboutAddressKey = "AboutAddress";
inline constexpr const char *ProbeTimeLimitKey = "ProbeTimeLimitMs";

inline constexpr const char *DefaultProbeAddress = "http://example.com/";
inline constexpr const char *DefaultAnnouncementHost = "";
inline constexpr const char *DefaultHelpHost = "";
inline constexpr const char *DefaultAboutAddress = "https://lorvane.example/";
// Connecting and reading together; without a limit a dead network blocks start-up.
inline constexpr int DefaultProbeTimeLimit = 3000;
inline constexpr int MinProbeTimeLimit = 100;
inline constexpr int MaxProbeTimeLimit = 60000;

// The remote control (HTTP, WebSocket and OSC on one port number). Off by default; on, it
// listens on 127.0.0.1 only unless other devices are allowed. An empty token is replaced by a
// new random one when the remote control first needs it.
inline constexpr const char *RemoteControlGroup = "RemoteControl";
inline constexpr const char *RemoteEnabledKey = "Enabled";
inline constexpr const char *RemoteAllowOthersKey = "AllowOtherDevices";
inline constexpr const char *RemotePortKey = "Port";
inline constexpr const char *RemoteTokenKey = "Token";

inline constexpr bool DefaultRemoteEnabled = false;
inline constexpr bool DefaultRemoteAllowOthers = false;
inline constexpr int DefaultRemotePort = 8765;
inline constexpr int MinRemotePort = 1024;
inline constexpr int MaxRemotePort = 65535;

QFont defaultDisplayFont();
std::unique_ptr<QSettings> open();

// Readers that fall back to the default for a missing, malformed or out-of-range value.
QFont readFont(const QSettings &s, const char *key, const QFont &fallback);
int readInt(const QSettings &s, const char *key, int fallback, int min, int max);
// A stored rectangle "x,y,w,h", or an invalid rectangle.
QRect readRect(const QSettings &s, const char *key);
void writeRect(QSettings &s, const char *key, const QRect &r);
// A stored text, or the fallback when the key is missing; an empty stored text stays empty.
QString readText(const QSettings &s, const char *key, const char *fallback);

} // namespace lorvane::settings
