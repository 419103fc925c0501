/*
 * Every event delivery runs inside a catch-all, so an exception escaping a handler becomes a
 * stored message and a failure exit of the event loop, rather than crossing Qt's event dispatch.
 */
#include "app/GuardedApplication.h"

#include "pathmodel/ErrorException.h"

#include <exception>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const ErrorException& error) {
        fail(QString::fromStdString(error.message()));
    } catch (const std::exception& error) {
        fail(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        fail(tr("An unknown error stopped the program."));
    }
    return false;
}

void GuardedApplication::fail(const QString& text)
{
    // Only the first text is kept; a later exception before the loop ends still requests the exit.
    if (failure_.isEmpty()) {
        failure_ = text;
    }
    exit(kFailureExitCode);
}
