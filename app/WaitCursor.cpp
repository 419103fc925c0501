#include "app/WaitCursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>

#include <limits>

namespace {

// The one wait cursor of the commands: made when the first of them starts,
// given back once the event loop has worked off what the last of them left.
class CommandCursor : public QObject
{
public:
    // The cursor of the running application; nullptr without one.
    static CommandCursor* instance()
    {
        static QPointer<CommandCursor> cursor;
        QCoreApplication* application = QCoreApplication::instance();
        if (cursor.isNull() && application != nullptr)
            cursor = new CommandCursor(application);
        return cursor.data();
    }

    void commandStarted()
    {
        ++running_;
        if (!shown_) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            shown_ = true;
        }
    }

    void commandEnded()
    {
        if (--running_ > 0)
            return;
        // Posted at the lowest priority, the release comes after the
        // repaints, layouts and queued calls the command left behind, which
        // run before the window takes the next input. Only the release of
        // the last command to end gives the cursor back.
        QCoreApplication::postEvent(this, new Release(++ended_), std::numeric_limits<int>::min());
    }

    void finishPendingWork()
    {
        if (running_ > 0 || !shown_)
            return;
        QCoreApplication::sendPostedEvents();
        release();
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != Release::type())
            return QObject::event(event);
        if (running_ == 0 && static_cast<Release*>(event)->ended == ended_)
            release();
        return true;
    }

private:
    struct Release : QEvent
    {
        explicit Release(unsigned count) : QEvent(type()), ended(count) {}
        static Type type()
        {
            static const auto registered = static_cast<Type>(registerEventType());
            return registered;
        }
        const unsigned ended;
    };

    explicit CommandCursor(QObject* parent) : QObject(parent) {}

    void release()
    {
        if (shown_) {
            QGuiApplication::restoreOverrideCursor();
            shown_ = false;
        }
    }

    int running_ = 0;
    unsigned ended_ = 0; // commands ended so far
    bool shown_ = false;
};

} // namespace

WaitCursor::WaitCursor()
{
    if (CommandCursor* cursor = CommandCursor::instance())
        cursor->commandStarted();
}

WaitCursor::~WaitCursor()
{
    if (CommandCursor* cursor = CommandCursor::instance())
        cursor->commandEnded();
}

void WaitCursor::finishPendingWork()
{
    if (CommandCursor* cursor = CommandCursor::instance())
        cursor->finishPendingWork();
}
