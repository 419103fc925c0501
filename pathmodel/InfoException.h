#pragma once

#include <string>

// DXF content the importer cannot use. Deliberately not related to
// ErrorException: a handler for one never catches the other.
class InfoException
{
public:
    explicit InfoException(std::string text) : text_(std::move(text)) {}

    std::string message() const { return text_; }

private:
    std::string text_;
};
