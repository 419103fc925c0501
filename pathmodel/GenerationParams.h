#pragma once

#include <QString>

// The parameters of one tool-path generation pass. The document model copies
// them for every pass and counts step up; the offset generator takes them by
// value and changes only its own copy's level.
struct GenerationParams
{
    QString namePrefix;
    // Signed offset of the first pass, positive to the right of travel.
    double offset = 0.0;
    // Signed offset of every later pocketing pass.
    double pocketingOffset = 0.0;
    // How far a first-pass result is lowered.
    double endDepth = 0.0;
    // Recursion level of the offset generator; 0 for the outermost call.
    int level = 0;
    bool pocketing = false;
    // 0 for the first pass of a generation.
    int step = 0;
    double safeDepth = 0.0;
    double feedFactor = 1.0;
    // Tool number, counted from 1; 0 is no tool.
    int tool = 0;
};
