// The view facade made from another working directory: with the folder holding Languages/ as
// its language root it finds the translation files, and the host's working directory is the
// same afterwards.

#include "host/app/grid_frame.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

const QString kPluginFile = QStringLiteral(HLJ_BIN_DIR "/" HLJ_PLUGIN_FILE_NAME);

QString translated()
{
    return QCoreApplication::translate("hlj-host", "Frame");
}

class LanguageRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(elsewhere.isValid());
        ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    }
    void TearDown() override { QDir::setCurrent(saved); }

    const QString saved = QDir::currentPath();
    QTemporaryDir elsewhere;
};

TEST_F(LanguageRoot, FacadeFindsTranslationsThereAndTheWorkingDirectoryStays)
{
    const QString before = QDir::currentPath();
    host::RegionViews region(kPluginFile, QStringLiteral(HLJ_BIN_DIR));
    QString error;
    ASSERT_TRUE(region.load(&error)) << qPrintable(error);
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(translated(), QStringLiteral("框架"));
}

TEST_F(LanguageRoot, WithoutOneTheWorkingDirectoryDecides)
{
    host::RegionViews region(kPluginFile);
    QString error;
    ASSERT_TRUE(region.load(&error)) << qPrintable(error);
    EXPECT_EQ(translated(), QStringLiteral("Frame"));
}

} // namespace
