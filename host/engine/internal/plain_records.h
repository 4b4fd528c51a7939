#pragma once

// The project reader's shortcut for plain records. Private to host/engine.
//
// Most records of a file are {"id": n, "values": {...}} with texts free of escapes. Those are
// read here straight from the bytes, without the SAX parser's events: 2.1x to 2.4x faster than
// the parser alone (bench_project_files, BM_Load against BM_LoadWithoutShortcut at 10^4 to 10^6
// rows; docs/benchmarks.md). A record is only taken when every check the parser's
// path would make passes and what follows it is a comma and another record or the closing
// bracket; anything else (a fault, an escape, expressions, a key spelled for the first time) is
// left to the parser, which goes on from that record as if it had read the ones before itself.
// The agreement test (tests/host/engine/reader_agreement_test.cpp) holds both paths to one answer.

#include "host/engine/internal/record_id_set.h"
#include "host/engine/internal/record_schema.h"
#include "host/engine/internal/tdx_data.h"

#include <QByteArray>

#include <cstddef>
#include <vector>

namespace host {
namespace engine {

class PlainRecords {
public:
    // Takes the plain records of a records array of the table from `resume` on (ids: those the
    // table has read so far), and answers where the parser goes on (`resume` itself when none
    // was taken). The bytes from `resume` on end at `end` in a NUL with json::kRoomBehind bytes
    // behind it (a piece of the document); a record that reaches `end` is not taken. atOpen:
    // `resume` is just behind the array's opening bracket, and the parser goes on before an
    // element or the closing bracket; otherwise it is just behind a record the parser read, and
    // the parser goes on behind an element. *taken counts the records taken.
    const char *take(TableData *table, RecordSchema *schema, RecordIdSet *ids, const char *resume,
                     const char *end, bool atOpen, int *taken);

private:
    enum class Kind : unsigned char { Null, Flag, Number, Text };
    // A value of a plain record, checked and waiting for its record to be kept.
    struct Scanned {
        int field;
        Kind kind;
        quint64 bits; // an int, a double or a bool, as its slot holds it
        const char *text;
        size_t size;
        size_t units; // of the text in UTF-16
    };

    const char *scanRecord(const TableData *table, RecordSchema *schema, const char *p);
    const char *scanValues(const TableData *table, RecordSchema *schema, const char *p);
    const char *scanKey(RecordSchema *schema, const char *p, int previous, int *field) const;
    const char *scanValue(const TableData *table, FieldType type, const char *p,
                          Scanned &value) const;
    void keep(TableData *table);

    // Of the bytes being read: keys from here on are compared byte by byte (KeySpelling::matches).
    const char *m_wordsEnd = nullptr;
    RecordIdSet *m_ids = nullptr; // of the table being read
    int m_id = 0;                 // of the record being scanned
    std::vector<Scanned> m_scanned;
    size_t m_count = 0; // values of the record being scanned
};

} // namespace engine
} // namespace host
