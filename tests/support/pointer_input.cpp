#include "support/pointer_input.h"

#include "support/wait.h"

namespace {

void sendMouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.dx = dx;
  in.mi.dy = dy;
  SendInput(1, &in, sizeof(in));
}

void jumpPointerTo(POINT p) {
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  sendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, MulDiv(p.x, 65535, cx - 1), MulDiv(p.y, 65535, cy - 1));
  pumpUntil([&] {
    POINT now;
    GetCursorPos(&now);
    return now.x == p.x && now.y == p.y;
  });
}

}  // namespace

// A real pointer glides: the last step comes from just beside the target, so the window under it sees
// at least two moves even when one synthetic move is lost on a loaded machine.
void movePointerTo(POINT p) {
  jumpPointerTo({p.x - 2, p.y});
  jumpPointerTo(p);
}

void pressLeft() { sendMouse(MOUSEEVENTF_LEFTDOWN); }
void releaseLeft() { sendMouse(MOUSEEVENTF_LEFTUP); }
void clickLeft() { pressLeft(), releaseLeft(); }
void clickRight() { sendMouse(MOUSEEVENTF_RIGHTDOWN), sendMouse(MOUSEEVENTF_RIGHTUP); }
