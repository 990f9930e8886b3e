// Pictures of windows as they show on the display, saved as PNG files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace simhost {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel
};

// What the display shows in this rectangle (screen coordinates), windows
// on top included. Empty when the display cannot be read.
Picture CaptureScreen(const RECT& area);
// The window with its frame, after letting it paint.
Picture CaptureWindow(HWND window);

// An uncompressed PNG (stored deflate blocks): no library needed, and any
// viewer or `convert` reads it. False when the file cannot be written.
bool SavePng(const Picture& picture, const std::string& path);

}  // namespace simhost
