#pragma once

#include <string>

// The failure that aborts an operation. Its only content is a finished text
// of the form "Error: <message> in file <source> line number <line>".
class ErrorException
{
public:
    explicit ErrorException(std::string text) : text_(std::move(text)) {}

    std::string message() const { return text_; }

private:
    std::string text_;
};

std::string errorText(const std::string& message, const std::string& sourceFile, int line);

// Every ErrorException and InfoException is raised through these, so that all
// texts share one form.
[[noreturn]] void raiseError(const std::string& message, const std::string& sourceFile, int line);
[[noreturn]] void raiseInfo(const std::string& message, const std::string& sourceFile, int line);
