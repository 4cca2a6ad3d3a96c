#include <gtest/gtest.h>

#include <QApplication>

// Widget tests need a QApplication, not the plain QCoreApplication.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
