/*
 * Turns the program's arguments into a StartRequest. The request is either help or version text to
 * print, a refusal printed to standard error with the usage exit status, or a start with the
 * display options and files. The remote-display option is rewritten before QCommandLineParser sees
 * it, so its value may only be given after "=". Files are resolved against the given working
 * folder, and one that is missing or is a folder refuses the whole start.
 */
#include "commandline.h"

#include "resourceunit.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace lorvane {

namespace {

struct OptionText {
    const char *names; // as the help shows them
    const char *description;
};

// The help text in the operator's language; the options are laid out in a column.
QString helpText() {
    // Each option's names are padded to 26 characters in the help, so the descriptions line up in
    // a column.
    const OptionText rows[] = {
        {"-h, --help", res::CliHelpOption},
        {"-v, --version", res::CliVersionOption},
        {"--remote-display[=SCREEN]", res::CliRemoteOption},
        {"--bottom", res::CliBottomOption},
        {"--new-instance", res::CliNewInstanceOption},
    };
    QString text = tr(res::CliUsage) + u'\n' + tr(res::CliPurpose) + u"\n\n";
    for (const OptionText &row : rows)
        text += u"  " + QString::fromLatin1(row.names).leftJustified(26) + u' ' +
                tr(row.description) + u'\n';
    return text;
}

// Refusals go to standard error with the usage exit status and a hint to try the help.
StartRequest refuse(const QString &message) {
    StartRequest r;
    r.action = StartRequest::Action::PrintAndExit;
    r.text = u"lorvane: " + message + u'\n' + tr(res::CliTryHelp) + u'\n';
    r.toStandardError = true;
    r.exitStatus = UsageExitStatus;
    return r;
}

StartRequest print(const QString &text) {
    StartRequest r;
    r.action = StartRequest::Action::PrintAndExit;
    r.text = text;
    return r;
}

} // namespace

QString versionLine() {
    return u"Lorvane " + QString::fromLatin1(res::VersionNumber);
}

StartRequest parseCommandLine(const QStringList &arguments, const QString &workingDir) {
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption remote(QStringLiteral("remote-display"));
    const QCommandLineOption bottom(QStringLiteral("bottom"));
    const QCommandLineOption newInstance(QStringLiteral("new-instance"));
    parser.addOptions({help, version, remote, bottom, newInstance});
    parser.addPositionalArgument(QStringLiteral("FILE"), QString(), QStringLiteral("[FILE...]"));

    // The remote display's option takes a value only when given with "=", so that a file
    // may follow it.
    QStringList args = arguments;
    QString remoteScreen;
    const QString remoteWithValue = QStringLiteral("--remote-display=");
    // Index 0 is the program itself; the scan stops at "--", so a file named like the option after
    // it is left alone.
    for (qsizetype i = 1; i < args.size() && args[i] != u"--"; ++i) {
        // Example: --remote-display=2 notes.txt gives screen "2", and the argument becomes the
        // bare flag; a bare --remote-display takes no value, so notes.txt stays a file.
        if (!args[i].startsWith(remoteWithValue)) continue;
        remoteScreen = args[i].mid(remoteWithValue.size());
        if (remoteScreen.isEmpty()) return refuse(tr(res::CliNoScreenGiven));
        args[i] = QStringLiteral("--remote-display");
    }
    if (!parser.parse(args)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString &name = unknown.first();
            // A one-letter name is shown with one dash, as -x; a longer one gets two, as --xyz.
            return refuse(tr(res::CliUnknownOption).arg((name.size() == 1 ? u"-" : u"--") + name));
        }
        return refuse(parser.errorText());
    }
    // Help wins over version, and both are answered before any file is checked.
    if (parser.isSet(help)) return print(helpText());
    if (parser.isSet(version)) return print(versionLine() + u'\n');

    StartRequest r;
    r.remoteDisplay = parser.isSet(remote);
    r.remoteScreen = remoteScreen;
    r.bottom = parser.isSet(bottom);
    r.newInstance = parser.isSet(newInstance);
    const QDir base(workingDir);
    for (const QString &given : parser.positionalArguments()) {
        // A relative name is resolved against workingDir, not the process's current folder.
        const QFileInfo info(base, given);
        if (!info.exists()) return refuse(tr(res::CliNoSuchFile).arg(given));
        if (info.isDir()) return refuse(tr(res::CliFolderGiven).arg(given));
        // Files are kept as cleaned absolute paths in the order given.
        r.files.append(QDir::cleanPath(info.absoluteFilePath()));
    }
    return r;
}

} // namespace lorvane
