#pragma once

// The JSON reading and writing behind host::ProjectFiles. Private to host/engine.

#include "host/engine/internal/tdx_data.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace host {

class SaveStream;

namespace engine {

class DocumentBytes;

// A fresh model from a project document, or null with the first fault (its place in the
// document, what is wrong, line and column) in *error.
std::shared_ptr<ModelData> readProjectJson(const QByteArray &json, QString *error);
// The same with the shortcut for plain records on or off; both answer the same for every
// document (tests compare them).
HOST_EXPORT std::shared_ptr<ModelData> readProjectJson(const QByteArray &json, QString *error,
                                                       bool plainRecords);
// The same from a document in memory or a file read in pieces. Bytes held in memory are let go
// of (DocumentBytes::release) before the tables' id maps are built, so when they were the only
// reference the two never take memory at once.
HOST_EXPORT std::shared_ptr<ModelData> readProjectDocument(DocumentBytes &bytes, QString *error,
                                                           bool plainRecords = true);

// The document in its one canonical form.
QByteArray writeProjectJson(const ModelData *model);
// The same bytes written into the stream piece by piece as they are made.
void writeProjectJson(const ModelData *model, SaveStream &stream);

// The names a project file gives field types and field kinds.
QString fieldTypeName(FieldType type);
QString fieldKindName(int kind);

// Deepest nesting of table fields a project file may declare.
constexpr int kMaxTableFieldDepth = 32;

} // namespace engine
} // namespace host
