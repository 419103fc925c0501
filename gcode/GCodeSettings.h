#pragma once

class GCodeConfig;

// The settings of one G-code generation, as the G-code panel fills them.
struct GCodeSettings
{
    int ijkRelative = 0;           // 1: arc centres relative to the current position
    int firstVariable = 30;        // number of the pass variable
    int firstMacro = 30;           // first subprogram or o-word number
    int firstLine = 1000;          // first line number
    bool showLineNumbers = false;  // write "N<number>" labels
    GCodeConfig* config = nullptr; // template file, not owned; may be null
};
