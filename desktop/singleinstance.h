#pragma once
// One running copy per user session: the first start listens on a local socket in the
// user's runtime folder; a later start hands its files over through it and ends.
//
// The message: a 32-bit big-endian byte count, then the file list as a QDataStream
// QStringList. The running copy answers one byte once it has taken the list in.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace lorvane {

// $XDG_RUNTIME_DIR/lorvane.socket (or Qt's private fallback runtime folder when the
// variable is unset or the folder is not the user's own).
QString instanceSocketPath();

enum class HandOverResult {
    Delivered,     // the running copy has the files
    NoRunningCopy, // nothing listens at the socket
    NoAnswer,      // something listens but did not take the files within the time limit
};

// Hands the files to the copy listening at socketPath; waits at most timeoutMs for each step.
HandOverResult handOverFiles(const QString &socketPath, const QStringList &files,
                             int timeoutMs = 10000);

class InstanceServer : public QObject {
    Q_OBJECT
public:
    enum class ListenResult {
        Listening,   // this copy is the one later starts hand their files to
        AnotherCopy, // a running copy answers at the socket
        Unavailable, // the socket cannot be made (errorString() says why)
    };

    explicit InstanceServer(QObject *parent = nullptr);
    ~InstanceServer() override;

    // Listens at socketPath, reachable by this user only. A socket left by a run that ended
    // without removing it (nothing answers there) is replaced; anything else at the path
    // (another user's file, a file that is not a socket) is left alone.
    ListenResult listen(const QString &socketPath);
    QString errorString() const { return error_; }

    // Larger messages are dropped: no list of paths comes near this.
    static constexpr quint32 MaxMessageBytes = 64 * 1024 * 1024;

signals:
    // A later start's files (possibly none), after the answer has gone back to it.
    void filesReceived(const QStringList &files);

private:
    void accept();
    void readFrom(QLocalSocket *socket);

    QLocalServer *server_ = nullptr;
    QString error_;
};

} // namespace lorvane
