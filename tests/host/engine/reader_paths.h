#pragma once

// Reading a document with and without the reader's shortcut for plain records, for tests that
// hold both paths to one answer.

#include "host/engine/internal/project_codec.h"
#include "host/engine/project_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace readerpaths {

struct Outcome {
    QString error;
    QByteArray saved; // the model in canonical form; empty when refused
    std::vector<int> maxIds; // per table, in file order
    std::shared_ptr<host::ModelData> data;
};

inline Outcome readWith(const QByteArray &json, bool plainRecords)
{
    Outcome out;
    out.data = host::engine::readProjectJson(json, &out.error, plainRecords);
    if (out.data) {
        for (const auto &db : out.data->databases) {
            for (const auto &table : db->tables)
                out.maxIds.push_back(table->maxId);
        }
        out.saved = host::ProjectFiles::serialize(host::HandleAccess::model(out.data));
    }
    return out;
}

// The document read both ways; a failure is added where the two answers differ. The answer
// is the shortcut's.
inline Outcome readBoth(const QByteArray &json, const std::string &what = std::string())
{
    Outcome plain = readWith(json, true);
    const Outcome full = readWith(json, false);
    EXPECT_EQ(plain.error.toStdString(), full.error.toStdString()) << what;
    EXPECT_TRUE(plain.saved == full.saved) << what;
    EXPECT_EQ(plain.maxIds, full.maxIds) << what;
    return plain;
}

// The model of an outcome as handles.
inline TDXModel modelOf(const Outcome &outcome)
{
    return outcome.data ? host::HandleAccess::model(outcome.data) : TDXModel();
}

} // namespace readerpaths
