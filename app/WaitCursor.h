#pragma once

// Shows the wait cursor over every window of the program while a command
// keeps the window from taking input: from its making until the event loop
// has done the work the command left for it (the repaint of the view that
// records the changed document, deferred layouts), not only until it goes
// out of scope. The cursor comes back however the command ends, an
// exception included. Make it inside the command; a dialog or message box
// about its outcome is shown with the normal cursor (finishPendingWork).
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();

    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // Does now, still under the wait cursor, the work that finished commands
    // left for the event loop, and gives the normal cursor back; nothing when
    // no finished command's cursor is showing. Called before every dialog.
    static void finishPendingWork();
};
