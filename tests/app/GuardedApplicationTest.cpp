#include "app/GuardedApplication.h"
#include "pathmodel/ErrorException.h"

#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// An object whose event handler fails the way a command can.
class FailingObject : public QObject
{
public:
    explicit FailingObject(bool standardError) : standardError_(standardError) {}
    int handled = 0;

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User) {
            return QObject::event(event);
        }
        ++handled;
        if (standardError_) {
            throw std::runtime_error("out of room");
        }
        raiseError("broken part", ".\\Command", 12);
    }

private:
    bool standardError_;
};

// One application object for the whole test, on the offscreen platform.
TEST(GuardedApplication, StopsAnEscapedExceptionAndLeavesTheEventLoopWithFailure)
{
    int argc = 3;
    char program[] = "dxfvantor";
    char platformOption[] = "-platform";
    char platform[] = "offscreen";
    char* argv[] = {program, platformOption, platform, nullptr};
    GuardedApplication application(argc, argv);

    FailingObject first(false);
    FailingObject second(true);
    QCoreApplication::postEvent(&first, new QEvent(QEvent::User));
    // Only a loop that was left by the failure ends before the timeout.
    QTimer::singleShot(5000, &application, [] { QCoreApplication::exit(7); });

    EXPECT_EQ(application.exec(), GuardedApplication::kFailureExitCode);
    EXPECT_EQ(first.handled, 1);
    EXPECT_EQ(application.failure().toStdString(), errorText("broken part", ".\\Command", 12));

    // A later failure of another kind still leaves the loop, and the first
    // text is the one kept.
    QCoreApplication::postEvent(&second, new QEvent(QEvent::User));
    EXPECT_EQ(application.exec(), GuardedApplication::kFailureExitCode);
    EXPECT_EQ(second.handled, 1);
    EXPECT_EQ(application.failure().toStdString(), errorText("broken part", ".\\Command", 12));
}

} // namespace
