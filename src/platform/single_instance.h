#pragma once
// One copy of the program per NUBRA folder. The copy that runs in a folder holds the lock file
// `corvane.lock` there (a QLockFile) and listens on a local server named from the folder. A later
// start in the same folder finds the lock held, tells the running copy of itself over that server
// and ends, having written nothing. A lock left by a copy that crashed, was killed or lost its
// power never blocks the next start: its process is gone (or the machine was restarted since),
// or, when its process number now belongs to another program, nothing answers for the folder
// and nothing holds the file open, so it is taken away.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace corvane {

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    enum class Claim {
        // This process holds the folder: the only copy there.
        Only,
        // The lock cannot be made (a read-only folder, something other than a file under the
        // lock's name): the program runs as it did before there was a lock.
        Unguarded,
        // A copy runs in the folder and was told of this start (or will be, once it is ready):
        // this process ends without writing anything.
        Told,
        // A copy holds the folder but does not answer: this process ends without writing
        // anything, and says so.
        Unanswered,
    };
    // Called in the running copy for each later start in its folder. True when the copy took it
    // (its window came forward, or the immediate-run request it found was run); false when this
    // copy is ending, in which case the later start waits for its end and takes the folder.
    using StartHandler = std::function<bool()>;

    static constexpr const char* kLockFileName = "corvane.lock";

    // `folder`: the folder to hold (the working directory).
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    // Releases the folder.
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the folder, or tells the copy that holds it of this start. Blocks for at most a few
    // seconds (a copy that is ending is waited for), without an event loop.
    Claim ClaimFolder();

    // Once the program is ready for them (its window built): later starts are handed to
    // `onAnotherStart`, from the event loop. Starts that arrived earlier wait until then.
    void Serve(StartHandler onAnotherStart);

    // Lets go of the folder: no more later starts are taken, and the lock file is removed. Only
    // after the program's last write (the marker file).
    void Release();

    // The process that held the folder when ClaimFolder did not get it (0 when unknown).
    qint64 HolderProcess() const { return holder_; }

    // The local server's name for `folder`: the same for every spelling of the folder's path (on
    // Windows in any letter case), different for every other folder and every other user, and
    // short enough for a local socket's path.
    static QString ServerName(const QString& folder);

  private:
    enum class Answer { Taken, Ending, Dropped, Queued, NoServer };
    Answer TellHolder();
    void Listen();
    void TakeConnections();
    void Read(QLocalSocket* socket);

    QString lockPath_;
    QString serverName_;
    QLockFile lock_;
    QLocalServer* server_ = nullptr;
    StartHandler onAnotherStart_;
    qint64 holder_ = 0;
};

}  // namespace corvane
