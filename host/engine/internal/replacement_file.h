#pragma once

// The new content of a file, written into a temporary file in the same folder that replaces the
// file at commit(): synced once and checked, then renamed over it, so the file is the whole old
// or the whole new content at every moment. Where the system makes files without a name
// (Linux), the temporary file gets its name only at the commit, so a process killed while it
// writes leaves nothing behind.

#include "host/engine/save_file.h"

#include <QFile>

namespace host::detail {

class ReplacementFile {
public:
    // target: the file itself, symbolic links already followed.
    explicit ReplacementFile(const QString &target);
    // An uncommitted temporary file goes with it.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    FileResult open();
    FileResult write(const char *data, qint64 size);
    // The system's handle of the temporary file, for hints about writing it back.
    int handle() const { return m_file.handle(); }
    // Syncs the temporary file, checks that it holds expected bytes and renames it over the
    // target; on any failure the target is as it was and the temporary file is gone.
    FileResult commit(qint64 expected);

private:
    FileResult openUnnamed(bool *supported);
    FileResult openNamed();
    FileResult name();
    FileResult sync();
    FileResult rename();
    void discard();
    QString nextName() const;

    QString m_target;
    QFile::Permissions m_permissions; // the target's, when it exists
    bool m_exists = false;
    QFile m_file;
    QString m_tempPath; // empty while the temporary file has no name
};

} // namespace host::detail
