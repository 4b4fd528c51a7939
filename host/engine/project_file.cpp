#include "host/engine/project_file.h"
#include "host/engine/internal/document_stream.h"
#include "host/engine/internal/project_codec.h"
#include "host/engine/save_file.h"

namespace host {

namespace {

TDXModel failedRead(const FileResult &read, QString *error)
{
    if (error)
        *error = read.reason;
    return TDXModel();
}

TDXModel parseDocument(engine::DocumentBytes &bytes, QString *error)
{
    std::shared_ptr<ModelData> data = engine::readProjectDocument(bytes, error);
    if (!data)
        return TDXModel();
    if (error)
        error->clear();
    return HandleAccess::model(std::move(data));
}

// The file parsed as its pieces are read, so its bytes are never held whole beside the model; a
// failure to read it is reported as itself, whatever the parser made of the bytes it got.
TDXModel loadFile(InputFile &input, QString *error)
{
    if (const FileResult opened = input.open(); !opened.ok())
        return failedRead(opened, error);
    engine::DocumentBytes bytes(input);
    TDXModel model = parseDocument(bytes, error);
    if (!input.failure().ok())
        return failedRead(input.failure(), error);
    model.setFileName(input.path());
    return model;
}

bool failedSave(const QString &path, const FileResult &result, QString *error)
{
    if (error)
        *error = saveFailureMessage(path, result);
    return false;
}

// A model that lacks a record it was asked for is never saved.
FileResult unsavable(const TDXModel &model)
{
    // Tested first, so that the question about record ids is put only to a model that exists.
    if (model.isNull())
        return FileResult::failure(FileFault::IoError, QStringLiteral("no model to save"));
    if (model.outOfRecordIds())
        return FileResult::failure(FileFault::IoError,
                                   QStringLiteral("no free record id was left for a new record, "
                                                  "so the project is incomplete"));
    return FileResult();
}

// Clears a reason left by an earlier call, so a caller that reuses one string finds it empty after
// success.
bool succeeded(QString *error)
{
    if (error)
        error->clear();
    return true;
}

// The place of a fault is worked out in the whole file, which must fit one QByteArray.
qint64 limited(qint64 maxSize)
{
    return std::min(maxSize, kMaxProjectFileSizeCap);
}

} // namespace

TDXModel ProjectFiles::load(const QString &path, QString *error, qint64 maxSize)
{
    InputFile input(path, limited(maxSize));
    return loadFile(input, error);
}

TDXModel ProjectFiles::load(FileEdit &edit, QString *error, qint64 maxSize)
{
    InputFile input(edit.path(), limited(maxSize), true);
    TDXModel model = loadFile(input, error);
    // Read to its end once it parsed, so the edit knows what the file held.
    if (!model.isNull())
        edit.remember(input);
    return model;
}

TDXModel ProjectFiles::parse(const QByteArray &json, QString *error)
{
    engine::DocumentBytes bytes(json);
    return parseDocument(bytes, error);
}

QByteArray ProjectFiles::serialize(const TDXModel &model)
{
    return engine::writeProjectJson(HandleAccess::data(model).get());
}

namespace {

// The document streamed into the save as it is written, in place through the edit when one is
// given.
bool saveStreamed(const TDXModel &model, const QString &path, FileEdit *edit, QString *error)
{
    if (const FileResult refused = unsavable(model); !refused.ok())
        return failedSave(path, refused, error);
    const ModelData *data = HandleAccess::data(model).get();
    const SaveWriter write = [data](SaveStream &stream) { engine::writeProjectJson(data, stream); };
    const FileResult saved = edit ? edit->save(write) : saveFile(path, write);
    return saved.ok() ? succeeded(error) : failedSave(path, saved, error);
}

} // namespace

bool ProjectFiles::save(const TDXModel &model, const QString &path, QString *error)
{
    return saveStreamed(model, path, nullptr, error);
}

bool ProjectFiles::save(const TDXModel &model, FileEdit &edit, QString *error)
{
    return saveStreamed(model, edit.path(), &edit, error);
}

} // namespace host
