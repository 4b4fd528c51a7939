#include "host/engine/project_file.h"
#include "host/engine/json_scan.h"
#include "host/engine/project_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace host {

TDXModel ProjectFiles::load(const QString &path, QString *error)
{
    auto failWith = [error](const QString &reason) {
        if (error)
            *error = reason;
        return TDXModel();
    };
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return failWith(QStringLiteral("file not found"));
    if (!info.isFile())
        return failWith(QStringLiteral("not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failWith(QStringLiteral("cannot read the file: %1").arg(file.errorString()));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failWith(QStringLiteral("cannot read the file: %1").arg(file.errorString()));
    TDXModel model = parse(content, error);
    model.setFileName(path);
    return model;
}

TDXModel ProjectFiles::parse(const QByteArray &json, QString *error)
{
    if (json::skipSpace(json, 0) == size_t(json.size())) {
        if (error)
            *error = QStringLiteral("the file is empty");
        return TDXModel();
    }
    std::shared_ptr<ModelData> data = engine::readProjectJson(json, error);
    if (!data)
        return TDXModel();
    if (error)
        error->clear();
    return HandleAccess::model(std::move(data));
}

QByteArray ProjectFiles::serialize(const TDXModel &model)
{
    return engine::writeProjectJson(HandleAccess::data(model).get());
}

bool ProjectFiles::save(const TDXModel &model, const QString &path, QString *error)
{
    auto failWith = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (model.isNull())
        return failWith(QStringLiteral("no model to save"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failWith(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    const QByteArray content = serialize(model);
    if (file.write(content) != content.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failWith(QStringLiteral("cannot write %1: %2").arg(path, reason));
    }
    if (!file.commit())
        return failWith(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    if (error)
        error->clear();
    return true;
}

} // namespace host
