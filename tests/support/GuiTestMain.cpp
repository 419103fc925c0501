// Entry point of the widget tests: one QApplication for the whole run, then
// GoogleTest. The platform comes from QT_QPA_PLATFORM (set per test by CTest).
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QLocale::setDefault(QLocale::c());
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
