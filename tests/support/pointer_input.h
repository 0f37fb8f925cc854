#pragma once
#include <windows.h>

// Real input at screen coordinates, as a user's mouse gives it.
void movePointerTo(POINT screen);
void pressLeft();
void releaseLeft();
void clickLeft();
void clickRight();

// A point no test window covers: the pointer waits there between cases.
inline constexpr POINT kPointerAway{1500, 900};
