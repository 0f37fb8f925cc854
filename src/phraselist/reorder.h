#pragma once

// Reorder mode of the phrase list: rows are dragged into a new order, saved when the mode ends.
void toggleReorderMode();
