// A checked input read in pieces by offset: its limit holds while it is read, and what an
// in-place edit remembers of it is the whole file, however its pieces were read.

#include "host/engine/project_file.h"
#include "host/engine/save_file.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using host::FileFault;

QByteArray readAt(host::InputFile &input, qint64 offset, qint64 n)
{
    QByteArray out(int(n), '\0');
    const qint64 got = input.read(offset, out.data(), n);
    out.resize(int(std::max<qint64>(0, got)));
    return out;
}

TEST(InputFilePieces, ReadsByOffsetAndRefusesAFileThatGrewPastItsLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("project.TDX");
    ASSERT_TRUE(testsupport::writeAll(path, "0123456789"));
    host::InputFile input(path, 15);
    ASSERT_TRUE(input.open().ok());
    EXPECT_EQ(readAt(input, 0, 4), "0123");
    EXPECT_EQ(readAt(input, 2, 3), "234");
    EXPECT_EQ(readAt(input, 4, 100), "456789");
    EXPECT_EQ(readAt(input, 10, 100), "");
    EXPECT_TRUE(input.failure().ok());

    host::InputFile growing(path, 15);
    ASSERT_TRUE(growing.open().ok());
    ASSERT_TRUE(testsupport::writeAll(path, "0123456789abcdefghij"));
    QByteArray piece(100, '\0');
    EXPECT_EQ(growing.read(0, piece.data(), piece.size()), -1);
    EXPECT_EQ(growing.failure().fault, FileFault::TooLarge);
    EXPECT_EQ(growing.failure().reason, "the file is too large: 20 bytes, the limit is 15 bytes");
    EXPECT_EQ(growing.read(0, piece.data(), 1), -1); // and stays refused
}

// The edit remembers the file only once it was read to its end; a save after another
// program's change is refused, one after none goes through.
TEST(InputFilePieces, AnEditRemembersTheWholeFileItsPiecesHeld)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("project.TDX");
    ASSERT_TRUE(testsupport::writeAll(path, "0123456789"));
    {
        host::FileEdit edit(path);
        ASSERT_TRUE(edit.lock().ok());
        host::InputFile input(path, 100, true);
        ASSERT_TRUE(input.open().ok());
        EXPECT_EQ(readAt(input, 0, 3), "012");
        EXPECT_FALSE(edit.remember(input));
        EXPECT_EQ(edit.save("mine").reason, "the file was not locked and read first");
        EXPECT_EQ(readAt(input, 1, 4), "1234");
        EXPECT_EQ(readAt(input, 5, 100), "56789");
        EXPECT_EQ(readAt(input, 10, 100), "");
        EXPECT_TRUE(edit.remember(input));
        EXPECT_TRUE(edit.save("mine").ok());
        EXPECT_EQ(testsupport::readAll(path), "mine");
    }

    // Through a load: the sample read in pieces, then changed by another program.
    const QByteArray sample = testsupport::readAll(HLJ_SOURCE_DIR "/data/samples/job.TDX");
    ASSERT_TRUE(testsupport::writeAll(path, sample));
    host::FileEdit again(path);
    ASSERT_TRUE(again.lock().ok());
    QString error;
    const TDXModel model = host::ProjectFiles::load(again, &error);
    ASSERT_FALSE(model.isNull()) << error.toStdString();
    ASSERT_TRUE(testsupport::writeAll(path, sample + " "));
    EXPECT_EQ(again.save("mine").fault, FileFault::ChangedOnDisk);
    ASSERT_TRUE(testsupport::writeAll(path, sample));
    EXPECT_TRUE(host::ProjectFiles::save(model, again, &error)) << error.toStdString();
    EXPECT_EQ(testsupport::readAll(path), sample);
}

} // namespace
