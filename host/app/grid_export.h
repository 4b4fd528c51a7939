#pragma once

// Grids for spreadsheets: CSV with the captions as its header, and xlsx workbooks (one sheet per
// frame, plus a sheet of the project's rules and the legend) written with libxlsxwriter.
// The formats are described in docs/commands-views.md.

#include "host/app/chunk_writer.h"
#include "host/app/grid_render.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace host {

// What a spreadsheet opening a CSV file as UTF-8 needs in front of it.
inline const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

struct CsvOptions {
    bool identities = false; // header: the column identities in place of their captions
};

// Per visible column, its caption under the title cells above it: "送审/金额".
QStringList columnHeadings(const GridHeader &header, const GridBody &body);

// A field of a comma-separated line: quoted (quotes doubled) when it holds a comma, a quote or a
// line break (RFC 4180).
QString csvQuoted(const QString &text);

// A text a spreadsheet would run as a formula (it starts with =, +, -, @, a tab or a carriage
// return) gets a leading apostrophe; anything else is returned as it is.
QString spreadsheetSafeText(const QString &text);

// One line of headings, then one line per row with one field per visible column: numbers with
// the column's decimals and no thousands separators, texts as shown (control characters and
// direction marks escaped as escapeControls does, then made safe). RFC 4180 quoting,
// CRLF line ends, no BOM (the caller adds kUtf8Bom where a spreadsheet reads it).
QString renderGridCsv(const FrameRun &run, const CsvOptions &options);
// The same in UTF-8, line by line as it is made.
void writeGridCsv(ChunkWriter &out, const FrameRun &run, const CsvOptions &options);

// One sheet of a workbook.
struct XlsxFrame {
    const FrameRun *run = nullptr;
    QString caption; // the sheet's name before it is made valid and unique
    QString view;    // the view it belongs to, for the contents of the rules sheet
    // The host's own grid over the same rows: cells whose text differs from it are marked.
    const GridBody *host = nullptr;
    // The same grid as the host ran it (its layout with those rows), for a print that shows it.
    const FrameRun *hostRun = nullptr;
};

// Why a cell of a grid run shows its value, for a comment or a footnote: its explanation (or its
// source), and with hostText what the host's own grid shows instead; empty for a plain field.
// The project's texts in it are escaped as escapeControls does, as every text of a workbook is
// (cells, captions, comments, sheet names).
QString cellNote(const FrameRun &run, int row, int column, const QString *hostText);

// Per column of the run's body: the explanation every one of its cells shares, when all of at
// least two rows have the same one; else (or for a column not in columns) empty, and each cell
// keeps its own.
QVector<QString> sharedExplanations(const FrameRun &run, const QVector<int> &columns);

// The caption cell's comment for a column whose cells share an explanation.
QString everyCellNote(const QString &explanation);

struct XlsxWorkbook {
    QString project;                      // the project's file name
    QString title;                        // the document title
    QList<QPair<QString, QString>> rules; // the region's rules for the project
    QList<XlsxFrame> frames;
};

// A valid sheet name: the caption with its controls escaped, at most 31 characters, none of
// []:*?/\ (an escape's backslash too), not empty, not starting or ending with an apostrophe,
// different from the names in taken (compared without regard to case).
QString sheetName(const QString &caption, const QStringList &taken);

// The workbook made in a temporary file, then handed to out in chunks, never whole in memory;
// false and a reason when it cannot be made or read back (nothing is handed over unless it was
// made).
bool writeXlsx(const XlsxWorkbook &workbook, ChunkWriter &out, QString *error);
// The workbook's bytes.
bool renderXlsx(const XlsxWorkbook &workbook, QByteArray *bytes, QString *error);

} // namespace host
