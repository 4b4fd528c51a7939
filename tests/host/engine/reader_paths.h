#pragma once

// Reading a document with and without the reader's shortcut for plain records, and from a file
// in pieces of a few bytes, for tests that hold all paths to one answer.

#include "host/engine/internal/document_stream.h"
#include "host/engine/internal/project_codec.h"
#include "host/engine/project_file.h"
#include "host/engine/save_file.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace readerpaths {

struct Outcome {
    QString error;
    QByteArray saved;        // the model in canonical form; empty when refused
    std::vector<int> maxIds; // per table, in file order
    std::shared_ptr<host::ModelData> data;
};

inline Outcome outcomeOf(std::shared_ptr<host::ModelData> data, const QString &error)
{
    Outcome out;
    out.data = std::move(data);
    out.error = error;
    if (out.data) {
        for (const auto &db : out.data->databases) {
            for (const auto &table : db->tables)
                out.maxIds.push_back(table->maxId);
        }
        out.saved = host::ProjectFiles::serialize(host::HandleAccess::model(out.data));
    }
    return out;
}

inline Outcome readWith(const QByteArray &json, bool plainRecords)
{
    QString error;
    auto data = host::engine::readProjectJson(json, &error, plainRecords);
    return outcomeOf(std::move(data), error);
}

// The file at path read in pieces of pieceSize bytes, with the shortcut, as a project is loaded.
inline Outcome readInPieces(const QString &path, qint64 pieceSize)
{
    host::InputFile input(path, host::kMaxProjectFileSize);
    if (const host::FileResult opened = input.open(); !opened.ok())
        return outcomeOf(nullptr, opened.reason);
    host::engine::DocumentBytes bytes(input, pieceSize);
    QString error;
    auto data = host::engine::readProjectDocument(bytes, &error);
    return outcomeOf(std::move(data), error);
}

// Pieces of one byte put a boundary everywhere; the others let the shortcut take records and
// still cut texts, escapes, UTF-8 sequences and numbers at every kind of place.
inline const std::vector<qint64> &everyBoundary()
{
    static const std::vector<qint64> sizes{1, 3, 16, 61};
    return sizes;
}

// The document read both ways, and from a file in pieces of each size; a failure is added where
// two answers differ. The answer is the shortcut's.
inline Outcome readBoth(const QByteArray &json, const std::string &what = std::string(),
                        const std::vector<qint64> &pieceSizes = everyBoundary())
{
    Outcome plain = readWith(json, true);
    const auto expectSame = [&](const Outcome &other, const std::string &how) {
        EXPECT_EQ(plain.error.toStdString(), other.error.toStdString()) << how << what;
        EXPECT_TRUE(plain.saved == other.saved) << how << what;
        EXPECT_EQ(plain.maxIds, other.maxIds) << how << what;
    };
    expectSame(readWith(json, false), "without the shortcut: ");
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pieces.TDX"));
    EXPECT_TRUE(testsupport::writeAll(path, json));
    for (const qint64 size : pieceSizes)
        expectSame(readInPieces(path, size), "in pieces of " + std::to_string(size) + ": ");
    return plain;
}

// The model of an outcome as handles.
inline TDXModel modelOf(const Outcome &outcome)
{
    return outcome.data ? host::HandleAccess::model(outcome.data) : TDXModel();
}

} // namespace readerpaths
