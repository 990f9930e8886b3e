// Pictures of windows as they paint themselves, saved as PNG files.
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

// The window with its frame as it paints itself, read from its own device
// context rather than from the screen (under Wine the screen misses parts of
// a dialog). Empty when it cannot be read.
Picture CaptureWindow(HWND window);

// The window as it shows now, without painting it first: what is left of
// its last painting, faults included.
Picture CaptureWindowAsShown(HWND window);

// An uncompressed PNG (stored deflate blocks): no library needed, and any
// viewer or `convert` reads it. False when the file cannot be written.
bool SavePng(const Picture& picture, const std::string& path);

}  // namespace simhost
