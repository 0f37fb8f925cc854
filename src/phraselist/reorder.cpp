#include "phraselist/reorder.h"

void toggleReorderMode() {}
