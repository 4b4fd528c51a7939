// The project reader stays inside the text it is given, whatever room the text has behind its
// end (found by fuzzing: skipping a run of whitespace near the end read past it).

#include "host/engine/project_file.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <memory>

namespace {

TEST(ReaderBounds, WhitespaceRunsNearTheEndAreReadInsideTheText)
{
    for (int spaces = 0; spaces < 48; ++spaces) {
        SCOPED_TRACE(spaces);
        const QByteArray text = R"({"format": "TDX", "version": 1, "databases": [)" +
                                QByteArray(spaces, spaces % 2 ? '\n' : ' ') + "]}";
        // A heap block of exactly the text's length, without a terminating NUL, so any read
        // past the end is one a sanitizer sees.
        const size_t size = static_cast<size_t>(text.size());
        std::unique_ptr<char[]> exact(new char[size]);
        std::copy(text.constData(), text.constData() + size, exact.get());
        QString error;
        EXPECT_FALSE(
            host::ProjectFiles::parse(QByteArray::fromRawData(exact.get(), text.size()), &error)
                .isNull())
            << qPrintable(error);
        EXPECT_FALSE(host::ProjectFiles::parse(text, &error).isNull()) << qPrintable(error);
    }
}

} // namespace
