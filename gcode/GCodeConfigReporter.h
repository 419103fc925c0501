#pragma once

#include <QString>

// Receives the problems found while the G-code template file is read. The
// application shows each in a warning box titled "Error"; reading carries on
// once the call returns.
class GCodeConfigReporter
{
public:
    virtual ~GCodeConfigReporter() = default;
    virtual void reportProblem(const QString& message) = 0;
};
