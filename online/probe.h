#pragma once
// The connectivity probe: one GET of a fixed address, success only for a 2xx answer with its
// whole body. The caller's thread waits for it, at most the time limit: the request runs on a
// thread of its own, so nothing else runs on the caller's thread meanwhile.

#include <QString>

namespace lorvane {

inline constexpr const char *ProbeAccept = "text/html, */*";
inline constexpr const char *ProbeUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

// True when address (http or https) answered 2xx with a complete body within timeLimitMs,
// connecting and reading together. Redirects are not followed; a blank or malformed address
// fails at once without a request. Reports nothing.
bool probeAddress(const QString &address, int timeLimitMs);

} // namespace lorvane
