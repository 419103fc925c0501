// Entry point of the widget tests: one QApplication for the whole run, then
// GoogleTest. CTest sets QT_QPA_PLATFORM per test; where nothing set it (listing
// the tests, a run by hand) the offscreen platform needs no display.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QLocale::setDefault(QLocale::c());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
