#pragma once
#include <string>

namespace e2e {

// Captures the whole screen into <screenshot folder>\<name>.png for a person to look at; false on failure.
bool saveScreenshot(const std::wstring& name);

}  // namespace e2e
