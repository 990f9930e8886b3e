// The framework's text: UTF-16 code units with a terminator, growing in steps
// of 10 units. 8-bit text maps byte for byte to the units 0x00-0xFF and back
// by dropping the high byte; no code page is involved.
#pragma once

#include <cstdint>

#include "framework/core/FCBase.h"

class FCString : public __FCBase {
 public:
  // An empty text with a 10-unit buffer.
  FCString();
  ~FCString() override;

  // not copyable, not moveable (copy a text with SetString)
  FCString(const FCString&) = delete;
  FCString& operator=(const FCString&) = delete;
  FCString(FCString&&) = delete;
  FCString& operator=(FCString&&) = delete;

  const char* ClassName() const override;

  uint32_t GetLength() const { return length; }
  // Units allocated in the buffer; 0 without a buffer.
  uint32_t GetCapacity() const { return capacity; }
  // The NUL-terminated text; null after SetCString(nullptr). Valid until the
  // next change of the text.
  const char16_t* GetUTF16() const { return buffer; }

  // Room for n units and the terminator; keeps the text.
  void ExpandBuffer(uint32_t n);

  // A null text releases the buffer: length 0, capacity 0, no buffer.
  void SetCString(const char* text);
  // A null text gives the empty text.
  void SetUTF16(const char16_t* text);
  // The same for a text in someone else's buffer of `limit` units (bytes),
  // which need not hold a terminator: read up to the first 0 or the limit,
  // whichever comes first. A null text gives the empty text. A UTF-16 text
  // cut at the limit is cut between code points.
  void SetCString(const char* text, uint32_t limit);
  void SetUTF16(const char16_t* text, uint32_t limit);

  // How many of the first `count` units of `units` to keep so that a text cut
  // there does not end in the first half of a surrogate pair: `count`, or one
  // less.
  static uint32_t CutBetweenCodePoints(const char16_t* units, uint32_t count);
  void SetString(const FCString& other);
  // Decimal text as "%d" writes it.
  void SetInteger(int32_t value);

  void AppendString(const FCString& other);
  // A null text appends nothing.
  void AppendCString(const char* text);
  void AppendCharacter(char16_t unit);
  void AppendInteger(int32_t value);

  // An 8-bit copy of the text (low byte of each unit), owned by the string. It
  // keeps the text it was made from until the next GetCString or destruction.
  const char* GetCString() const;

 private:
  // Grows the buffer to hold n units and the terminator, keeping the first
  // `length` units. Returns the replaced buffer, which the caller releases once
  // it has copied its source (the source may lie in that very buffer); null
  // when nothing was replaced.
  char16_t* Grow(uint64_t n);

  uint32_t length = 0;
  uint32_t capacity = 0;
  char16_t* buffer = nullptr;
  mutable char* narrowCache = nullptr;
};
