#pragma once

// Reading and writing project files for the commands; "-" names standard input or output.

#include "tools/hlj-host/cli.h"

#include "host/engine/tdx.h"

#include <functional>
#include <memory>

namespace host {
class ChunkWriter;
class FileEdit;
class JsonMembers;
} // namespace host

namespace hlj {

inline bool isStdio(const QString &path)
{
    return path == QLatin1String("-");
}

// The files every command may read besides the ones it names: the plug-in and the sibling
// library beside it, the shipped layouts and templates, the translations. No output replaces one.
QStringList shippedInputs(const QString &pluginPath, const QString &dataDir,
                          const QString &languageRoot);

// Says why on standard error when the file cannot be read.
bool readProject(Context &ctx, const QString &path, TDXModel *model);
// Refuses (saying why) an output that is one of the files the command read, ctx.inputs.
bool outputIsNoInput(Context &ctx, const QString &path);
// Writes a whole output file ("-": standard output); says why on standard error when it cannot.
// Refuses an output that is one of the command's inputs.
bool writeOutput(Context &ctx, const QString &path, const QByteArray &bytes);
// The same for an output made as it is written: produce() writes it in chunks straight to
// standard output, or into the save's temporary file, which replaces the file only once whole.
bool writeStreamed(Context &ctx, const QString &path,
                   const std::function<void(host::ChunkWriter &)> &produce);
// The same for an output that may fail while it is made: when produce() returns false, its
// reason is said and no file is replaced (standard output keeps what it was given).
bool writeStreamedOrFail(Context &ctx, const QString &path,
                         const std::function<bool(host::ChunkWriter &, QString *error)> &produce);
// The command's one JSON document (stamped as Context::jsonBytes does), streamed.
bool writeJson(Context &ctx, const QString &path, host::JsonMembers *document);
// Says why on standard error when the file cannot be written; "-" writes standard output.
bool writeProject(Context &ctx, const TDXModel &model, const QString &path);

// A project read to be changed and written back. In place (the output is the input file) the
// file stays locked from the read to the write, so another hlj-host saving it waits its turn,
// and the write refuses when the file changed on disk meanwhile.
class ProjectChange {
public:
    // maxInput: the command's limit (Context::maxInput), which decides whether the input is
    // read (and so locked) at all.
    ProjectChange(const QString &input, const QString &output, qint64 maxInput);
    ~ProjectChange();
    ProjectChange(const ProjectChange &) = delete;
    ProjectChange &operator=(const ProjectChange &) = delete;

    // ExitOk, or the exit status once the reason is printed.
    int read(Context &ctx, TDXModel *model);
    bool write(Context &ctx, const TDXModel &model);

private:
    QString m_input;
    QString m_output;
    std::unique_ptr<host::FileEdit> m_edit; // in place only
};

} // namespace hlj
