#include "desktopstart.h"

#include "applicationevents.h"
#include "commandline.h"
#include "programwindows.h"
#include "resourceunit.h"
#include "screenchoice.h"
#include "singleinstance.h"
#include "unit1.h"
#include "unit4.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>

namespace lorvane {

namespace {

void printTo(std::FILE *stream, const QString &text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The folder of the running executable, before there is an application object to ask.
QString executableDir() {
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

// Hands the files to the running copy, or makes this copy the one later starts reach. The
// exit status when this start is done (the files went to the running copy, or it does not
// answer); nothing when this copy runs.
std::optional<int> handedToRunningCopy(const QStringList &files,
                                       std::unique_ptr<InstanceServer> &server) {
    const QString socket = instanceSocketPath();
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (handOverFiles(socket, files)) {
        case HandOverResult::Delivered:
            return 0;
        case HandOverResult::NoAnswer:
            printTo(stderr, u"lorvane: " + tr(res::InstanceNoAnswer) + u'\n');
            return 1;
        case HandOverResult::NoRunningCopy:
            break;
        }
        server = std::make_unique<InstanceServer>();
        switch (server->listen(socket)) {
        case InstanceServer::ListenResult::Listening:
            return std::nullopt;
        case InstanceServer::ListenResult::Unavailable:
            printTo(stderr, u"lorvane: " + server->errorString() + u'\n');
            server.reset();
            return std::nullopt;
        case InstanceServer::ListenResult::AnotherCopy:
            // Another start got there between our two looks: hand the files to it.
            server.reset();
            break;
        }
    }
    return std::nullopt;
}

} // namespace

void PrompterFiles::openScript(const QString &path) {
    prompter_.openScript(path);
}

void PrompterFiles::openQueue(const QStringList &entries) {
    prompter_.openQueue(entries);
}

void PrompterFiles::bringToFront() {
    prompter_.setWindowState(prompter_.windowState() & ~Qt::WindowMinimized);
    prompter_.show();
    prompter_.raise();
    prompter_.activateWindow();
}

void showWithRequest(const StartRequest &request, ProgramWindows &windows) {
    if (request.bottom) windows.form4->setBottomForThisRun();
    if (!request.remoteScreen.isEmpty()) {
        if (const auto screen = screenByNumberOrName(request.remoteScreen, presentScreens()))
            windows.form4->setRemoteScreenForThisRun(screenChoiceText(*screen));
        else
            printTo(stderr,
                    u"lorvane: " + tr(res::CliNoSuchScreen).arg(request.remoteScreen) + u'\n');
    }
    windows.form1->show();
    if (request.remoteDisplay && !windows.form1->remoteShown()) windows.form1->Image3MouseUp();
    PrompterFiles target(*windows.form1);
    guarded([&] { openFiles(request.files, target); });
}

void openHandedOver(const QStringList &files, ProgramWindows &windows) {
    PrompterFiles target(*windows.form1);
    target.bringToFront();
    guarded([&] { openFiles(files, target); });
}

int runProgram(int argc, char **argv) {
    // The command line is read, and --help answered, without a display.
    std::setlocale(LC_ALL, "");
    initTranslations(executableDir());
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    const StartRequest request = parseCommandLine(arguments, QDir::currentPath());
    if (request.action == StartRequest::Action::PrintAndExit) {
        printTo(request.toStandardError ? stderr : stdout, request.text);
        return request.exitStatus;
    }

    Application app(argc, argv);
    identifyApplication();
    std::unique_ptr<InstanceServer> server;
    if (!request.newInstance)
        if (const auto status = handedToRunningCopy(request.files, server)) return *status;

    // The prompter's create handler runs before the other windows exist.
    ProgramWindows windows;
    if (server)
        QObject::connect(server.get(), &InstanceServer::filesReceived, windows.form1.get(),
                         [&windows](const QStringList &files) { openHandedOver(files, windows); });
    showWithRequest(request, windows);
    return app.exec();
}

} // namespace lorvane
