#include "host/engine/internal/file_lock.h"
#include "host/engine/internal/file_failure.h"
#include "host/engine/tdx_utils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace host::detail {

namespace {

// How often a writer waiting for the lock looks at it, and how old a lock file without its
// holder's name must be to count as left by a writer killed as it made it.
constexpr qint64 kLockStepMs = 100;
constexpr qint64 kUnnamedLockMs = 2000;
// A lock file is a few short lines; anything longer names nobody.
constexpr qint64 kMaxLockFileSize = 4096;

#ifdef Q_OS_LINUX
// The program a process runs, by the name of its file, as QLockFile records it.
QString programOf(const QString &process)
{
    QString target = QFileInfo(QStringLiteral("/proc/%1/exe").arg(process)).symLinkTarget();
    // A program replaced on disk while it runs.
    const QLatin1String deleted(" (deleted)");
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return QFileInfo(target).fileName();
}
#endif

QString ownProgram()
{
#ifdef Q_OS_LINUX
    static const QString program = programOf(QStringLiteral("self"));
    return program;
#else
    return QCoreApplication::applicationName();
#endif
}

QByteArray ownName()
{
    static const QByteArray rest = ownProgram().toUtf8() + '\n' +
                                   QSysInfo::machineHostName().toUtf8() + '\n' +
                                   QSysInfo::machineUniqueId() + '\n';
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + rest;
}

bool processRunning(qint64 pid, const QString &program)
{
#if defined(Q_OS_UNIX)
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
#if defined(Q_OS_LINUX)
    // The process id went to another program since.
    const QString running = programOf(QString::number(pid));
    if (!program.isEmpty() && !running.isEmpty() && running != program)
        return false;
#else
    Q_UNUSED(program)
#endif
    return true;
#elif defined(Q_OS_WIN)
    Q_UNUSED(program)
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
#else
    Q_UNUSED(pid)
    Q_UNUSED(program)
    return true;
#endif
}

FileResult cannotMake(const QString &path, const FileResult &why)
{
    return FileResult::failure(
        why.fault, QStringLiteral("cannot make the lock file %1: %2").arg(path, why.reason));
}

} // namespace

FileLock::FileLock(const QString &path) : m_path(path), m_file(path) {}

FileLock::~FileLock()
{
    if (!m_file.isOpen())
        return;
    // Removed while still held, so that it is never another writer's lock file made since.
    QFile::remove(m_path);
    m_file.close();
}

FileResult FileLock::take(int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    QString takenOver;
    for (;;) {
        FileResult failure;
        const Made made = make(&failure);
        if (made == Made::Failed)
            return failure;
        if (made == Made::Taken) {
            if (!takenOver.isEmpty())
                Diagnostics::report(takenOver);
            return {};
        }
        // Held: by a living writer, whose turn is waited for, or left by one that has ended.
        Holder holder;
        bool named = false;
        if (removeLeftLock(&holder, &named)) {
            takenOver =
                named ? QStringLiteral("%1 was left by process %2, which has ended; taken over")
                            .arg(m_path)
                            .arg(holder.pid)
                      : QStringLiteral(
                            "%1 was left unfinished by a process that has ended; taken over")
                            .arg(m_path);
            continue;
        }
        const qint64 remaining = waitMs - waited.elapsed();
        if (remaining <= 0)
            return heldTooLong();
        QThread::msleep(ulong(std::min(kLockStepMs, remaining)));
    }
}

FileLock::Made FileLock::make(FileResult *failure)
{
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        const int error = errno;
#ifdef Q_OS_UNIX
        const bool held = error == EEXIST;
#else
        const bool held = QFileInfo::exists(m_path);
#endif
        if (held)
            return Made::Held;
        *failure = cannotMake(m_path, systemFailure(m_file, error));
        return Made::Failed;
    }
#ifdef Q_OS_UNIX
    // Held while the lock is: another writer never removes a living holder's lock file. One
    // that is judging this new file holds it for a moment and finds it too young to be left,
    // so waiting for it is short. A file system without such locks decides by the names alone.
    int locked;
    do
        locked = ::flock(m_file.handle(), LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno != ENOLCK && errno != EOPNOTSUPP && errno != EINVAL) {
        *failure = cannotMake(m_path, systemFailure(m_file, errno));
        m_file.close();
        QFile::remove(m_path);
        return Made::Failed;
    }
    // A writer that found an earlier lock file left may have removed this one before it was
    // held: then it is no lock any more, and the turn is tried again.
    struct stat made = {}, named = {};
    if (::fstat(m_file.handle(), &made) != 0 ||
        ::stat(QFile::encodeName(m_path).constData(), &named) != 0 || made.st_dev != named.st_dev ||
        made.st_ino != named.st_ino) {
        m_file.close();
        return Made::Held;
    }
#endif
    const QByteArray name = ownName();
    errno = 0;
    if (m_file.write(name) == name.size())
        return Made::Taken;
    *failure = cannotMake(m_path, systemFailure(m_file, errno));
    m_file.close();
    QFile::remove(m_path);
    return Made::Failed;
}

namespace {

// The holder a lock file's content names, as a living writer names itself as soon as it made it.
bool holderNamed(const QByteArray &content, qint64 *pid, QString *program, QString *host,
                 QByteArray *hostId)
{
    const QList<QByteArray> lines = content.split('\n');
    if (lines.size() < 3)
        return false;
    bool ok = false;
    *pid = lines[0].toLongLong(&ok);
    *program = QString::fromUtf8(lines[1]);
    *host = QString::fromUtf8(lines[2]);
    *hostId = lines.value(3);
    return ok && *pid > 0;
}

} // namespace

bool FileLock::readHolder(Holder *holder) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return holderNamed(file.read(kMaxLockFileSize), &holder->pid, &holder->program, &holder->host,
                       &holder->hostId);
}

// A holder on this machine (by its id where both know it, else by its name) that has ended.
bool FileLock::Holder::ended() const
{
    bool here = host.isEmpty() || host == QSysInfo::machineHostName();
    static const QByteArray ownId = QSysInfo::machineUniqueId();
    if (!hostId.isEmpty() && !ownId.isEmpty())
        here = hostId == ownId;
    return here && !processRunning(pid, program);
}

// Removes the lock file when its holder left it: named, by a holder that has ended; unnamed,
// once old enough. False when it is gone already, a holder keeps it, or it is not left. *holder
// and *named say what it named.
bool FileLock::removeLeftLock(Holder *holder, bool *named) const
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(m_path);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Judged by what the file held open says while it is held, never by an earlier look at the
    // name: another writer may have removed it and made its own lock since.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    bool removed = false;
    struct stat opened = {}, now = {};
    if (!held && ::fstat(fd, &opened) == 0) {
        QByteArray content(int(kMaxLockFileSize), '\0');
        const ssize_t got = ::read(fd, content.data(), size_t(content.size()));
        content.truncate(got > 0 ? int(got) : 0);
        *named =
            holderNamed(content, &holder->pid, &holder->program, &holder->host, &holder->hostId);
        const qint64 ageMs = (QDateTime::currentSecsSinceEpoch() - qint64(opened.st_mtime)) * 1000;
        const bool left = *named ? holder->ended() : ageMs > kUnnamedLockMs;
        removed = left && ::stat(path.constData(), &now) == 0 && opened.st_dev == now.st_dev &&
                  opened.st_ino == now.st_ino && ::unlink(path.constData()) == 0;
    }
    ::close(fd);
    return removed;
#else
    *named = readHolder(holder);
    const QFileInfo info(m_path);
    const bool left = *named ? holder->ended()
                             : info.exists() && info.lastModified().msecsTo(
                                                    QDateTime::currentDateTime()) > kUnnamedLockMs;
    // Windows keeps a living holder's open file from being removed.
    return left && QFile::remove(m_path);
#endif
}

FileResult FileLock::heldTooLong() const
{
    Holder holder;
    readHolder(&holder);
    return FileResult::failure(
        FileFault::Locked, QStringLiteral("another program (process %1) is saving it and holds %2")
                               .arg(holder.pid)
                               .arg(m_path));
}

} // namespace host::detail
