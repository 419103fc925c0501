/*
 * Builds one text form for both failure kinds and throws it as ErrorException or InfoException.
 */
#include "pathmodel/ErrorException.h"

#include "pathmodel/InfoException.h"

std::string errorText(const std::string& message, const std::string& sourceFile, int line)
{
    return "Error: " + message + " in file " + sourceFile + " line number " + std::to_string(line);
}

void raiseError(const std::string& message, const std::string& sourceFile, int line)
{
    throw ErrorException(errorText(message, sourceFile, line));
}

void raiseInfo(const std::string& message, const std::string& sourceFile, int line)
{
    throw InfoException(errorText(message, sourceFile, line));
}
