#pragma once
// Temporary picture files for the image tests, and small BMP, icon, PNG and WIC-encoded files.
#include <png.h>
#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "core/files.h"
#include "pictures/portable/image_fixtures.h"

namespace image_files {

using fixtures::Bytes;

// A fresh folder under the temporary folder, removed with its files at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    path_ = std::wstring(base) + L"tavolin-images-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(counter()++);
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~TempFolder() {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path_ + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((path_ + L"\\" + found.cFileName).c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(path_.c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Writes the bytes to a file of that name in the folder and returns its full path.
  std::wstring file(const std::wstring& name, const Bytes& bytes) const {
    const std::wstring full = path_ + L"\\" + name;
    files::replaceAtomically(full, std::string(bytes.begin(), bytes.end()));
    return full;
  }
  const std::wstring& path() const { return path_; }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::wstring path_;
};

inline void putU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 24-bit bottom-up BMP of 0xRRGGBB pixels given top row first.
inline Bytes makeBmp(int width, int height, const std::vector<uint32_t>& pixels) {
  const int stride = (width * 3 + 3) & ~3;
  Bytes out{'B', 'M'};
  putU32(out, 54 + stride * height);
  putU32(out, 0);
  putU32(out, 54);
  putU32(out, 40);
  putU32(out, static_cast<uint32_t>(width));
  putU32(out, static_cast<uint32_t>(height));
  fixtures::putU16(out, 1);
  fixtures::putU16(out, 24);
  for (int i = 0; i < 6; ++i) putU32(out, 0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[y * width + x];
      out.insert(out.end(), {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16)});
    }
    out.resize(out.size() + (stride - width * 3), 0);
  }
  return out;
}

struct IconImage {
  int size;                       // square
  std::vector<uint32_t> pixels;   // 0xAARRGGBB, top row first
};

// An icon (type 1) or cursor (type 2, with a hot spot in place of the colour fields) of 32-bit images.
inline Bytes makeIcon(const std::vector<IconImage>& images, int type = 1) {
  Bytes out;
  fixtures::putU16(out, 0);
  fixtures::putU16(out, type);
  fixtures::putU16(out, static_cast<int>(images.size()));
  std::vector<Bytes> bodies;
  for (const IconImage& image : images) {
    Bytes body;
    putU32(body, 40);
    putU32(body, static_cast<uint32_t>(image.size));
    putU32(body, static_cast<uint32_t>(image.size * 2));  // colour rows and mask rows
    fixtures::putU16(body, 1);
    fixtures::putU16(body, 32);
    for (int i = 0; i < 6; ++i) putU32(body, 0);
    for (int y = image.size - 1; y >= 0; --y)
      for (int x = 0; x < image.size; ++x) putU32(body, image.pixels[y * image.size + x]);
    const int maskStride = ((image.size + 31) / 32) * 4;
    body.resize(body.size() + static_cast<size_t>(maskStride) * image.size, 0);
    bodies.push_back(std::move(body));
  }
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    out.push_back(static_cast<uint8_t>(images[i].size));
    out.push_back(static_cast<uint8_t>(images[i].size));
    out.push_back(0);
    out.push_back(0);
    fixtures::putU16(out, type == 1 ? 1 : 3);   // planes, or the hot spot's x
    fixtures::putU16(out, type == 1 ? 32 : 5);  // bits per pixel, or the hot spot's y
    putU32(out, static_cast<uint32_t>(bodies[i].size()));
    putU32(out, offset);
    offset += static_cast<uint32_t>(bodies[i].size());
  }
  for (const Bytes& body : bodies) out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A PNG of 0xAARRGGBB pixels through libpng.
inline Bytes makePng(int width, int height, const std::vector<uint32_t>& pixels) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr);
  Bytes out(size);
  png_image_write_to_memory(&png, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// A file written by one of the Windows Imaging Component's encoders (JPEG, TIFF) from 0xRRGGBB pixels.
inline Bytes encodeWithImagingComponent(REFGUID container, int width, int height, const std::vector<uint32_t>& pixels) {
  using Microsoft::WRL::ComPtr;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  Bytes out;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) ||
      FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || FAILED(factory->CreateEncoder(container, nullptr, &encoder)) ||
      FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(&frame, nullptr)) || FAILED(frame->Initialize(nullptr)) ||
      FAILED(frame->SetSize(width, height)))
    return out;
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  frame->SetPixelFormat(&format);
  if (format != GUID_WICPixelFormat24bppBGR) return out;
  const UINT stride = (width * 3 + 3) & ~3u;
  Bytes rows(stride * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[y * width + x];
      rows[y * stride + x * 3] = static_cast<uint8_t>(p);
      rows[y * stride + x * 3 + 1] = static_cast<uint8_t>(p >> 8);
      rows[y * stride + x * 3 + 2] = static_cast<uint8_t>(p >> 16);
    }
  if (FAILED(frame->WritePixels(height, stride, static_cast<UINT>(rows.size()), rows.data())) || FAILED(frame->Commit()) ||
      FAILED(encoder->Commit()))
    return out;
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  out.resize(static_cast<size_t>(stat.cbSize.QuadPart));
  LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  ULONG read = 0;
  stream->Read(out.data(), static_cast<ULONG>(out.size()), &read);
  return out;
}

// A PNG made of a header chunk and an end chunk, with correct checksums, claiming the given size.
inline Bytes pngClaiming(uint32_t width, uint32_t height) {
  Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  auto chunk = [&](const char* type, const Bytes& data) {
    for (int i = 3; i >= 0; --i) png.push_back(static_cast<uint8_t>(data.size() >> (8 * i)));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    const uLong crc = crc32(0, body.data(), static_cast<uInt>(body.size()));
    for (int i = 3; i >= 0; --i) png.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  };
  Bytes header;
  for (uint32_t v : {width, height})
    for (int i = 3; i >= 0; --i) header.push_back(static_cast<uint8_t>(v >> (8 * i)));
  header.insert(header.end(), {8, 6, 0, 0, 0});
  chunk("IHDR", header);
  chunk("IEND", {});
  return png;
}

}  // namespace image_files
