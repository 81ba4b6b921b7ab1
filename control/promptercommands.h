#pragma once
// The command table over the prompter window: every command runs the handler its key, button,
// slider or menu item runs, and the state is read from where the window shows it.

#include "commandtable.h"

class TForm1;

namespace lorvane::control {

// The window must outlive the table.
CommandTable prompterCommands(TForm1 &form);

} // namespace lorvane::control
