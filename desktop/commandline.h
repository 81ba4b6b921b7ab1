#pragma once
// The program's command line, `lorvane [options] [FILE...]`, read without a window: what a
// start is asked to do, or the message and exit status that end it at once.

#include <QString>
#include <QStringList>

namespace lorvane {

// Exit status of a start refused for its command line (unknown option, missing file).
inline constexpr int UsageExitStatus = 2;

struct StartRequest {
    enum class Action { Run, PrintAndExit };
    Action action = Action::Run;

    // PrintAndExit: the text and where it goes (standard output for --help and --version,
    // standard error for a refused command line) and the exit status.
    QString text;
    bool toStandardError = false;
    int exitStatus = 0;

    // Run: the files named, as absolute paths in their order, and this run's choices.
    QStringList files;
    bool remoteDisplay = false; // the dual display is on from the start
    QString remoteScreen;       // --remote-display=SCREEN: a screen's number or name
    bool bottom = false;        // the strip at the bottom of the screen for this run
    bool newInstance = false;   // no hand-over to a running copy
};

// The one line --version prints.
QString versionLine();

// Reads the arguments (the program name first). Every file must exist and be a file; a
// relative path is taken from workingDir.
StartRequest parseCommandLine(const QStringList &arguments, const QString &workingDir);

} // namespace lorvane
