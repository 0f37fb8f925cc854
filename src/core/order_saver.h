#pragma once
#include <string>
#include <vector>

// Writes a new phrase order to the store on a worker thread, so a long list does not hold up the user.
// One worker at a time writes the newest order handed over; an order handed over while it writes replaces any
// older one still waiting, so the order the user made last is the one that stays. An order whose store was
// replaced meanwhile (a restore) is dropped.
namespace order_saver {

void save(const std::wstring& databasePath, std::vector<std::wstring> rows);

// Waits until every order handed over is in the store. The worker never waits for the user-interface thread,
// so this cannot deadlock; it returns at once when nothing is being saved.
void finish();

}  // namespace order_saver
