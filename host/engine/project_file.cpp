#include "host/engine/project_file.h"
#include "host/util/json_text.h"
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

// Takes the bytes over, so that they are freed as soon as the reader is done with them.
TDXModel parseBytes(QByteArray &&json, QString *error)
{
    QByteArray text = json::withRoomBehind(json);
    json = QByteArray();
    if (json::skipSpace(text, 0) == size_t(text.size())) {
        if (error)
            *error = QStringLiteral("the file is empty");
        return TDXModel();
    }
    std::shared_ptr<ModelData> data = engine::readProjectBytes(std::move(text), error);
    if (!data)
        return TDXModel();
    if (error)
        error->clear();
    return HandleAccess::model(std::move(data));
}

TDXModel parseFile(QByteArray &&content, const QString &path, QString *error)
{
    TDXModel model = parseBytes(std::move(content), error);
    model.setFileName(path);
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
    if (model.isNull())
        return FileResult::failure(FileFault::IoError, QStringLiteral("no model to save"));
    if (model.outOfRecordIds())
        return FileResult::failure(FileFault::IoError,
                                   QStringLiteral("no free record id was left for a new record, "
                                                  "so the project is incomplete"));
    return FileResult();
}

bool succeeded(QString *error)
{
    if (error)
        error->clear();
    return true;
}

} // namespace

TDXModel ProjectFiles::load(const QString &path, QString *error, qint64 maxSize)
{
    QByteArray content;
    const FileResult read = readInputFile(path, maxSize, &content);
    return read.ok() ? parseFile(std::move(content), path, error) : failedRead(read, error);
}

TDXModel ProjectFiles::load(FileEdit &edit, QString *error, qint64 maxSize)
{
    QByteArray content;
    const FileResult read = edit.read(maxSize, &content);
    return read.ok() ? parseFile(std::move(content), edit.path(), error) : failedRead(read, error);
}

TDXModel ProjectFiles::parse(const QByteArray &json, QString *error)
{
    return parseBytes(QByteArray(json), error);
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
