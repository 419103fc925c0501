#pragma once

#include <QString>

// The text a plain-text view gives back for a text set into it: a carriage
// return (alone or before a line feed), a line or paragraph separator and
// the frame marks U+FDD0 and U+FDD1 each become one line feed, a
// non-breaking space a blank. Every other character stays as it is.
QString plainTextAsShown(const QString& text);

// Saves a G-code program as the G-code panel shows it, followed by one line
// end, in UTF-8, through saveWholeFile (which raises ErrorException on
// failure and then leaves an existing file as it was). This is the panel's
// Save command; the benchmarks measure the file through it.
void saveGCodeFile(const QString& fileName, const QString& program);
