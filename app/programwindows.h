#pragma once
// The program's six windows, created in the program's order (the prompter's create handler
// runs before the others exist) and destroyed in the reverse order.

#include <memory>

#include "remotecontrol.h"

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm7;
class Taboutform;

namespace lorvane {

// The application's name, settings organisation, desktop entry and icon. No display name:
// the window system would add it to every window title.
void identifyApplication();

struct ProgramWindows {
    ProgramWindows();
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows &) = delete;
    ProgramWindows &operator=(const ProgramWindows &) = delete;

    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm7> form7;
    std::unique_ptr<TForm3> form3;
    std::unique_ptr<TForm4> form4;
    std::unique_ptr<Taboutform> about;
    // Started as the settings say; its group sits in the options dialog.
    std::unique_ptr<control::RemoteControl> remote;
};

} // namespace lorvane
