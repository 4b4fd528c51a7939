#pragma once

// Where a command writes and in which format: -o FILE and --format, the format read from the
// file's suffix when --format is not given.

#include "tools/hlj-host/cli.h"

namespace hlj {

struct OutputTarget {
    QString path;   // empty: the command's default place (standard output unless it says)
    QString format; // one of the command's formats
    bool toStdout() const { return path.isEmpty() || path == QLatin1String("-"); }
};

// The format a file's suffix names (html, pdf, xlsx, json, csv, tsv, text), else empty.
QString formatOfSuffix(const QString &path);

// Reads -o/--output and --format. --format wins over the suffix; without either, fallback.
// False with *problem set (a refusal's wording) when the format is not one of formats.
bool resolveOutput(const Args &args, const QStringList &formats, const QString &fallback,
                   OutputTarget *target, QString *problem);

// Whether a command line (without the program's name) asks for a PDF: --format pdf, or -o/--output
// naming a .pdf file. Read before the application object exists, as only a PDF needs the GUI one.
bool asksForPdf(const QStringList &arguments);

} // namespace hlj
