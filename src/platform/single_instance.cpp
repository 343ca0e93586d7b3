#include "platform/single_instance.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <utility>

namespace corvane {

namespace {

// What a later start says, and the running copy's two answers: each one line.
constexpr char kStartMessage[] = "corvane-nb start";
constexpr char kTakenAnswer[] = "taken\n";
constexpr char kEndingAnswer[] = "ending\n";
constexpr qint64 kLongestMessage = 64;

// A later start: how long it waits for the server to take its connection, and for the running
// copy's answer (a copy still in its start-up, behind a message, answers once it is ready; the
// later start does not wait for that).
constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 10000;
// How long a lock may be held with nothing answering for the folder before the lock file is
// taken away: a copy that has just taken the lock listens a moment later, and the file is
// removed only when no process holds it open.
constexpr qint64 kSilentHolderMs = 1500;
// How long a later start keeps trying in all, and how long it pauses between tries.
constexpr qint64 kClaimMs = 15000;
constexpr unsigned long kRetryMs = 50;

// Lets the running copy put its window in front of this process's, which the user has just
// started (Windows lets only the foreground process give that).
void AllowToComeForward(qint64 process) {
#ifdef _WIN32
    if (process > 0) ::AllowSetForegroundWindow(static_cast<DWORD>(process));
#else
    (void)process;
#endif
}

// Who the server belongs to: another user's copy is never told of this user's start.
QString UserKey() {
#ifdef _WIN32
    return QDir::homePath().toCaseFolded();
#else
    return QString::number(::getuid());
#endif
}

}  // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent),
      lockPath_(QDir(folder).filePath(QLatin1String(kLockFileName))),
      serverName_(ServerName(folder)),
      lock_(lockPath_) {
    // The lock is held for as long as the program runs, for months: its age says nothing.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() { Release(); }

QString SingleInstance::ServerName(const QString& folder) {
    const QFileInfo info(folder);
    QString path = info.canonicalFilePath();
    if (path.isEmpty()) path = QDir::cleanPath(info.absoluteFilePath());
#ifdef _WIN32
    path = path.toCaseFolded();
#endif
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(UserKey().toUtf8());
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(path.toUtf8());
    return QStringLiteral("corvane-nb-") + QString::fromLatin1(hash.result().toHex().left(32));
}

SingleInstance::Claim SingleInstance::ClaimFolder() {
    // Something other than a file under the lock's name (a folder, a pipe, a link) is never
    // opened, waited on or removed.
    const QFileInfo entry(lockPath_);
    if (entry.isSymLink() || (entry.exists() && !entry.isFile())) return Claim::Unguarded;

    QElapsedTimer claiming;
    claiming.start();
    QElapsedTimer silent;  // since when nothing answers for the folder
    for (;;) {
        // A lock whose process is gone, or which was taken before the machine last started, is
        // stale: tryLock removes it and takes the folder.
        if (lock_.tryLock(0)) {
            holder_ = 0;
            Listen();
            return Claim::Only;
        }
        if (lock_.error() != QLockFile::LockFailedError) return Claim::Unguarded;
        if (!lock_.getLockInfo(&holder_, nullptr, nullptr)) holder_ = 0;
        switch (TellHolder()) {
            case Answer::Taken:
            case Answer::Queued:
                return Claim::Told;
            case Answer::Ending:
            case Answer::Dropped:
                silent.invalidate();  // the copy is ending: take the folder after it
                break;
            case Answer::NoServer:
                if (!silent.isValid()) {
                    silent.start();
                } else if (silent.hasExpired(kSilentHolderMs)) {
                    // An empty lock file (the power failed as it was written), or one naming a
                    // process number that another program now has. Refused while a live holder
                    // keeps the file open and locked.
                    lock_.removeStaleLockFile();
                }
                break;
        }
        if (claiming.hasExpired(kClaimMs)) return Claim::Unanswered;
        QThread::msleep(kRetryMs);
    }
}

SingleInstance::Answer SingleInstance::TellHolder() {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(kConnectMs)) return Answer::NoServer;
    AllowToComeForward(holder_);
    socket.write(kStartMessage);
    socket.write("\n");
    socket.flush();
    QElapsedTimer waiting;
    waiting.start();
    while (!socket.canReadLine()) {
        if (socket.state() != QLocalSocket::ConnectedState) return Answer::Dropped;
        const qint64 left = kAnswerMs - waiting.elapsed();
        // Told, but not answered yet: the copy acts on it once it is ready.
        if (left <= 0) return Answer::Queued;
        socket.waitForReadyRead(static_cast<int>(left));
    }
    return socket.readLine(kLongestMessage) == kEndingAnswer ? Answer::Ending : Answer::Taken;
}

void SingleInstance::Listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (server_->listen(serverName_)) return;
    // A socket left by a copy that did not end normally; this process holds the folder now.
    QLocalServer::removeServer(serverName_);
    if (server_->listen(serverName_)) return;
    // A system that cannot limit the server to this user still gets one, with the system's own
    // access rules. Should this fail too, later starts find nothing answering and say so.
    server_->setSocketOptions(QLocalServer::NoOptions);
    server_->listen(serverName_);
}

void SingleInstance::Serve(StartHandler onAnotherStart) {
    onAnotherStart_ = std::move(onAnotherStart);
    if (!server_) return;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::TakeConnections,
            Qt::UniqueConnection);
    QMetaObject::invokeMethod(this, &SingleInstance::TakeConnections, Qt::QueuedConnection);
}

void SingleInstance::TakeConnections() {
    while (server_ && server_->isListening() && server_->hasPendingConnections()) {
        QLocalSocket* socket = server_->nextPendingConnection();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            Read(socket);  // what it said before it went
            socket->deleteLater();
        });
        Read(socket);  // what arrived while the program was not ready
    }
}

void SingleInstance::Read(QLocalSocket* socket) {
    if (socket->property("read").toBool()) return;
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLongestMessage) socket->abort();
        return;
    }
    socket->setProperty("read", true);
    if (socket->readLine(kLongestMessage).trimmed() != kStartMessage) {
        socket->abort();
        return;
    }
    QPointer<QLocalSocket> guard(socket);
    // The handler may show a message, whose event loop may see the socket go.
    const bool taken = onAnotherStart_ && onAnotherStart_();
    if (!guard || guard->state() != QLocalSocket::ConnectedState) return;
    guard->write(taken ? kTakenAnswer : kEndingAnswer);
    guard->disconnectFromServer();  // once the answer is written
}

void SingleInstance::Release() {
    onAnotherStart_ = nullptr;
    if (server_) server_->close();
    lock_.unlock();
}

}  // namespace corvane
