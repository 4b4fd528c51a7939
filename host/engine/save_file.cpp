#include "host/engine/save_file.h"
#include "host/engine/internal/file_failure.h"
#include "host/engine/internal/file_lock.h"
#include "host/engine/internal/replacement_file.h"
#include "host/util/json_text.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <limits>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace host {

namespace {

using detail::systemFailure;

// Links longer than this are taken for a loop, as the system does.
constexpr int kMaxLinkHops = 40;

FileResult failure(FileFault fault, const QString &reason)
{
    return FileResult::failure(fault, reason);
}

// The file the path leads to through any symbolic links; false on a loop.
bool followLinks(const QString &path, QString *target)
{
    // A chain of exactly 40 links still resolves; one more is refused and leaves target unset. A
    // link to a missing file succeeds with the missing path, so a save can create the file there.
    QFileInfo info(path);
    for (int hops = 0; info.isSymLink(); ++hops) {
        if (hops == kMaxLinkHops)
            return false;
        info.setFile(info.symLinkTarget());
    }
    *target = info.filePath();
    return true;
}

// Read-only as people mark it: not even the owner may write. Root could override the mark; the
// product does not.
bool markedReadOnly(const QFileInfo &info)
{
    // One write bit of any class is enough to count as writable here; whether this process may use
    // it is for mayWrite() to find out. Callers test exists() first, as a missing file has no bits
    // either.
    return !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

// Whether this process may write there (a file, or new files in a folder).
FileResult mayWrite(const QFileInfo &info, const QString &denied)
{
#ifdef Q_OS_UNIX
    errno = 0;
    if (::access(QFile::encodeName(info.filePath()).constData(), W_OK) == 0)
        return {};
    const int error = errno;
    // Only a plain refusal uses the caller's wording, which may name the folder. Other errors keep
    // their own fault, so EROFS still comes out as ReadOnly.
    if (error == EACCES || error == EPERM)
        return failure(FileFault::PermissionDenied, denied);
    return systemFailure(error, QFileDevice::PermissionsError, denied);
#else
    return info.isWritable() ? FileResult() : failure(FileFault::PermissionDenied, denied);
#endif
}

FileResult checkTarget(const QString &target)
{
    const QFileInfo info(target);
    // The folder is tested first, since without it nothing about the file itself can be told.
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return failure(FileFault::NotFound,
                       QStringLiteral("the folder %1 does not exist").arg(folder.filePath()));
    if (info.isDir())
        return failure(FileFault::NotRegular, QStringLiteral("it is a folder"));
    if (info.exists() && !info.isFile())
        return failure(FileFault::NotRegular,
                       QStringLiteral("not a regular file (a FIFO, device or socket)"));
    // The marks are looked at before access() is asked, because access() grants root a file that
    // carries no write bit.
    if (info.exists() && markedReadOnly(info))
        return failure(FileFault::ReadOnly, QStringLiteral("the file is read-only"));
    if (markedReadOnly(folder))
        return failure(FileFault::ReadOnly,
                       QStringLiteral("the folder %1 is read-only").arg(folder.filePath()));
    if (info.exists()) {
        FileResult writable = mayWrite(info, QStringLiteral("permission denied"));
        if (!writable.ok())
            return writable;
    }
    // The folder needs write permission even when the file exists: the temporary file is created
    // in it and renamed there.
    return mayWrite(folder,
                    QStringLiteral("permission denied in the folder %1").arg(folder.filePath()));
}

constexpr QCryptographicHash::Algorithm kDigest = QCryptographicHash::Sha1;
// The pieces an in-place save reads the file in to see whether it changed.
constexpr qint64 kDigestPiece = qint64(1) << 20;

QByteArray digest(const QByteArray &content)
{
    return QCryptographicHash::hash(content, kDigest);
}

} // namespace

FileResult detail::systemFailure(int error, QFileDevice::FileError qtError, const QString &text)
{
#ifdef Q_OS_UNIX
    switch (error) {
    case ENOSPC:
        return failure(FileFault::DiskFull, QStringLiteral("the disk is full"));
    case EDQUOT:
        return failure(FileFault::DiskFull, QStringLiteral("the disk quota is used up"));
    case EFBIG:
        return failure(FileFault::FileSizeLimit, QStringLiteral("the file-size limit was reached"));
    case EACCES:
    case EPERM:
        return failure(FileFault::PermissionDenied, QStringLiteral("permission denied"));
    case EROFS:
        return failure(FileFault::ReadOnly, QStringLiteral("the file system is read-only"));
    case ELOOP:
        return failure(FileFault::SymlinkLoop, QStringLiteral("symbolic link loop"));
    case ENOENT:
        return failure(FileFault::NotFound, QStringLiteral("file not found"));
    case EIO:
        return failure(FileFault::IoError, QStringLiteral("input/output error"));
    default:
        break;
    }
#else
    Q_UNUSED(error)
#endif
    if (qtError == QFileDevice::ResourceError)
        return failure(FileFault::DiskFull, QStringLiteral("the disk is full"));
    // The system's own words for it; Qt's only when it kept none.
    if (error != 0)
        return failure(FileFault::IoError, qt_error_string(error).toLower());
    return failure(FileFault::IoError,
                   text.isEmpty() ? QStringLiteral("input/output error") : text.toLower());
}

FileResult detail::systemFailure(const QFileDevice &file, int error)
{
    return systemFailure(error, file.error(), file.errorString());
}

FileResult checkInputFile(const QString &path, qint64 maxSize)
{
    if (path.isEmpty())
        return failure(FileFault::NotFound, QStringLiteral("file not found"));
    const bool isLink = QFileInfo(path).isSymLink();
    QString target;
    if (isLink && !followLinks(path, &target))
        return failure(FileFault::SymlinkLoop, QStringLiteral("symbolic link loop"));
    const QFileInfo info(path);
    if (!info.exists())
        return failure(
            FileFault::NotFound,
            isLink ? QStringLiteral("file not found: the symbolic link leads to %1").arg(target)
                   : QStringLiteral("file not found"));
    if (info.isDir())
        return failure(FileFault::NotRegular, QStringLiteral("not a regular file: a folder"));
    if (!info.isFile())
        return failure(FileFault::NotRegular,
                       QStringLiteral("not a regular file (a FIFO, device or socket)"));
    if (!info.isReadable())
        return failure(FileFault::PermissionDenied, QStringLiteral("permission denied"));
    if (info.size() == 0)
        return failure(FileFault::Empty, QStringLiteral("the file is empty"));
    if (info.size() > maxSize)
        return failure(FileFault::TooLarge,
                       QStringLiteral("the file is too large: %1 bytes, the limit is %2")
                           .arg(info.size())
                           .arg(sizeLimitText(maxSize)));
    return {};
}

struct InputFile::File {
    File(const QString &path, bool digest) : file(path)
    {
        if (digest)
            hash = std::make_unique<QCryptographicHash>(kDigest);
    }
    QFile file;
    std::unique_ptr<QCryptographicHash> hash;
};

InputFile::InputFile(const QString &path, qint64 maxSize, bool digest)
    : m_path(path), m_maxSize(maxSize), m_file(std::make_unique<File>(path, digest))
{
}

InputFile::~InputFile() = default;

qint64 InputFile::size() const
{
    return m_file->file.size();
}

QByteArray InputFile::digest() const
{
    return m_file->hash && m_ended && m_failure.ok() ? m_file->hash->result() : QByteArray();
}

FileResult InputFile::open()
{
    m_failure = checkInputFile(m_path, m_maxSize);
    if (!m_failure.ok())
        return m_failure;
    errno = 0;
    // The reader's pieces are large; a buffer of Qt's own would only copy them again.
    if (!m_file->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        m_failure = systemFailure(m_file->file, errno);
    return m_failure;
}

qint64 InputFile::read(qint64 offset, char *out, qint64 n)
{
    // A digest takes the bytes in order: every byte is first read by a read that starts at
    // or before the first byte not read yet.
    Q_ASSERT(!m_file->hash || offset <= m_frontier);
    if (!m_failure.ok() || !m_file->file.isOpen())
        return -1;
    QFile &file = m_file->file;
    errno = 0;
    if (file.pos() != offset && !file.seek(offset)) {
        m_failure = systemFailure(file, errno);
        return -1;
    }
    const qint64 got = file.read(out, n);
    if (got < 0) {
        m_failure = systemFailure(file, errno);
        return -1;
    }
    if (offset + got > m_maxSize) {
        // It grew past the limit since it was checked.
        const FileResult checked = checkInputFile(m_path, m_maxSize);
        m_failure =
            !checked.ok()
                ? checked
                : FileResult::failure(FileFault::TooLarge,
                                      QStringLiteral("the file is too large: the limit is %1")
                                          .arg(sizeLimitText(m_maxSize)));
        return -1;
    }
    if (offset + got > m_frontier) {
        if (m_file->hash)
            m_file->hash->addData(out + (m_frontier - offset), int(offset + got - m_frontier));
        m_frontier = offset + got;
    }
    m_ended = m_ended || (got == 0 && offset <= m_frontier);
    return got;
}

FileResult readInputFile(const QString &path, qint64 maxSize, QByteArray *content)
{
    content->clear();
    InputFile input(path, maxSize);
    if (const FileResult opened = input.open(); !opened.ok())
        return opened;
    // Read into a buffer with room behind the text, so the JSON readers parse it in place
    // instead of copying the whole file for their block-wise scans.
    constexpr qint64 kMost = std::numeric_limits<int>::max() - json::kRoomBehind;
    const qint64 expected = std::min(input.size(), maxSize);
    if (expected > kMost)
        return failure(FileFault::TooLarge, QStringLiteral("the file is too large to read"));
    content->reserve(int(expected) + json::kRoomBehind);
    // Past the size it was checked at only when it grew since; steps of 64 KiB find its end.
    constexpr qint64 kGrowth = qint64(1) << 16;
    for (qint64 got = 1; got > 0;) {
        const qint64 at = content->size();
        const qint64 want = std::min(at < expected ? expected - at : kGrowth, kMost - at);
        if (want <= 0)
            return failure(FileFault::TooLarge, QStringLiteral("the file is too large to read"));
        content->resize(int(at + want));
        got = input.read(at, content->data() + at, want);
        content->resize(int(at + std::max<qint64>(0, got)));
    }
    if (!input.failure().ok()) {
        content->clear();
        return input.failure();
    }
    // The file may have changed since it was checked.
    if (content->isEmpty())
        return failure(FileFault::Empty, QStringLiteral("the file is empty"));
    return {};
}

FileResult readInputDevice(QIODevice *device, qint64 maxSize, QByteArray *content)
{
    content->clear();
    constexpr qint64 kChunk = 1 << 16;
    // A blocking read answers nothing only at the end of the stream (or on an error).
    for (QByteArray chunk = device->read(kChunk); !chunk.isEmpty(); chunk = device->read(kChunk)) {
        if (content->size() + chunk.size() > maxSize) {
            content->clear();
            return failure(FileFault::TooLarge,
                           QStringLiteral("the input is too large: the limit is %1")
                               .arg(sizeLimitText(maxSize)));
        }
        content->append(chunk);
    }
    if (content->isEmpty())
        return failure(FileFault::Empty, QStringLiteral("the input is empty"));
    return {};
}

struct SaveStream::File : detail::ReplacementFile {
    using ReplacementFile::ReplacementFile;
};

SaveStream::SaveStream(const QString &path) : m_path(path) {}

// An uncommitted temporary file goes with the stream.
SaveStream::~SaveStream() = default;

FileResult SaveStream::open()
{
    if (m_path.isEmpty())
        return m_failure = failure(FileFault::NotFound, QStringLiteral("no file name given"));
    QString target;
    if (!followLinks(m_path, &target))
        return m_failure = failure(FileFault::SymlinkLoop, QStringLiteral("symbolic link loop"));
    FileResult checked = checkTarget(target);
    if (!checked.ok())
        return m_failure = checked;
    m_file = std::make_unique<File>(target);
    m_failure = m_file->open();
    if (!m_failure.ok())
        m_file.reset();
    return m_failure;
}

bool SaveStream::write(const char *data, qint64 size)
{
    if (!m_file || !m_failure.ok())
        return false;
    // A large piece goes in steps, so the disk starts on the first while the rest is copied.
    for (qint64 done = 0; done < size;) {
        const qint64 step = std::min(size - done, kWriteBackStep);
        m_failure = m_file->write(data + done, step);
        if (!m_failure.ok()) {
            m_file.reset();
            return false;
        }
        done += step;
        m_written += step;
        startWriteBack();
    }
    return true;
}

// The system is asked to start writing what is written so far to the disk, in pieces of
// kWriteBackStep, so that writing the disk overlaps making the rest and the final sync has
// little left to wait for. Only a hint: the sync in commit() is what makes sure.
void SaveStream::startWriteBack()
{
#ifdef Q_OS_LINUX
    if (m_written - m_synced < kWriteBackStep)
        return;
    ::sync_file_range(m_file->handle(), m_synced, m_written - m_synced, SYNC_FILE_RANGE_WRITE);
    m_synced = m_written;
#endif
}

FileResult SaveStream::commit()
{
    if (!m_failure.ok())
        return m_failure;
    if (!m_file)
        return m_failure = failure(FileFault::IoError, QStringLiteral("the file was not opened"));
    m_failure = m_file->commit(m_written);
    m_file.reset();
    return m_failure;
}

FileResult saveFile(const QString &path, const SaveWriter &write)
{
    SaveStream stream(path);
    FileResult opened = stream.open();
    if (!opened.ok())
        return opened;
    write(stream);
    return stream.commit();
}

FileResult saveFile(const QString &path, const QByteArray &content)
{
    return saveFile(path, [&content](SaveStream &stream) {
        stream.write(content.constData(), content.size());
    });
}

QString sizeLimitText(qint64 bytes)
{
    const char *const units[] = {"KiB", "MiB", "GiB"};
    QString text = QStringLiteral("%1 bytes").arg(bytes);
    // The largest unit that states the size exactly, to a tenth.
    for (int i = 0; i < 3; ++i) {
        const qint64 unit = qint64(1) << (10 * (i + 1));
        if (bytes < unit || (bytes * 10) % unit != 0)
            break;
        text = QString::number(double(bytes) / double(unit), 'g', 15) + QLatin1Char(' ') +
               QLatin1String(units[i]);
    }
    return text;
}

QString saveFailureMessage(const QString &path, const FileResult &result)
{
    return QStringLiteral("cannot write %1: %2; nothing written").arg(path, result.reason);
}

namespace {

// The file's identity on its device, or empty when the system tells none (or it does not exist).
QByteArray fileIdentity(const QString &path)
{
#if defined(Q_OS_UNIX)
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    QByteArray id;
    id.append(reinterpret_cast<const char *>(&st.st_dev), sizeof st.st_dev);
    id.append(reinterpret_cast<const char *>(&st.st_ino), sizeof st.st_ino);
    return id;
#elif defined(Q_OS_WIN)
    const HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!known)
        return {};
    const DWORD parts[] = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return QByteArray(reinterpret_cast<const char *>(parts), sizeof parts);
#else
    Q_UNUSED(path)
    return {};
#endif
}

} // namespace

bool isSameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists()) {
        if (first.canonicalFilePath() == second.canonicalFilePath())
            return true;
        const QByteArray id = fileIdentity(a);
        return !id.isEmpty() && id == fileIdentity(b);
    }
    return first.absoluteFilePath() == second.absoluteFilePath();
}

QString fileKey(const QString &path)
{
    const QByteArray id = fileIdentity(path);
    if (!id.isEmpty())
        return QString::fromLatin1(id.toHex());
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

FileResult checkOutputNotInput(const QString &output, const QStringList &inputs)
{
    if (output.isEmpty() || output == QLatin1String("-"))
        return {};
    for (const QString &input : inputs) {
        if (input.isEmpty() || input == QLatin1String("-") || !isSameFile(output, input))
            continue;
        return failure(FileFault::OutputIsInput, QStringLiteral("it is the input %1").arg(input));
    }
    return {};
}

// ---- In-place edits -------------------------------------------------------------------

struct FileEdit::Lock : detail::FileLock {
    using FileLock::FileLock;
};

FileEdit::FileEdit(const QString &path, int lockWaitMs) : m_path(path), m_lockWaitMs(lockWaitMs) {}

// Defined here because unique_ptr needs the complete Lock type to delete it.
FileEdit::~FileEdit() = default;

FileResult FileEdit::lock()
{
    QString target;
    if (!followLinks(m_path, &target))
        return failure(FileFault::SymlinkLoop, QStringLiteral("symbolic link loop"));
    auto lock = std::make_unique<Lock>(target + QStringLiteral(".lock"));
    FileResult taken = lock->take(m_lockWaitMs);
    if (taken.ok())
        m_lock = std::move(lock);
    return taken;
}

FileResult FileEdit::read(qint64 maxSize, QByteArray *content)
{
    FileResult result = readInputFile(m_path, maxSize, content);
    // A failed read also withdraws an earlier successful one, so save() refuses until a read
    // succeeds again.
    m_read = result.ok();
    if (m_read)
        m_readDigest = digest(*content);
    return result;
}

bool FileEdit::remember(const InputFile &input)
{
    m_readDigest = isSameFile(input.path(), m_path) ? input.digest() : QByteArray();
    m_read = !m_readDigest.isEmpty();
    return m_read;
}

FileResult FileEdit::save(const QByteArray &content)
{
    return save(
        [&content](SaveStream &stream) { stream.write(content.constData(), content.size()); });
}

FileResult FileEdit::save(const SaveWriter &write)
{
    if (!m_lock || !m_read)
        return failure(FileFault::IoError,
                       QStringLiteral("the file was not locked and read first"));
    // Read again a piece at a time, so the check never holds the whole file beside the model.
    InputFile now(m_path, std::numeric_limits<int>::max(), true);
    FileResult reread = now.open();
    const std::unique_ptr<char[]> piece(new char[kDigestPiece]);
    for (qint64 at = 0, got = 0;
         reread.ok() && (got = now.read(at, piece.get(), kDigestPiece)) > 0;)
        at += got;
    if (reread.ok())
        reread = now.failure();
    // Gone or unreadable since it was read: it changed; a failing read is reported as itself.
    if (!reread.ok() && reread.fault != FileFault::NotFound && reread.fault != FileFault::Empty)
        return reread;
    if (!reread.ok() || now.digest() != m_readDigest)
        return failure(FileFault::ChangedOnDisk,
                       QStringLiteral("the file changed on disk since it was read"));
    return saveFile(m_path, write);
}

} // namespace host
