/*
 * Carries projects and other output between the commands and the disk or the standard streams.
 * readProject notes the file it loads in ctx.inputs, and writeProject and the streamed writers
 * refuse a named output found there, so reading comes first. writeOutput, writeStreamed and
 * writeJson all end in writeStreamedOrFail. ProjectChange uses the plain read and write unless its
 * input and output are one file; then a single FileEdit serves both.
 */
#include "tools/hlj-host/project_io.h"

#include "host/app/json_stream.h"
#include "host/engine/project_file.h"
#include "host/engine/save_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace hlj {

namespace {

// "cannot read PATH: REASON", naming the option when a larger limit would let the input in.
void failedRead(Context &ctx, const QString &path, const QString &error, bool tooLarge)
{
    QString problem = QStringLiteral("cannot read %1: %2")
                          .arg(isStdio(path) ? QStringLiteral("standard input") : path, error);
    // At the cap itself no --max-input would help, so the hint is left out.
    if (tooLarge && ctx.maxInput < host::kMaxProjectFileSizeCap)
        problem += QStringLiteral("; --max-input raises it");
    ctx.fail(problem);
}

// Whether the file is over the command's limit but one --max-input can lift.
bool overLimit(const Context &ctx, const QString &path)
{
    // With a limit of 10 and a cap of 50, a file of 30 is over the limit, one of 10 fits, and one
    // of 60 is past what the option can lift.
    const qint64 size = QFileInfo(path).size();
    return size > ctx.maxInput && size <= host::kMaxProjectFileSizeCap;
}

} // namespace

// A null model is how failure shows after either branch. A failed read of standard input leaves
// *model untouched, so it has to be null on entry.
bool readProject(Context &ctx, const QString &path, TDXModel *model)
{
    QString error;
    bool tooLarge = false;
    if (isStdio(path)) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            ctx.fail(QStringLiteral("cannot read standard input: %1").arg(in.errorString()));
            return false;
        }
        QByteArray content;
        const host::FileResult read = host::readInputDevice(&in, ctx.maxInput, &content);
        if (read.ok())
            *model = host::ProjectFiles::parse(content, &error);
        else
            error = read.reason;
        tooLarge = read.fault == host::FileFault::TooLarge;
    } else {
        // Noted before the load, so the file counts as an input even when it turns out to be
        // unreadable.
        ctx.inputs.append(path);
        *model = host::ProjectFiles::load(path, &error, ctx.maxInput);
        // A failed load() gives its reason as text only, so the size is measured again to learn
        // whether the limit was to blame.
        tooLarge = model->isNull() && overLimit(ctx, path);
    }
    if (model->isNull()) {
        failedRead(ctx, path, error, tooLarge);
        return false;
    }
    return true;
}

QStringList shippedInputs(const QString &pluginPath, const QString &dataDir,
                          const QString &languageRoot)
{
    QStringList files{pluginPath};
    const QFileInfo plugin(pluginPath);
    // The plug-in itself turns up a second time when its own name fits the pattern; the list is
    // not made unique.
    for (const QFileInfo &sibling :
         plugin.dir().entryInfoList({QStringLiteral("*.Custom.HeiLongJiang64.*")}, QDir::Files))
        files.append(sibling.absoluteFilePath());
    const QStringList folders{dataDir + QStringLiteral("/layouts"),
                              dataDir + QStringLiteral("/install"),
                              languageRoot + QStringLiteral("/Languages")};
    for (const QString &folder : folders) {
        // QDirIterator walks the tree without recursion.
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
    }
    return files;
}

bool outputIsNoInput(Context &ctx, const QString &path)
{
    const host::FileResult checked = host::checkOutputNotInput(path, ctx.inputs);
    if (!checked.ok())
        ctx.fail(host::saveFailureMessage(path, checked));
    return checked.ok();
}

bool writeOutput(Context &ctx, const QString &path, const QByteArray &bytes)
{
    return writeStreamed(ctx, path, [&bytes](host::ChunkWriter &out) { out.append(bytes); });
}

bool writeStreamed(Context &ctx, const QString &path,
                   const std::function<void(host::ChunkWriter &)> &produce)
{
    // This kind of producer has no way to report failure, so it is wrapped as one that succeeds.
    return writeStreamedOrFail(ctx, path, [&produce](host::ChunkWriter &out, QString *) {
        produce(out);
        return true;
    });
}

bool writeStreamedOrFail(Context &ctx, const QString &path,
                         const std::function<bool(host::ChunkWriter &, QString *error)> &produce)
{
    QString error;
    if (isStdio(path)) {
        // Text still held in ctx.out has to leave before the bytes written through the separate
        // QFile, or the two could come out in the wrong order.
        ctx.out.flush();
        QFile out;
        bool opened = out.open(stdout, QIODevice::WriteOnly);
        host::ChunkWriter writer(
            [&](const char *data, qint64 size) { return opened && out.write(data, size) == size; });
        // What a failing producer already handed over is still sent on, since a stream cannot be
        // taken back as the temporary file below can.
        if (opened && !produce(writer, &error)) {
            writer.finish();
            out.flush();
            ctx.fail(error);
            return false;
        }
        if (!writer.finish() || !out.flush()) {
            ctx.fail(QStringLiteral("cannot write standard output: %1").arg(out.errorString()));
            return false;
        }
        return true;
    }
    if (!outputIsNoInput(ctx, path))
        return false;
    // saveFile's steps, with a way out for a producer that fails: an uncommitted stream takes
    // its temporary file with it, and the file stays as it was.
    host::SaveStream save(path);
    host::FileResult saved = save.open();
    if (saved.ok()) {
        host::ChunkWriter writer(
            [&save](const char *data, qint64 size) { return save.write(data, size); });
        if (!produce(writer, &error)) {
            ctx.fail(error);
            return false;
        }
        // Finished before the commit, so that the writer is done with the stream when the file is
        // replaced.
        writer.finish();
        saved = save.commit();
    }
    if (!saved.ok()) {
        ctx.fail(host::saveFailureMessage(path, saved));
        return false;
    }
    return true;
}

bool writeJson(Context &ctx, const QString &path, host::JsonMembers *document)
{
    // Stamped before streaming starts, because the call below writes the members straight out of
    // document.
    ctx.stampJson(document);
    if (isStdio(path))
        ctx.jsonPrinted = true;
    return writeStreamed(ctx, path, [document](host::ChunkWriter &out) {
        host::JsonStream json(out);
        document->write(json);
        json.endDocument();
    });
}

bool writeProject(Context &ctx, const TDXModel &model, const QString &path)
{
    if (isStdio(path))
        return writeOutput(ctx, path, host::ProjectFiles::serialize(model));
    if (!outputIsNoInput(ctx, path))
        return false;
    QString error;
    if (!host::ProjectFiles::save(model, path, &error)) {
        ctx.fail(error);
        return false;
    }
    return true;
}

// m_edit decides the mode for the object's whole life: it is set only when input and output are
// the same file and that file passes checkInputFile. The lock itself is taken in read().
ProjectChange::ProjectChange(const QString &input, const QString &output, qint64 maxInput)
    : m_input(input), m_output(output)
{
    // An input that cannot be read is refused by the plain read, before any lock file is made
    // beside it.
    if (!isStdio(input) && !isStdio(output) && host::isSameFile(input, output) &&
        host::checkInputFile(input, maxInput).ok())
        m_edit = std::make_unique<host::FileEdit>(input);
}

// Defined here because the header only forward-declares host::FileEdit, and unique_ptr needs the
// full type to delete it.
ProjectChange::~ProjectChange() = default;

int ProjectChange::read(Context &ctx, TDXModel *model)
{
    if (!m_edit)
        return readProject(ctx, m_input, model) ? ExitOk : ExitUsage;
    const host::FileResult locked = m_edit->lock();
    // A failed lock gives ExitFailed; an unreadable project gives ExitUsage, as in the plain read.
    if (!locked.ok()) {
        ctx.fail(host::saveFailureMessage(m_output, locked));
        return ExitFailed;
    }
    QString error;
    *model = host::ProjectFiles::load(*m_edit, &error, ctx.maxInput);
    if (model->isNull()) {
        failedRead(ctx, m_input, error, overLimit(ctx, m_input));
        return ExitUsage;
    }
    return ExitOk;
}

bool ProjectChange::write(Context &ctx, const TDXModel &model)
{
    // In place, read() must have come first, as it takes the lock on the FileEdit saved through
    // here. outputIsNoInput is not asked, since the output is the input on purpose.
    if (!m_edit)
        return writeProject(ctx, model, m_output);
    QString error;
    if (!host::ProjectFiles::save(model, *m_edit, &error)) {
        ctx.fail(error);
        return false;
    }
    return true;
}

} // namespace hlj
