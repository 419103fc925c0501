/*
 * Starts the application, loads the translations for the language named in the arguments or else
 * the system locale, and runs the main window until the event loop ends. A failure, whether thrown
 * as ErrorException or recorded by the application, is shown in an error box and ends the program
 * with the failure exit code.
 */
#include "app/DxfReaderAppWidget.h"
#include "app/ErrorBox.h"
#include "app/GuardedApplication.h"
#include "app/LanguageOption.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/HugePages.h"

#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
    HugePages::keepFreedMemory();
    GuardedApplication application(argc, argv);

    const QString language =
        languageFromArguments(application.arguments(), QLocale::system().name());
    QTranslator qtTexts;
    QTranslator translator;
    installTranslations(translator, qtTexts, language);

    int result = 0;
    QString failure;
    try {
        DxfReaderAppWidget window;
        window.show();
        result = application.exec();
    } catch (const ErrorException& error) {
        failure = QString::fromStdString(error.message());
    }
    // The window is gone by now, so the settings have reached the store
    // before the box is shown.
    if (failure.isEmpty()) {
        // A thrown error is reported in preference to the application's recorded failure.
        failure = application.failure();
    }
    if (!failure.isEmpty()) {
        showError(nullptr, failure);
        return GuardedApplication::kFailureExitCode;
    }
    return result;
}
