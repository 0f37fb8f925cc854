/*
 * Reads the whole file, tells its kind from its leading bytes and hands it to one decoder: libpng
 * for PNG, the GIF and PCX decoders, or the Windows Imaging Component for BMP, JPEG, icons and
 * cursors. Each path gives 32-bit BGRA pixels, and a GIF may also carry its playback. Picture size
 * is checked against kMaxPicturePixels before any pixel buffer is allocated, and running out of
 * memory anywhere gives nothing rather than an exception.
 */
#include "pictures/image_decode.h"

#include <windows.h>
#include <png.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <memory>
#include <new>
#include <span>

#include "core/files.h"
#include "pictures/portable/gif_decoder.h"
#include "pictures/portable/image_signature.h"
#include "pictures/portable/pcx_decoder.h"

using Microsoft::WRL::ComPtr;

namespace {

using Bytes = std::span<const uint8_t>;

std::optional<DecodedImage> oneFrame(int width, int height, std::vector<uint32_t> pixels) {
  DecodedImage image;
  image.frames.push_back(DecodedFrame{width, height, std::move(pixels), 0});
  return image;
}

std::optional<DecodedImage> decodePng(Bytes bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  // libpng's reading state is freed on every way out, a thrown bad_alloc included; freeing it again after
  // libpng did is harmless.
  const std::unique_ptr<png_image, decltype(&png_image_free)> freeOnExit(&png, png_image_free);
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
  // The product is taken in 64 bits so that, say, 70000 × 70000 cannot wrap in 32 bits and slip
  // under the limit; the check comes before the pixel vector is allocated.
  if (static_cast<uint64_t>(png.width) * png.height > kMaxPicturePixels) return std::nullopt;
  png.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB
  std::vector<uint32_t> pixels(static_cast<size_t>(png.width) * png.height);
  // Row stride 0 lets libpng work the stride out from the width and the format, which matches the
  // vector's four bytes per pixel.
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) return std::nullopt;
  return oneFrame(static_cast<int>(png.width), static_cast<int>(png.height), std::move(pixels));
}

// COM for this thread while a decode runs, unless the thread already has it.
class ComScope {
 public:
  // CoInitializeEx gives S_FALSE when the thread already has COM in this mode, and SUCCEEDED
  // counts that, so the uninitialise still balances it; a thread in another apartment mode gets a
  // failure and is left alone.
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

std::optional<DecodedImage> decodeWithImagingComponent(Bytes bytes) {
  ComScope com;
  ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))))
    return std::nullopt;
  ComPtr<IWICStream> stream;
  if (FAILED(factory->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))))
    return std::nullopt;
  ComPtr<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)))
    return std::nullopt;

  UINT frameCount = 0;
  if (FAILED(decoder->GetFrameCount(&frameCount))) return std::nullopt;
  ComPtr<IWICBitmapFrameDecode> largest;
  uint64_t largestPixels = 0;
  // Frames that fail to load or report no size are skipped; of the rest the one with most pixels
  // wins and a tie keeps the earlier, so an icon holding 16×16, 32×32 and 256×256 gives the
  // 256×256 one (65536 pixels).
  for (UINT i = 0; i < frameCount; ++i) {
    ComPtr<IWICBitmapFrameDecode> frame;
    UINT width = 0, height = 0;
    if (FAILED(decoder->GetFrame(i, &frame)) || FAILED(frame->GetSize(&width, &height))) continue;
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    if (pixels > largestPixels) {
      largest = frame;
      largestPixels = pixels;
    }
  }
  // Also rejects files whose frames all failed or have zero pixels.
  if (!largest || largestPixels > kMaxPicturePixels) return std::nullopt;

  ComPtr<IWICBitmapSource> converted;
  if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, largest.Get(), &converted))) return std::nullopt;
  UINT width = 0, height = 0;
  // The buffer below is sized from largestPixels, so a converter reporting another size must not
  // be copied into it.
  if (FAILED(converted->GetSize(&width, &height)) || static_cast<uint64_t>(width) * height != largestPixels)
    return std::nullopt;
  std::vector<uint32_t> pixels(static_cast<size_t>(largestPixels));
  // Stride is width × 4 bytes and the buffer size is pixels × 4, both in bytes.
  if (FAILED(converted->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size() * 4),
                                   reinterpret_cast<BYTE*>(pixels.data()))))
    return std::nullopt;
  return oneFrame(static_cast<int>(width), static_cast<int>(height), std::move(pixels));
}

// An animation is played as it is composed: its frames at full size would take hundreds of megabytes for a
// few seconds of a screen-sized one.
std::optional<DecodedImage> decodeGifForShowing(Bytes bytes) {
  std::shared_ptr<GifPlayback> playback = GifPlayback::open({bytes.begin(), bytes.end()});
  if (!playback) return std::nullopt;
  DecodedImage image;
  image.frames.push_back(playback->frame());
  // A single-frame GIF keeps no playback and is shown as a still picture.
  if (playback->frameCount() > 1) image.playback = std::move(playback);
  return image;
}

}  // namespace

std::optional<DecodedImage> decodeImageFile(const std::wstring& path) {
  try {
    const std::optional<std::string> file = files::readAll(path);
    if (!file) return std::nullopt;
    // The view points into `file`, which outlives every decode below.
    const Bytes bytes(reinterpret_cast<const uint8_t*>(file->data()), file->size());
    const std::string_view kind = imageKindOf(bytes);
    if (kind == "PNG") return decodePng(bytes);
    if (kind == "GIF") return decodeGifForShowing(bytes);
    if (kind == "PCX") return decodePcx(bytes);
    if (kind == "BMP" || kind == "JPEG" || kind == "ICO") return decodeWithImagingComponent(bytes);
    if (kind == "CUR") {
      // A cursor is an icon whose directory also names hot spots; the icon decoder reads it as one.
      std::string asIcon = *file;
      // Byte 2 is the low byte of the directory's type field, 2 for a cursor and 1 for an icon;
      // the copy is changed so the file on disk stays as it is.
      asIcon[2] = 1;
      return decodeWithImagingComponent({reinterpret_cast<const uint8_t*>(asIcon.data()), asIcon.size()});
    }
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}
