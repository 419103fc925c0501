#pragma once

#include <QString>

// The parameters of one tool-path generation. The document model keeps a copy
// for the open generation and changes only step; the offset generator works on
// copies of its own.
struct GenerationParams
{
    QString namePrefix;           // first word of each generated container's name
    double offset = 0.0;          // signed offset of the first pass, positive to the right
    double pocketingOffset = 0.0; // signed offset of every later pocketing pass
    double endDepth = 0.0;        // how far a first-pass result is lowered
    int level = 0;                // recursion level of the offset generator; 0 at the top
    bool pocketing = false;
    int step = 0;            // 0 for the first pass of a generation
    double safeDepth = 0.0;  // becomes the tool paths' work safe depth
    double feedFactor = 1.0; // becomes the tool paths' feed override
    int tool = 0;            // tool number, counted from 1
};
