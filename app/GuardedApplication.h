#pragma once

#include <QApplication>
#include <QString>

// The application object with a last line of defence: an exception that a
// command let escape is stopped before it crosses the event loop. Its text is
// kept and the event loop is left with a failure code, so the program can
// show it and end with a non-zero status instead of going on with a document
// in an unknown state.
class GuardedApplication : public QApplication
{
    Q_OBJECT

public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The text of the first exception stopped here; empty when none was.
    QString failure() const { return failure_; }

    static constexpr int kFailureExitCode = 1;

private:
    void fail(const QString& text);

    QString failure_;
};
