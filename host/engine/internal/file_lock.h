#pragma once

// A lock file that keeps a second writer out: made only where none is (QIODevice::NewOnly), it
// names its holder (process id, program, host) in QLockFile's form, so a lock of either kind is
// understood by the other. Its content needs no durability (after a crash every lock is
// stale), so it is never synced. A lock whose holder has ended is taken over; so is one whose
// maker was killed before it named itself in it, once it is old enough. On Unix the holder
// also keeps an advisory lock on it, so a lock is never taken from a living holder.

#include "host/engine/save_file.h"

#include <QFile>

namespace host::detail {

class FileLock {
public:
    explicit FileLock(const QString &path);
    // Releases a lock taken.
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock, waiting up to waitMs for another writer's turn to end.
    FileResult take(int waitMs);

private:
    struct Holder {
        qint64 pid = 0;
        QString program;
        QString host;
        QByteArray hostId; // empty in locks of older makers
        bool ended() const;
    };
    enum class Made { Taken, Held, Failed };

    Made make(FileResult *failure);
    bool readHolder(Holder *holder) const;
    bool removeLeftLock(Holder *holder, bool *named) const;
    FileResult heldTooLong() const;

    QString m_path;
    QFile m_file;
};

} // namespace host::detail
