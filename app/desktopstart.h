#pragma once
// Starting the program from a desktop: the command line applied to the windows, and the
// files a later start hands over opened in this copy.

#include "fileopening.h"

class TForm1;

namespace lorvane {

struct ProgramWindows;
struct StartRequest;

// The prompter's side of opening files from outside.
class PrompterFiles final : public FileOpeningTarget {
public:
    explicit PrompterFiles(TForm1 &prompter) : prompter_(prompter) {}
    void openScript(const QString &path) override;
    void openQueue(const QStringList &entries) override;
    void bringToFront() override;

private:
    TForm1 &prompter_;
};

// Shows the prompter with this run's choices and opens the request's files; a file that
// cannot be opened is reported as the menu reports it.
void showWithRequest(const StartRequest &request, ProgramWindows &windows);
// Files handed over by a later start: the prompter comes to the front and opens them.
void openHandedOver(const QStringList &files, ProgramWindows &windows);

// The whole program: main() in a function.
int runProgram(int argc, char **argv);

} // namespace lorvane
