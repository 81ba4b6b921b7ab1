#pragma once
// The remote control's texts the operator sees, untranslated (translated with lorvane::tr).

namespace lorvane::control::text {
inline constexpr const char *Group = "Remote control";
inline constexpr const char *Enabled = "Control the prompter from other programs and devices";
inline constexpr const char *AllowOthers = "Allow other devices";
inline constexpr const char *Port = "Port:";
inline constexpr const char *NewToken = "New token";
inline constexpr const char *Addresses = "Open on the phone (the address holds the token):";
inline constexpr const char *Off = "The remote control is off.";
inline constexpr const char *Listening = "Listening on port %1.";
inline constexpr const char *PortTaken = "Port %1 cannot be used (%2). The remote control is off.";
inline constexpr const char *OscPortTaken =
    "OSC cannot use port %1 (%2). HTTP and WebSocket run without it.";
// The phone page's texts are the {{TEXT}} marks in phone.html, translated as the page is
// first served: Connection, Dual display, Elapsed, Faster, Mirror, Next, Pause, Paused,
// Previous, Queue, Remaining, Reset, Resume, Reverse, Rotate, Slower, Speed, Step and "The
// address does not hold the right token."
} // namespace lorvane::control::text
