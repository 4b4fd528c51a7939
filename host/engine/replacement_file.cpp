#include "host/engine/internal/replacement_file.h"
#include "host/engine/internal/file_failure.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace host::detail {

namespace {

// Tries at a temporary name before the folder counts as having none free.
constexpr int kNameAttempts = 64;

FileResult noFreeName()
{
    return FileResult::failure(FileFault::IoError,
                               QStringLiteral("no free name for a temporary file beside it"));
}

std::filesystem::path nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

#ifdef Q_OS_UNIX
// Until the target's permissions are copied onto it, the temporary file of an existing target
// is its owner's alone; a new file gets what the process makes new files with.
mode_t creationMode(bool targetExists)
{
    return targetExists ? 0600 : 0666;
}
#endif

} // namespace

ReplacementFile::ReplacementFile(const QString &target) : m_target(target) {}

ReplacementFile::~ReplacementFile()
{
    discard();
}

FileResult ReplacementFile::open()
{
    const QFileInfo info(m_target);
    m_exists = info.exists();
    if (m_exists)
        m_permissions = info.permissions();
    FileResult opened;
    bool supported = false;
#ifdef Q_OS_LINUX
    opened = openUnnamed(&supported);
#endif
    if (!supported)
        opened = openNamed();
    // As QSaveFile keeps them; a file system that takes no permissions keeps its own.
    if (opened.ok() && m_exists)
        m_file.setPermissions(m_permissions);
    return opened;
}

#ifdef Q_OS_LINUX
// *supported is false where the file system makes no unnamed files or /proc cannot name them:
// a named one is made then.
FileResult ReplacementFile::openUnnamed(bool *supported)
{
    // The file is named through its descriptor's entry under /proc; without /proc (some
    // containers and chroots) it could be written but never named.
    if (!QFileInfo::exists(QStringLiteral("/proc/self/fd"))) {
        *supported = false;
        return {};
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(m_target).absolutePath());
    errno = 0;
    const int fd =
        ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, creationMode(m_exists));
    const int error = errno;
    *supported = fd >= 0 || (error != EOPNOTSUPP && error != EISDIR);
    if (fd < 0)
        return systemFailure(error, QFileDevice::OpenError, QString());
    if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                     QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return systemFailure(m_file, 0);
    }
    return {};
}

// The unnamed file gets a temporary name beside the target; the rename puts it in place.
FileResult ReplacementFile::name()
{
    const QByteArray source = "/proc/self/fd/" + QByteArray::number(m_file.handle());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString path = nextName();
        errno = 0;
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, QFile::encodeName(path).constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            m_tempPath = path;
            return {};
        }
        if (errno != EEXIST)
            return systemFailure(errno, QFileDevice::RenameError, QString());
    }
    return noFreeName();
}
#endif

FileResult ReplacementFile::openNamed()
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString path = nextName();
#ifdef Q_OS_UNIX
        errno = 0;
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, creationMode(m_exists));
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return systemFailure(errno, QFileDevice::OpenError, QString());
        }
        if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                         QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            QFile::remove(path);
            return systemFailure(m_file, 0);
        }
#else
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            if (QFileInfo::exists(path))
                continue;
            return systemFailure(m_file, 0);
        }
#endif
        m_tempPath = path;
        return {};
    }
    return noFreeName();
}

QString ReplacementFile::nextName() const
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = m_target + QLatin1Char('.');
    for (int i = 0; i < 6; ++i)
        name +=
            QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return name;
}

FileResult ReplacementFile::write(const char *data, qint64 size)
{
    errno = 0;
    if (m_file.write(data, size) == size)
        return {};
    const FileResult failed = systemFailure(m_file, errno);
    discard();
    return failed;
}

// The one sync of the file: whatever it reports fails the save.
FileResult ReplacementFile::sync()
{
#if defined(Q_OS_UNIX)
    errno = 0;
    if (::fsync(m_file.handle()) != 0)
        return systemFailure(m_file, errno);
#elif defined(Q_OS_WIN)
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(m_file.handle()));
    if (!FlushFileBuffers(file))
        return systemFailure(0, QFileDevice::WriteError, qt_error_string(int(GetLastError())));
#endif
    return {};
}

FileResult ReplacementFile::commit(qint64 expected)
{
    if (!m_file.isOpen())
        return FileResult::failure(FileFault::IoError,
                                   QStringLiteral("the temporary file is not open"));
    FileResult result = sync();
    if (result.ok() && m_file.size() != expected)
        result = FileResult::failure(FileFault::IoError,
                                     QStringLiteral("only %1 of %2 bytes reached the disk")
                                         .arg(m_file.size())
                                         .arg(expected));
#ifdef Q_OS_LINUX
    if (result.ok() && m_tempPath.isEmpty())
        result = name();
#endif
    if (result.ok()) {
        // Closed before the rename: some systems rename no open file.
        errno = 0;
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            result = systemFailure(m_file, errno);
    }
    if (result.ok())
        result = rename();
    if (result.ok())
        m_tempPath.clear();
    else
        discard();
    return result;
}

// Replaces the target at once: no moment without it, and never a part of the new file.
FileResult ReplacementFile::rename()
{
    std::error_code error;
    std::filesystem::rename(nativePath(m_tempPath), nativePath(m_target), error);
    if (!error)
        return {};
#ifdef Q_OS_UNIX
    return systemFailure(error.value(), QFileDevice::RenameError, QString());
#else
    return systemFailure(0, QFileDevice::RenameError, QString::fromStdString(error.message()));
#endif
}

// Closing drops an unnamed file; a named one is removed.
void ReplacementFile::discard()
{
    m_file.close();
    if (!m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
    m_tempPath.clear();
}

} // namespace host::detail
