/*
 * Mounts a small tmpfs over a temporary folder so that tests can run into a full or read-only file
 * system. The constructor either mounts it or keeps the reason it could not, and the destructor
 * unmounts it.
 */
#include "tests/support/scratch_mount.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace testsupport {

ScratchMount::ScratchMount(int kibibytes)
{
#ifdef Q_OS_LINUX
    if (geteuid() != 0) {
        m_whyNot = QStringLiteral("mounting a small tmpfs needs root");
        return;
    }
    // For 64 this reads "size=64k,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k,mode=0755";
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                        options.constData()) == 0;
    if (!m_mounted)
        m_whyNot = QStringLiteral("mount -t tmpfs failed: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
#else
    Q_UNUSED(kibibytes)
    m_whyNot = QStringLiteral("tmpfs mounts are a Linux feature");
#endif
}

ScratchMount::~ScratchMount()
{
#ifdef Q_OS_LINUX
    // Runs before m_dir is destroyed, so the folder is free of the mount when it is removed;
    // MNT_DETACH works even while files are open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
}

void ScratchMount::fill()
{
    QFile filler(m_dir.filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    // Unbuffered writes report a full disk at once, and the first short or failed write ends the
    // loop.
    while (filler.write(block) == block.size()) {
    }
}

bool ScratchMount::makeReadOnly()
{
#ifdef Q_OS_LINUX
    return m_mounted && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                                MS_REMOUNT | MS_RDONLY, nullptr) == 0;
#else
    return false;
#endif
}

} // namespace testsupport
