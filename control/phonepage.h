#pragma once
// The phone remote page, one self-contained HTML document built into the program.

#include <QByteArray>

namespace lorvane::control {

QByteArray phonePage();

} // namespace lorvane::control
