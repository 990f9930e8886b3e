/*
 * Copies a window's pixels into memory through GDI and writes them out as a PNG assembled by hand.
 * Capture blits into a 32-bit bitmap and repacks it as tight RGB rows, the layout that saving
 * relies on. Saving builds the whole file in memory, chunk by chunk, and writes it in one go. A
 * failed capture shows as a picture of zero size, which saving refuses.
 */
#include "simhost/app/Screenshot.h"

#include <cstdio>

namespace simhost {

namespace {

// The table holds the remainder of each byte value and is filled on the first call. Inverting on
// entry and exit lets an earlier result be passed back as crc to continue over more data.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    ready = true;
  }
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The length field counts the data alone, while the checksum covers type and data, so start is
// taken after the length is written. Of type's five bytes the terminator is left out.
void Chunk(std::vector<uint8_t>& out, const char type[5], const std::vector<uint8_t>& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, Crc32(&out[start], out.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out = {0x78, 0x01};
  size_t offset = 0;
  // The test comes last so that empty input still yields one final block, which a deflate stream
  // must have.
  do {
    // A stored block has a 16-bit length: 70000 bytes go out as blocks of 65535 and 4465, and only
    // the second is marked last.
    const size_t size = data.size() - offset < 65535 ? data.size() - offset : 65535;
    const bool last = offset + size == data.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<uint8_t>(size & 0xFF));
    out.push_back(static_cast<uint8_t>(size >> 8));
    // The format repeats the length as its ones' complement, low byte first like the length
    // itself.
    out.push_back(static_cast<uint8_t>(~size & 0xFF));
    out.push_back(static_cast<uint8_t>((~size >> 8) & 0xFF));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
               data.begin() + static_cast<std::ptrdiff_t>(offset + size));
    offset += size;
  } while (offset < data.size());
  // Taken over the uncompressed data. Reducing at each byte keeps both sums below 65521, so they
  // fit the two 16-bit halves.
  uint32_t a = 1, b = 0;  // Adler-32
  for (uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBigEndian(out, (b << 16) | a);
  return out;
}

}  // namespace

Picture CaptureWindow(HWND window) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return CaptureWindowAsShown(window);
}

Picture CaptureWindowAsShown(HWND window) {
  Picture picture;
  RECT area = {};
  if (!GetWindowRect(window, &area)) return picture;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return picture;

  HDC source = GetWindowDC(window);
  if (source == nullptr) return picture;
  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (memory != nullptr && bitmap != nullptr) {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    if (BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY)) {
      // GDI may batch drawing calls; the blit must be finished before the bitmap's memory is read
      // directly.
      GdiFlush();
      picture.width = width;
      picture.height = height;
      picture.rgb.resize(static_cast<size_t>(width) * height * 3);
      const uint8_t* bgrx = static_cast<const uint8_t*>(bits);
      // Rows of 32-bit pixels need no padding, so one index runs through the whole bitmap. Blue
      // comes first in memory and is swapped with red.
      for (size_t pixel = 0; pixel < static_cast<size_t>(width) * height; ++pixel) {
        picture.rgb[pixel * 3 + 0] = bgrx[pixel * 4 + 2];
        picture.rgb[pixel * 3 + 1] = bgrx[pixel * 4 + 1];
        picture.rgb[pixel * 3 + 2] = bgrx[pixel * 4 + 0];
      }
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the previous one
    // goes back first.
    SelectObject(memory, previous);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (memory != nullptr) DeleteDC(memory);
  ReleaseDC(window, source);
  return picture;
}

bool SavePng(const Picture& picture, const std::string& path) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(picture.width));
  PutBigEndian(header, static_cast<uint32_t>(picture.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
  Chunk(png, "IHDR", header);

  const size_t row = static_cast<size_t>(picture.width) * 3;
  std::vector<uint8_t> rows;
  // Each row takes one extra byte for its filter type: a picture 2 pixels wide needs 7 bytes a
  // row.
  rows.reserve((row + 1) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    rows.push_back(0);  // no filter
    rows.insert(rows.end(), picture.rgb.begin() + static_cast<std::ptrdiff_t>(y * row),
                picture.rgb.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
  }
  Chunk(png, "IDAT", StoredZlib(rows));
  Chunk(png, "IEND", {});

  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // Closing comes first in the test so that it happens even after a short write; it can also
  // report a failed flush.
  return std::fclose(file) == 0 && written;
}

}  // namespace simhost
