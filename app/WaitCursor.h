#pragma once

// Shows the wait cursor over every window of the program for as long as it
// lives, so that a long command (an import, a save, a generation over many
// contours) does not leave the window looking dead. The cursor comes back
// however the command ends, an exception included. Make it inside the
// command, so that a message box about its failure gets the normal cursor.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();

    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
