#pragma once

// The one way the product writes a user's file, and the one check of every file it reads.
//
// saveFile writes a temporary file beside the target, syncs it once, checks that every byte
// reached the disk and only then renames it over the target. On any failure the target is
// byte-identical to before and no temporary file is left. A symbolic link is written through:
// the file it points to is replaced and the link is kept. A target or folder that nobody may
// write (no write permission bit) is read-only and never replaced, not even by root.
//
// What survives a crash or a power loss: the new bytes are on the disk before the target's
// name points at them, so the name never leads to a partial file. The folder is not synced
// after the rename (as QSaveFile does not sync it): the new name itself is as durable as the
// file system makes a rename, and after a power loss soon after a save the target may still be
// the old file, whole.
//
// FileEdit is the in-place read-modify-write: it holds a lock beside the file from the read to
// the save, so two writers of this product take turns, and refuses the save when the file
// changed on disk since it was read (a writer that does not take the lock).

#include "host/hostglobal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

#include <functional>
#include <memory>

namespace host {

enum class FileFault {
    None,
    NotFound,         // the file (input) or its folder (output) does not exist
    SymlinkLoop,      // symbolic links that lead back to themselves
    NotRegular,       // a folder, FIFO, device or socket
    PermissionDenied, // the process may not read or write it
    ReadOnly,         // marked read-only, or on a read-only file system
    Empty,            // an input without a byte
    TooLarge,         // an input beyond what its reader takes
    DiskFull,         // no space left, or the disk quota is used up
    FileSizeLimit,    // the process's file-size limit
    ChangedOnDisk,    // an in-place save found the file changed since it was read
    Locked,           // another writer held the file's lock too long
    OutputIsInput,    // an output that is one of the files its command reads
    IoError,          // any other failure of the system
};

struct HOST_EXPORT FileResult {
    FileFault fault = FileFault::None;
    QString reason; // in words people read, without the path

    bool ok() const { return fault == FileFault::None; }
    static FileResult failure(FileFault fault, const QString &reason) { return {fault, reason}; }
};

// What the readers take. Layouts are small and read as a whole; a project file is read in
// pieces while it is parsed, but one given in memory (standard input) is held whole, so no limit
// can pass what one buffer holds (QByteArray sizes are ints).
constexpr qint64 kMaxProjectFileSize = qint64(1) << 30;
constexpr qint64 kMaxProjectFileSizeCap = (qint64(2) << 30) - (qint64(1) << 20);
constexpr qint64 kMaxLayoutFileSize = qint64(64) << 20;

// Checks a file before anything opens it: missing, symlink loop, not a regular file (opening a
// FIFO would block, a device would never end), unreadable, empty, larger than maxSize.
HOST_EXPORT FileResult checkInputFile(const QString &path, qint64 maxSize);
// The checked file's bytes.
HOST_EXPORT FileResult readInputFile(const QString &path, qint64 maxSize, QByteArray *content);

// A checked input read a piece at a time, by offset, for readers that never hold the whole
// file: reading past maxSize fails as the check would. With a digest, the bytes are hashed in
// order as they are first read, for an in-place edit (FileEdit::remember).
class HOST_EXPORT InputFile {
public:
    InputFile(const QString &path, qint64 maxSize, bool digest = false);
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    // Checks the file as checkInputFile does and opens it.
    FileResult open();
    // Up to n bytes from offset on into out: how many, 0 at the end, -1 once reading failed.
    qint64 read(qint64 offset, char *out, qint64 n);
    // Why reading failed; ok while it has not.
    const FileResult &failure() const { return m_failure; }
    // Its size as the system gives it now, once open.
    qint64 size() const;
    // With a digest: the hash of the whole file, once read to its end without a failure;
    // empty before and without.
    QByteArray digest() const;
    QString path() const { return m_path; }

private:
    struct File;
    QString m_path;
    qint64 m_maxSize;
    std::unique_ptr<File> m_file;
    FileResult m_failure;
    qint64 m_frontier = 0; // the end of the furthest read; with a digest, all before it hashed
    bool m_ended = false;  // read to the end
};

// Reads an open stream (standard input) to its end, refusing it past maxSize.
HOST_EXPORT FileResult readInputDevice(QIODevice *device, qint64 maxSize, QByteArray *content);

// The save written in pieces as they are made: write() puts them into the temporary file,
// commit() replaces the target once every byte reached the disk. A stream destroyed before its
// commit, or after any failure, leaves the target as it was and no temporary file.
class HOST_EXPORT SaveStream {
public:
    explicit SaveStream(const QString &path);
    ~SaveStream();
    SaveStream(const SaveStream &) = delete;
    SaveStream &operator=(const SaveStream &) = delete;

    // Checks the target and opens the temporary file beside it.
    FileResult open();
    // False once a write failed; commit() then reports why.
    bool write(const char *data, qint64 size);
    FileResult commit();

private:
    static constexpr qint64 kWriteBackStep = qint64(8) << 20;
    void startWriteBack();

    struct File;
    QString m_path;
    std::unique_ptr<File> m_file;
    FileResult m_failure;
    qint64 m_written = 0;
    qint64 m_synced = 0;
};

// Puts the new content into the stream piece by piece as it is made; a failed write() makes
// the rest of them do nothing, and the save reports why.
using SaveWriter = std::function<void(SaveStream &stream)>;

// Replaces the file at path with content, or leaves it as it was.
HOST_EXPORT FileResult saveFile(const QString &path, const QByteArray &content);
// The same with the content written while it is made, so the whole of it is never held.
HOST_EXPORT FileResult saveFile(const QString &path, const SaveWriter &write);

// A limit in people's words: "512 MiB", "1.5 GiB", "1000 bytes".
HOST_EXPORT QString sizeLimitText(qint64 bytes);

// "cannot write PATH: REASON; nothing written"
HOST_EXPORT QString saveFailureMessage(const QString &path, const FileResult &result);

// Whether the two paths name one file: through symbolic links and, where both exist, by the
// file's identity on its device, so hard links count too.
HOST_EXPORT bool isSameFile(const QString &a, const QString &b);

// A key that two paths share exactly when they name one file (as isSameFile decides), for
// finding one file named twice among many.
HOST_EXPORT QString fileKey(const QString &path);

// The check every writer of a derived output makes before it writes: refuses an output that is
// one of the inputs it was made from ("-" and empty names stand for no file and never match).
HOST_EXPORT FileResult checkOutputNotInput(const QString &output, const QStringList &inputs);

class HOST_EXPORT FileEdit {
public:
    // How long open() waits for another writer's turn to end.
    static constexpr int kDefaultLockWaitMs = 20000;

    explicit FileEdit(const QString &path, int lockWaitMs = kDefaultLockWaitMs);
    ~FileEdit();
    FileEdit(const FileEdit &) = delete;
    FileEdit &operator=(const FileEdit &) = delete;

    // Takes the lock, PATH.lock beside the file the path leads to, waiting for another
    // writer's turn to end. The lock is held until the edit is destroyed.
    FileResult lock();
    // Reads the file, remembering what it held.
    FileResult read(qint64 maxSize, QByteArray *content);
    // Remembers what an input of this file with a digest held, once it was read to its end
    // without a failure, as read() does; false (and nothing remembered) otherwise.
    bool remember(const InputFile &input);
    // Saves when the file still holds what read() found; otherwise refuses and writes nothing.
    FileResult save(const QByteArray &content);
    FileResult save(const SaveWriter &write);
    QString path() const { return m_path; }

private:
    struct Lock;
    QString m_path;
    int m_lockWaitMs;
    std::unique_ptr<Lock> m_lock;
    QByteArray m_readDigest;
    bool m_read = false;
};

} // namespace host
