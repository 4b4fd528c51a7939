#pragma once

// A small tmpfs mounted on a temporary folder, for the faults of a full disk and of a read-only
// file system. Only root may mount; elsewhere whyNot() says why there is none.

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class ScratchMount {
public:
    explicit ScratchMount(int kibibytes);
    ~ScratchMount();
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;

    bool isMounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Writes until no byte is left.
    void fill();
    // Mounts it again read-only; false when that fails.
    bool makeReadOnly();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};

} // namespace testsupport
