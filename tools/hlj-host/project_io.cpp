#include "tools/hlj-host/project_io.h"

#include "host/engine/project_file.h"

#include <QFile>

#include <cstdio>

namespace hlj {

bool readProject(Context &ctx, const QString &path, TDXModel *model)
{
    QString error;
    if (isStdio(path)) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            ctx.fail(QStringLiteral("cannot read standard input: %1").arg(in.errorString()));
            return false;
        }
        *model = host::ProjectFiles::parse(in.readAll(), &error);
    } else {
        *model = host::ProjectFiles::load(path, &error);
    }
    if (model->isNull()) {
        ctx.fail(QStringLiteral("cannot read %1: %2")
                     .arg(isStdio(path) ? QStringLiteral("standard input") : path, error));
        return false;
    }
    return true;
}

bool writeProject(Context &ctx, const TDXModel &model, const QString &path)
{
    if (isStdio(path)) {
        ctx.out.flush();
        const QByteArray bytes = host::ProjectFiles::serialize(model);
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size() ||
            !out.flush()) {
            ctx.fail(QStringLiteral("cannot write standard output: %1").arg(out.errorString()));
            return false;
        }
        return true;
    }
    QString error;
    if (!host::ProjectFiles::save(model, path, &error)) {
        ctx.fail(error + QStringLiteral("; nothing written"));
        return false;
    }
    return true;
}

} // namespace hlj
