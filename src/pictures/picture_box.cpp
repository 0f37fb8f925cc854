#include "pictures/picture_box.h"

#include <memory>
#include <vector>

#include "core/diagnostics.h"
#include "core/handles.h"
#include "core/ui.h"
#include "pictures/image_decode.h"
#include "pictures/portable/gif_decoder.h"

namespace {

constexpr UINT_PTR kAnimationTimer = 1;
// An animation whose frames, scaled to the box, take more than this is composed frame by frame as it
// plays instead: about 130 frames of an 88-pixel box, so that a long one costs one canvas, not all its
// frames, and a short one is not decoded again on every pass.
constexpr uint64_t kMaxScaledFrameBytes = 4 * 1024 * 1024;

struct Frame {
  UniqueBitmap bitmap;  // already scaled to the box and laid over its background
  int delayMs = 0;
};

struct PictureBox {
  COLORREF background;
  std::vector<Frame> frames;  // every frame; while playing is set, only the one shown
  std::shared_ptr<GifPlayback> playing;
  size_t current = 0;
};

PictureBox* stateOf(HWND box) { return reinterpret_cast<PictureBox*>(GetWindowLongPtrW(box, GWLP_USERDATA)); }

// Straight alpha over the opaque background, in place.
void layOver(std::vector<uint32_t>& pixels, COLORREF background) {
  const uint32_t backRed = GetRValue(background), backGreen = GetGValue(background), backBlue = GetBValue(background);
  auto mix = [](uint32_t front, uint32_t back, uint32_t alpha) { return (front * alpha + back * (255 - alpha) + 127) / 255; };
  for (uint32_t& p : pixels) {
    const uint32_t alpha = p >> 24;
    if (alpha == 255) continue;
    p = 0xFF000000u | mix((p >> 16) & 0xFF, backRed, alpha) << 16 | mix((p >> 8) & 0xFF, backGreen, alpha) << 8 |
        mix(p & 0xFF, backBlue, alpha);
  }
}

// Scaling once to the box keeps ten boxes of large pictures small and each animation step a plain copy.
UniqueBitmap scaledBitmap(HWND box, DecodedFrame& frame, COLORREF background) {
  RECT client;
  GetClientRect(box, &client);
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0 || frame.width <= 0 || frame.height <= 0) return nullptr;
  layOver(frame.pixels, background);

  HDC screen = GetDC(box);
  UniqueBitmap bitmap(CreateCompatibleBitmap(screen, width, height));
  HDC memory = CreateCompatibleDC(screen);
  ReleaseDC(box, screen);
  if (!bitmap || !memory) {
    if (memory) DeleteDC(memory);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(memory, bitmap.get());
  // Averaging keeps a shrunk picture smooth; an enlarged one keeps its pixels sharp instead of blurring
  // its colours into one another.
  if (frame.width > width || frame.height > height) {
    SetStretchBltMode(memory, HALFTONE);
    SetBrushOrgEx(memory, 0, 0, nullptr);
  } else {
    SetStretchBltMode(memory, COLORONCOLOR);
  }
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), frame.width, -frame.height, 1, 32, BI_RGB};
  StretchDIBits(memory, 0, 0, width, height, 0, 0, frame.width, frame.height, frame.pixels.data(), &info,
                DIB_RGB_COLORS, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  return bitmap;
}

void paint(HWND box, const PictureBox& state, HDC dc) {
  RECT client;
  GetClientRect(box, &client);
  if (state.frames.empty()) {
    UniqueBrush brush(CreateSolidBrush(state.background));
    FillRect(dc, &client, brush.get());
    return;
  }
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, state.frames[state.current].bitmap.get());
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

void onPaint(HWND box, const PictureBox& state) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(box, &ps);
  paint(box, state, dc);
  EndPaint(box, &ps);
}

void onTimer(HWND box, PictureBox& state) {
  if (state.playing) {
    DecodedFrame next;
    UniqueBitmap bitmap;
    if (state.playing->advance()) {
      next = state.playing->frame();
      bitmap = scaledBitmap(box, next, state.background);
    }
    if (!bitmap) {  // out of memory: the box is left empty rather than stuck on one frame
      state.playing.reset();
      state.frames.clear();
      InvalidateRect(box, nullptr, FALSE);
      return;
    }
    state.frames.front() = {std::move(bitmap), next.delayMs};
    InvalidateRect(box, nullptr, FALSE);
    SetTimer(box, kAnimationTimer, static_cast<UINT>(next.delayMs), nullptr);
    return;
  }
  if (state.frames.size() < 2) return;
  state.current = (state.current + 1) % state.frames.size();
  InvalidateRect(box, nullptr, FALSE);
  SetTimer(box, kAnimationTimer, static_cast<UINT>(state.frames[state.current].delayMs), nullptr);
}

// Keeps every frame scaled when they fit kMaxScaledFrameBytes, else only the first and the playback.
void showAnimation(HWND box, PictureBox& state, std::shared_ptr<GifPlayback> playback) {
  RECT client;
  GetClientRect(box, &client);
  const uint64_t frameBytes = static_cast<uint64_t>(client.right) * client.bottom * 4;
  const size_t kept = playback->frameCount() * frameBytes <= kMaxScaledFrameBytes ? playback->frameCount() : 1;
  for (size_t i = 0; i < kept; ++i) {
    if (i > 0 && !playback->advance()) break;
    DecodedFrame frame = playback->frame();
    UniqueBitmap bitmap = scaledBitmap(box, frame, state.background);
    if (!bitmap) break;
    state.frames.push_back({std::move(bitmap), frame.delayMs});
  }
  if (state.frames.size() != kept) state.frames.clear();
  else if (kept == 1) state.playing = std::move(playback);
}

void onButtonUp(HWND box, WORD notification) {
  SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), notification), reinterpret_cast<LPARAM>(box));
}

LRESULT CALLBACK pictureBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    PictureBox* state = stateOf(box);
    switch (message) {
      case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        const COLORREF background = *static_cast<const COLORREF*>(cs->lpCreateParams);
        SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new PictureBox{background, {}, nullptr, 0}));
        break;
      }
      case WM_NCDESTROY:
        KillTimer(box, kAnimationTimer);
        delete state;
        SetWindowLongPtrW(box, GWLP_USERDATA, 0);
        break;
      case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT:
        if (!state) break;
        onPaint(box, *state);
        return 0;
      case WM_PRINTCLIENT:
        if (state) paint(box, *state, reinterpret_cast<HDC>(wParam));
        return 0;
      case WM_TIMER:
        if (state && wParam == kAnimationTimer) onTimer(box, *state);
        return 0;
      case WM_LBUTTONUP:
        onButtonUp(box, kPictureBoxLeftClick);
        return 0;
      case WM_RBUTTONUP:
        onButtonUp(box, kPictureBoxRightClick);
        return 0;
    }
    return DefWindowProcW(box, message, wParam, lParam);
  } catch (const std::exception& e) {
    diagnostics::report(L"picture box", e.what());
  } catch (...) {
    diagnostics::report(L"picture box", "unknown exception");
  }
  return 0;
}

}  // namespace

HWND createPictureBox(HWND parent, int id, int x, int y, int width, int height, COLORREF background) {
  const wchar_t* cls = ui::registerClass(L"TavolinPictureBox", pictureBoxProc);
  return CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, x, y, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), &background);
}

void setPictureBoxFile(HWND box, const std::wstring& path) {
  if (!stateOf(box)) return;
  setPictureBoxImage(box, path.empty() ? std::nullopt : decodeImageFile(path));
}

void setPictureBoxImage(HWND box, std::optional<DecodedImage> image) {
  PictureBox* state = stateOf(box);
  if (!state) return;
  KillTimer(box, kAnimationTimer);
  state->frames.clear();
  state->playing.reset();
  state->current = 0;
  if (image && image->playback) {
    showAnimation(box, *state, std::move(image->playback));
  } else if (image) {
    for (DecodedFrame& decoded : image->frames) {
      UniqueBitmap bitmap = scaledBitmap(box, decoded, state->background);
      if (!bitmap) {
        state->frames.clear();
        break;
      }
      state->frames.push_back({std::move(bitmap), decoded.delayMs});
      decoded.pixels = {};  // let go of each full-size frame as soon as it is scaled
    }
  }
  if (state->frames.size() > 1 || (state->playing && !state->frames.empty()))
    SetTimer(box, kAnimationTimer, static_cast<UINT>(state->frames.front().delayMs), nullptr);
  InvalidateRect(box, nullptr, FALSE);
}
