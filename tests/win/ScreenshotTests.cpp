// Pictures saved as PNG: a file any viewer reads, checked here by decoding it
// independently (chunk CRCs, the zlib stream of stored blocks, the pixels).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "simhost/app/Screenshot.h"

namespace {

// Saves a picture, reads the file back as raw bytes and takes those bytes apart with a small PNG
// decoder written for the test, so that an error in SavePng cannot hide behind a matching one in
// the reader. Decode walks the chunks and checks each CRC, joins the IDAT data, unpacks its stored
// blocks into rows and checks their Adler-32 sum. It records what it finds instead of failing, and
// the test then judges the result. The decoder handles no compressed blocks.
uint32_t BigEndian(const std::vector<uint8_t>& bytes, size_t at) {
  return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
         (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
}

// Bit by bit, as the PNG standard defines it.
uint32_t SlowCrc(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in only for a set bit.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  // An int, so that EOF stays distinct from a byte of 0xFF.
  int c;
  while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(file);
  return bytes;
}

struct Decoded {
  uint32_t width = 0, height = 0;
  uint8_t depth = 0, colourType = 0;
  std::vector<uint8_t> rows;  // filter byte + RGB per row
  std::vector<std::string> chunks;
  bool crcsHold = true;
  bool adlerHolds = false;
};

Decoded Decode(const std::vector<uint8_t>& png) {
  Decoded out;
  std::vector<uint8_t> zlib;
  // Starts after the 8-byte signature. 12 is the length, type and CRC fields of 4 bytes each, the
  // whole of a chunk without data such as IEND.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = BigEndian(png, at);
    const std::string type(png.begin() + at + 4, png.begin() + at + 8);
    out.chunks.push_back(type);
    // The CRC covers the type and the data but not the length field, hence the start at + 4 and
    // the 4 extra bytes.
    if (SlowCrc(&png[at + 4], length + 4) != BigEndian(png, at + 8 + length)) out.crcsHold = false;
    if (type == "IHDR") {
      out.width = BigEndian(png, at + 8);
      out.height = BigEndian(png, at + 12);
      out.depth = png[at + 16];
      out.colourType = png[at + 17];
    } else if (type == "IDAT") {
      zlib.insert(zlib.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
    }
    at += 12 + length;
  }
  // Stored deflate blocks after the two-byte zlib header.
  size_t at = 2;
  for (bool last = false; !last && at + 5 <= zlib.size();) {
    last = (zlib[at] & 1) != 0;
    const size_t size = zlib[at + 1] | (zlib[at + 2] << 8);
    const size_t check = zlib[at + 3] | (zlib[at + 4] << 8);
    // Bits 1 and 2 are the block type, 0 for stored, and the second length is the complement of
    // the first: 0xFFFF is followed by 0x0000. Otherwise adlerHolds stays false.
    if ((size ^ 0xFFFF) != check || (zlib[at] & 6) != 0) return out;
    out.rows.insert(out.rows.end(), zlib.begin() + at + 5, zlib.begin() + at + 5 + size);
    at += 5 + size;
  }
  uint32_t a = 1, b = 0;
  for (uint8_t byte : out.rows) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  out.adlerHolds = at + 4 == zlib.size() && BigEndian(zlib, at) == ((b << 16) | a);
  return out;
}

TEST(PngFile, HoldsThePixelsRowByRowInValidChunks) {
  // More than one 64 KB stored block.
  simhost::Picture picture;
  // Each row takes 1 + 600 bytes, so 130 rows make 78130, more than the 65535 that one block's
  // 16-bit length can state.
  picture.width = 200;
  picture.height = 130;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.rgb.insert(picture.rgb.end(), {uint8_t(x), uint8_t(y), uint8_t(x ^ y)});
  char folder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  const std::string path = std::string(folder) + "ostrel-png-test.png";
  ASSERT_TRUE(simhost::SavePng(picture, path));

  const std::vector<uint8_t> png = ReadFile(path);
  // Removed before the first check on the bytes, so a failing one leaves no file behind.
  std::remove(path.c_str());
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
            (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
  const Decoded decoded = Decode(png);
  EXPECT_EQ(decoded.chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_TRUE(decoded.crcsHold);
  EXPECT_TRUE(decoded.adlerHolds);
  EXPECT_EQ(decoded.width, 200u);
  EXPECT_EQ(decoded.height, 130u);
  EXPECT_EQ(decoded.depth, 8);
  EXPECT_EQ(decoded.colourType, 2);  // RGB
  ASSERT_EQ(decoded.rows.size(), size_t(130) * (1 + 200 * 3));
  // Rows 0, 43, 86 and 129, the last one included. In row 43 the pixel at x = 17 is 17, 43, 58.
  for (int y = 0; y < 130; y += 43) {
    const uint8_t* row = &decoded.rows[size_t(y) * (1 + 600)];
    EXPECT_EQ(row[0], 0) << "filter of row " << y;
    EXPECT_EQ(row[1 + 3 * 17 + 0], 17);
    EXPECT_EQ(row[1 + 3 * 17 + 1], y);
    EXPECT_EQ(row[1 + 3 * 17 + 2], 17 ^ y);
  }
}

TEST(PngFile, AnEmptyPictureIsNotSaved) {
  EXPECT_FALSE(simhost::SavePng(simhost::Picture(), "never-written.png"));
}

}  // namespace
