#include <gtest/gtest.h>

#include <QCoreApplication>

// Tests that install translators or load the plug-in need an application object.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
