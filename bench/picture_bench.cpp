// Picture decoding on the thread that shows the panel: the time a hostile GIF of many tall, empty frames
// takes whatever its size, and the memory ten picture boxes take playing a long 640 x 420 animation.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "core/ui.h"
#include "pictures/image_decode.h"
#include "pictures/picture_box.h"
#include "pictures/portable/gif_decoder.h"

namespace {

// tests/pictures/fixtures/, found from this source file's own path.
std::string fixturePath(const char* name) {
  // __FILE__ is the path the compiler was given for this source, so the fixtures are found from
  // the source tree whatever the working folder; erasing after the last slash or backslash keeps
  // the folder and its separator, and a bare file name with neither (npos + 1 is 0) leaves a path
  // relative to the working folder.
  std::string here = __FILE__;
  here.erase(here.find_last_of("/\\") + 1);
  return here + "../tests/pictures/fixtures/" + name;
}

std::string readFixture(const char* name) {
  std::string bytes;
  // A file that cannot be opened leaves the string empty, which main reports as fixtures not
  // found.
  if (FILE* f = std::fopen(fixturePath(name).c_str(), "rb")) {
    char buffer[65536];
    // Reads 64 KB at a time until fread returns 0 at the end of the file.
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

std::wstring writeTemp(const wchar_t* name, const std::string& bytes) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + name;
  // CREATE_ALWAYS overwrites what an earlier round left under the same name.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return path;
}

// The GIF's frames (everything between its colour table and its trailer) repeated.
std::string repeatedFrames(const std::string& gif, int times) {
  // Byte 10 holds the logical screen descriptor's flags; its top bit says a global colour table of
  // 2 << (flags & 7) three-byte entries follows the 13-byte header, so flags & 7 of 7 gives 256
  // entries and a head of 13 + 768 = 781 bytes.
  const auto flags = static_cast<unsigned char>(gif[10]);
  const size_t head = 13 + ((flags & 0x80) ? 3 * (2u << (flags & 7)) : 0);
  std::string out = gif.substr(0, head);
  // Each copy leaves off the last byte, the trailer, so the one trailer appended below closes them
  // all.
  for (int i = 0; i < times; ++i) out.append(gif, head, gif.size() - head - 1);
  return out + '\x3B';
}

// The process's committed memory (what Wine reports of it too).
double committedMb() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  // PagefileUsage is the committed byte count, shown here in MB.
  return static_cast<double>(counters.PagefileUsage) / (1024 * 1024);
}

}  // namespace

int main() {
  const std::string tall = readFixture("gif_1x1_screen_10k_frames_1x65535_il.gif");
  const std::string animation = readFixture("gif_640x420_800_frames.gif");
  if (tall.empty() || animation.empty()) {
    std::printf("picture_bench: fixtures not found beside %s\n", __FILE__);
    return 1;
  }
  // Each round makes the file ten times larger, so the decode times show how they grow with its
  // size.
  for (int times : {1, 10, 100}) {
    const std::wstring path = writeTemp(L"tavolin-bench-tall.gif", repeatedFrames(tall, times));
    const double start = nowMs();
    auto image = decodeImageFile(path);
    const double ms = nowMs() - start;
    std::printf("tall empty frames, %6zu KB: decoded in %7.1f ms, %zu frames play\n",
                (repeatedFrames(tall, times).size() + 1023) / 1024, ms,
                image && image->playback ? image->playback->frameCount() : (image ? 1 : 0));
    DeleteFileW(path.c_str());
  }

  const std::wstring path = writeTemp(L"tavolin-bench-animation.gif", animation);
  HWND panel = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 460, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  std::vector<HWND> boxes;
  // Two columns of 88-pixel boxes, slot 3 at (88, 88); the five rows take 440 of the panel's 460
  // pixels.
  for (int slot = 0; slot < 10; ++slot)
    boxes.push_back(createPictureBox(panel, slot + 1, slot % 2 * 88, slot / 2 * 88, 88, 88, RGB(224, 234, 235)));
  // Read before any box holds the picture, so the difference is what the boxes commit.
  const double before = committedMb();
  const double start = nowMs();
  for (HWND box : boxes) setPictureBoxFile(box, path);
  const double filled = nowMs() - start;
  // Let them play for two seconds.
  const double until = nowMs() + 2000;
  double peak = committedMb();
  // Pumping events and waiting at most 10 ms for input lets the animations advance; the peak is
  // sampled on every pass.
  while (nowMs() < until) {
    ui::processPendingEvents();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    peak = std::max(peak, committedMb());
  }
  std::printf("ten boxes playing an 800-frame 640 x 420 animation (%zu KB): filled in %.0f ms, at most %.1f MB "
              "more memory committed (%.2f MB a box)\n",
              animation.size() / 1024, filled, peak - before, (peak - before) / 10);
  DestroyWindow(panel);
  DeleteFileW(path.c_str());
  return 0;
}
