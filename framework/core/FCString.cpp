/*
 * Stores text as 16-bit units in a buffer that grows on demand, and hands out 8-bit copies through
 * a separate cache. Setters and appends make room through Grow, then write the units, the
 * terminating 0 and the new length. While there is a buffer, capacity is greater than length.
 * SetCString(nullptr) gives the buffer up; a later set or append of a text allocates one again.
 */
#include "framework/core/FCString.h"

#include <cstdio>
#include <new>

namespace {

// Buffers are sized in bytes by a 32-bit unsigned value.
constexpr uint64_t kMaxBufferBytes = 0xFFFFFFFFu;

uint32_t NarrowLength(const char* text) {
  uint32_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

template <typename Unit>
uint32_t LengthWithin(const Unit* text, uint32_t limit) {
  uint32_t n = 0;
  while (n < limit && text[n] != 0) ++n;
  return n;
}

// The first half of a surrogate pair: U+D800 to U+DBFF.
bool IsLeadSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

FCString::FCString() { SetCString(""); }

FCString::~FCString() {
  delete[] buffer;
  delete[] narrowCache;
}

const char* FCString::ClassName() const { return "FCString"; }

// Reallocates unless there are more than n + 1 units: with 10, n = 8 keeps the buffer, n = 9
// replaces it by another of 10, and n = 10 gives 20.
char16_t* FCString::Grow(uint64_t n) {
  if (capacity > n + 1) return nullptr;
  const uint64_t newCapacity = 10 * ((n + 10) / 10);
  if (newCapacity * sizeof(char16_t) > kMaxBufferBytes) throw std::bad_alloc();
  // The () zeroes the new units, so the kept text stays terminated when the caller writes nothing
  // more, as in ExpandBuffer.
  char16_t* grown = new char16_t[static_cast<size_t>(newCapacity)]();
  char16_t* old = buffer;
  for (uint32_t i = 0; i < length; ++i) grown[i] = old[i];
  buffer = grown;
  capacity = static_cast<uint32_t>(newCapacity);
  return old;
}

void FCString::ExpandBuffer(uint32_t n) { delete[] Grow(n); }

void FCString::SetCString(const char* text) {
  if (text == nullptr) {
    delete[] buffer;
    buffer = nullptr;
    length = 0;
    capacity = 0;
    return;
  }
  SetCString(text, UINT32_MAX);
}

void FCString::SetUTF16(const char16_t* text) { SetUTF16(text, UINT32_MAX); }

void FCString::SetCString(const char* text, uint32_t limit) {
  if (text == nullptr) {
    SetCString("");
    return;
  }
  const uint32_t n = LengthWithin(text, limit);
  ExpandBuffer(n);
  // Through unsigned char, byte 0xE9 becomes unit 0x00E9; a signed char would be sign-extended to
  // 0xFFE9.
  for (uint32_t i = 0; i < n; ++i) buffer[i] = static_cast<unsigned char>(text[i]);
  buffer[n] = 0;
  length = n;
}

void FCString::SetUTF16(const char16_t* text, uint32_t limit) {
  if (text == nullptr) {
    SetCString("");
    return;
  }
  uint32_t n = LengthWithin(text, limit);
  // A count equal to the limit means the limit may have split a pair: with limit 3, the units
  // 0x41, 0x42, 0xD83D keep 2.
  if (n == limit) n = CutBetweenCodePoints(text, n);
  char16_t* replaced = Grow(n);
  for (uint32_t i = 0; i < n; ++i) buffer[i] = text[i];
  buffer[n] = 0;
  length = n;
  delete[] replaced;
}

uint32_t FCString::CutBetweenCodePoints(const char16_t* units, uint32_t count) {
  return count > 0 && IsLeadSurrogate(units[count - 1]) ? count - 1 : count;
}

void FCString::SetString(const FCString& other) {
  if (&other == this) return;  // copying a text onto itself keeps it
  SetCString("");
  if (other.length == 0) return;
  delete[] Grow(static_cast<uint64_t>(other.length) + 1);
  for (uint32_t i = 0; i < other.length; ++i) buffer[i] = other.buffer[i];
  buffer[other.length] = 0;
  length = other.length;
}

void FCString::SetInteger(int32_t value) {
  SetCString("");
  char digits[100];
  std::snprintf(digits, sizeof(digits), "%d", static_cast<int>(value));
  for (const char* c = digits; *c != '\0'; ++c) AppendCharacter(static_cast<unsigned char>(*c));
}

void FCString::AppendString(const FCString& other) {
  // Held apart because length rises in the loop: when a string is appended to itself, other.length
  // is that same field and the loop would never catch up with it.
  const uint32_t m = other.length;
  char16_t* replaced = Grow(static_cast<uint64_t>(length) + m);
  // Read the source only now: appending a string to itself reads the new buffer.
  const char16_t* source = other.buffer;
  for (uint32_t i = 0; i < m; ++i) buffer[length++] = source[i];
  buffer[length] = 0;
  delete[] replaced;
}

void FCString::AppendCString(const char* text) {
  if (text == nullptr) return;
  const uint32_t m = NarrowLength(text);
  delete[] Grow(static_cast<uint64_t>(length) + m);
  for (uint32_t i = 0; i < m; ++i) buffer[length++] = static_cast<unsigned char>(text[i]);
  buffer[length] = 0;
}

void FCString::AppendCharacter(char16_t unit) {
  delete[] Grow(static_cast<uint64_t>(length) + 1);
  buffer[length++] = unit;
  buffer[length] = 0;
}

void FCString::AppendInteger(int32_t value) {
  FCString digits;
  digits.SetInteger(value);
  AppendString(digits);
}

const char* FCString::GetCString() const {
  // The new copy is made before the old one is freed, so a failed allocation leaves the earlier
  // pointer valid. Unit 0x0141 comes out as byte 0x41.
  char* copy = new char[static_cast<size_t>(length) + 1];
  for (uint32_t i = 0; i < length; ++i) copy[i] = static_cast<char>(buffer[i] & 0xFF);
  copy[length] = '\0';
  delete[] narrowCache;
  narrowCache = copy;
  return narrowCache;
}
