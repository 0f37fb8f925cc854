#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Real input, as a user's hand would give it. The mouse goes through the X server (xdotool), which Wine
// turns into hardware input exactly as for a physical mouse: mouse input injected with SendInput reaches
// the cursor position but not the windows under Wine's virtual desktop. Keys go through SendInput.
namespace e2e {

// Runs xdotool with the given arguments (commands may be chained; quote with single quotes) and waits for
// it; false on failure.
bool xdotool(const std::wstring& arguments);

// Moves the pointer and waits until the system reports it there; false when it never arrived.
bool moveMouse(POINT screenPoint);
bool leftClick(POINT screenPoint);
bool rightClick(POINT screenPoint);
// Presses the left button at `from`, moves in steps to `to` and releases it there.
bool leftDrag(POINT from, POINT to, int steps = 12);

INPUT keyInput(WORD vk, bool up);
// Sends the key inputs as one batch, so the receiver finds them queued together.
void sendKeys(std::vector<INPUT> inputs);
void tapKey(WORD vk);

// Puts a file's name into an open or save dialog's name box and clicks its OK button; true once the dialog has
// closed. Keys typed into the first dialog on a fresh display are sometimes lost, so the name goes in by
// WM_SETTEXT; should the click be lost too, the button's command is sent.
bool chooseFileInDialog(HWND dialog, const std::wstring& file);

}  // namespace e2e
