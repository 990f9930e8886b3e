#include "host/HostTrace.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace hosttrace {

namespace {

// One argument slot of a host function, as the bridge passes it: the
// bridge's own slot type, so that each stand-in has exactly the type it is
// called as.
typedef HostSlot Slot;

// What a host function answers: a number, or a pointer (to a text of the
// host's, for the part names).
enum Result : uint8_t { kNumber, kPointer, kText8, kText16 };

constexpr int8_t kNone = -1;
// The most record data or text a line shows, in bytes.
constexpr size_t kDataShown = 32;

// What a host function's slots are, for the lines: which slot holds a
// record tag, which point at a record address, at record bytes (and where
// their count is), at a text handed over or at a buffer the host writes a
// text into. kNone: no such slot.
struct Shape {
  const char* name;
  uint8_t arity;
  Result result;
  int8_t tag;
  int8_t address;    // two 16-bit words: number, inci
  int8_t bytes;      // record bytes handed over ...
  int8_t byteCount;  // ... this slot's value many
  // Record bytes the host fills; the slot after it points at their count
  // (in: the buffer's capacity, out: the bytes loaded).
  int8_t bytesLoaded;
  int8_t text8;  // texts handed over
  int8_t text16;
  int8_t text8Out;  // buffers the host writes a text into
  int8_t text16Out;
};

// Every host function the bridge calls, with the shape of its stand-in;
// each stand-in has the slots and the result of the bridge's call of it.
constexpr Shape kShapes[] = {
    {"FX_LoadEData", 5, kNumber, 0, 1, kNone, kNone, 2, kNone, kNone, kNone, kNone},
    {"FX_SaveEData", 5, kNumber, 0, 1, 2, 3, kNone, kNone, kNone, kNone, kNone},
    {"FX_CreateEData", 5, kNumber, 0, 1, 2, 3, kNone, kNone, kNone, kNone, kNone},
    {"FX_DeleteEData", 3, kNumber, 0, 1, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {"FX_NextEData", 5, kNumber, 0, 1, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {"FX_Dialog", 6, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {"FX_EndDialog", 2, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {"FX_EnableDlgItem", 4, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {"FX_GetDlgItemVal", 4, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {"FX_SetDlgItemVal", 5, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {"FX_GetDlgString", 5, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, 2, kNone},
    {"FX_GetDlgString_UTF16", 5, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
     2},
    {"FX_SetDlgString", 4, kNumber, kNone, kNone, kNone, kNone, kNone, 2, kNone, kNone, kNone},
    {"FX_SetDlgString_UTF16", 4, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, 2, kNone,
     kNone},
    {"FX_GetCurrentWindow", 1, kPointer, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
     kNone},
    {"FX_StartFinaleEdit", 2, kNumber, kNone, kNone, kNone, kNone, kNone, 0, kNone, kNone, kNone},
    {"FX_StartFinaleEdit_UTF16", 2, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, 0, kNone,
     kNone},
    {"FX_EndFinaleEdit", 1, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {"FX_CancelFinaleEdit", 1, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
     kNone},
    {"FX_GetCurrentEnigmaDocument", 1, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
     kNone, kNone},
    {"FX_GetCurrentPartID", 1, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
     kNone},
    {"FX_SetCurrentPartID", 2, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
     kNone},
    {"FX_SetCurrentPartInView", 2, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
     kNone},
    {"FX_GetNextPartID", 2, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {"FX_GetPartName", 2, kText8, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {"FX_GetPartName_UTF16", 2, kText16, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
     kNone},
    {"FX_UpdateLayout", 3, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {"FX_GetCurERegions", 4, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
     kNone},
    {"FX_RedrawMusic", 2, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {"FX_GetMaxLayers", 1, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {"FX_GetShowLayer", 2, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {"FX_InstToSlot", 3, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {"FX_LoadTGF", 6, kPointer, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {"FX_FreeTGF", 2, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
    {"FX_SlotToInst", 3, kNumber, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
};
constexpr size_t kFunctionCount = sizeof(kShapes) / sizeof(kShapes[0]);

Writer* writer = nullptr;
uint32_t callNumber = 0;
int32_t quietDepth = 0;
uint32_t quietCalls = 0;
// The host's function behind each stand-in, as the bridge found it.
FARPROC hostAddresses[kFunctionCount] = {};

// One line, built in place: no allocation, nothing that throws. What does
// not fit is cut.
class Line {
 public:
  void Add(const char* text) {
    while (*text != '\0') AddChar(*text++);
  }
  void AddChar(char c) {
    if (length < sizeof(data)) data[length++] = c;
  }
  void AddHex(uint32_t value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
      AddChar(kDigits[(value >> shift) & 15]);
  }
  void AddTwoDigits(uint32_t value) {
    AddChar(static_cast<char>('0' + value / 10 % 10));
    AddChar(static_cast<char>('0' + value % 10));
  }
  void AddSlot(uint64_t value) {
    Add("0x");
    if (value > 0xFFFFFFFFu) AddHex(static_cast<uint32_t>(value >> 32), 8);
    AddHex(static_cast<uint32_t>(value), 8);
  }
  void AddDecimal(int64_t value) {
    char digits[24];
    int count = 0;
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
      digits[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) AddChar('-');
    while (count > 0) AddChar(digits[--count]);
  }
  // A tag with its four letters from the most significant byte down, where
  // they are letters.
  void AddTag(uint32_t tag) {
    AddSlot(tag);
    Add(" '");
    for (int shift = 24; shift >= 0; shift -= 8) {
      const char letter = static_cast<char>((tag >> shift) & 0xFF);
      AddChar(letter >= 0x20 && letter < 0x7F ? letter : '.');
    }
    AddChar('\'');
  }
  void AddBytes(const uint8_t* bytes, size_t count) {
    for (size_t index = 0; index < count; ++index) {
      AddChar(' ');
      AddHex(bytes[index], 2);
    }
  }
  // An 8-bit text of at most kDataShown bytes, up to its end.
  void AddText8(const char* text) {
    AddChar('"');
    size_t index = 0;
    for (; index < kDataShown && text[index] != '\0'; ++index) {
      const unsigned char c = static_cast<unsigned char>(text[index]);
      if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
        AddChar(static_cast<char>(c));
      } else {
        Add("\\x");
        AddHex(c, 2);
      }
    }
    AddChar('"');
    if (index == kDataShown && text[index] != '\0') Add("...");
  }
  // A UTF-16 text of at most kDataShown bytes, up to its end.
  void AddText16(const char16_t* text) {
    AddChar('"');
    size_t index = 0;
    for (; index < kDataShown / 2 && text[index] != u'\0'; ++index) {
      const char16_t unit = text[index];
      if (unit >= 0x20 && unit < 0x7F && unit != u'"' && unit != u'\\') {
        AddChar(static_cast<char>(unit));
      } else {
        Add("\\u");
        AddHex(unit, 4);
      }
    }
    AddChar('"');
    if (index == kDataShown / 2 && text[index] != u'\0') Add("...");
  }
  // Record address words at `pointer`.
  void AddAddress(const void* pointer) {
    uint16_t words[2] = {0, 0};
    std::memcpy(words, pointer, sizeof(words));
    AddChar('[');
    AddDecimal(words[0]);
    AddChar(' ');
    AddDecimal(static_cast<int16_t>(words[1]));
    AddChar(']');
  }

  // Hands the line to the writer; a writer that takes no more ends the trace.
  void Write() {
    if (writer != nullptr && !writer->WriteLine(data, length)) Stop();
  }

 private:
  char data[400];
  size_t length = 0;
};

const void* PointerIn(Slot slot) {
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(slot));
}

// Lines are written while the trace runs and no quiet scope is open; the
// calls a quiet scope left out are counted first.
bool Writing() {
  if (writer == nullptr || quietDepth > 0) return false;
  if (quietCalls != 0) {
    Line skipped;
    skipped.Add("(");
    skipped.AddDecimal(quietCalls);
    skipped.Add(quietCalls == 1 ? " call" : " calls");
    skipped.Add(" of polls that found nothing changed, not written)");
    quietCalls = 0;
    skipped.Write();
  }
  return writer != nullptr;
}

// What a call handed over that the host may change: the capacity of a
// buffer it fills.
struct Handed {
  int32_t capacity = 0;
};

Handed WriteCall(const Shape& shape, uint32_t number, const Slot* slots) {
  Handed handed;
  if (shape.bytesLoaded != kNone && slots[shape.bytesLoaded + 1] != 0)
    std::memcpy(&handed.capacity, PointerIn(slots[shape.bytesLoaded + 1]), sizeof(handed.capacity));
  if (!Writing()) {
    if (quietDepth > 0) ++quietCalls;
    return handed;
  }
  Line line;
  line.AddDecimal(number);
  line.AddChar(' ');
  line.Add(shape.name);
  line.AddChar('(');
  for (uint8_t index = 0; index < shape.arity; ++index) {
    if (index != 0) line.Add(", ");
    if (index == shape.tag)
      line.AddTag(static_cast<uint32_t>(slots[index]));
    else
      line.AddSlot(slots[index]);
  }
  line.AddChar(')');
  if (shape.address != kNone && slots[shape.address] != 0) {
    line.Add(" address ");
    line.AddAddress(PointerIn(slots[shape.address]));
  }
  if (shape.bytesLoaded != kNone) {
    line.Add(" capacity ");
    line.AddDecimal(handed.capacity);
  }
  if (shape.bytes != kNone && slots[shape.bytes] != 0) {
    const int32_t count = static_cast<int32_t>(slots[shape.byteCount]);
    line.Add(" data");
    line.AddBytes(static_cast<const uint8_t*>(PointerIn(slots[shape.bytes])),
                  std::min<size_t>(kDataShown, count > 0 ? static_cast<size_t>(count) : 0));
  }
  if (shape.text8 != kNone && slots[shape.text8] != 0) {
    line.Add(" text ");
    line.AddText8(static_cast<const char*>(PointerIn(slots[shape.text8])));
  }
  if (shape.text16 != kNone && slots[shape.text16] != 0) {
    line.Add(" text ");
    line.AddText16(static_cast<const char16_t*>(PointerIn(slots[shape.text16])));
  }
  line.Write();
  return handed;
}

void WriteReturn(const Shape& shape, uint32_t number, const Slot* slots, uintptr_t result,
                 const Handed& handed) {
  if (!Writing()) return;
  Line line;
  line.AddDecimal(number);
  line.Add(" = ");
  if (shape.result == kNumber)
    line.AddDecimal(static_cast<int32_t>(static_cast<uint32_t>(result)));
  else
    line.AddSlot(result);
  if (shape.result == kText8 && result != 0) {
    line.AddChar(' ');
    line.AddText8(reinterpret_cast<const char*>(result));
  }
  if (shape.result == kText16 && result != 0) {
    line.AddChar(' ');
    line.AddText16(reinterpret_cast<const char16_t*>(result));
  }
  if (shape.address != kNone && slots[shape.address] != 0) {
    line.Add(" address ");
    line.AddAddress(PointerIn(slots[shape.address]));
  }
  if (shape.bytesLoaded != kNone && slots[shape.bytesLoaded + 1] != 0) {
    int32_t loaded = 0;
    std::memcpy(&loaded, PointerIn(slots[shape.bytesLoaded + 1]), sizeof(loaded));
    line.Add(" size ");
    line.AddDecimal(loaded);
    // Never more than the buffer holds, whatever size the host names.
    const int32_t shown = std::min(loaded, handed.capacity);
    if (slots[shape.bytesLoaded] != 0 && shown > 0) {
      line.Add(" data");
      line.AddBytes(static_cast<const uint8_t*>(PointerIn(slots[shape.bytesLoaded])),
                    std::min<size_t>(kDataShown, static_cast<size_t>(shown)));
    }
  }
  if (shape.text8Out != kNone && slots[shape.text8Out] != 0) {
    line.Add(" text ");
    line.AddText8(static_cast<const char*>(PointerIn(slots[shape.text8Out])));
  }
  if (shape.text16Out != kNone && slots[shape.text16Out] != 0) {
    line.Add(" text ");
    line.AddText16(static_cast<const char16_t*>(PointerIn(slots[shape.text16Out])));
  }
  line.Write();
}

// Calls the host's function with the slots, as the bridge would have.
uintptr_t CallHost(const Shape& shape, FARPROC address, const Slot* s) {
  void (*function)() = reinterpret_cast<void (*)()>(address);
  if (shape.result == kNumber) {
    switch (shape.arity) {
      case 1:
        return static_cast<uint32_t>(reinterpret_cast<int32_t(FX_STDCALL*)(Slot)>(function)(s[0]));
      case 2:
        return static_cast<uint32_t>(
            reinterpret_cast<int32_t(FX_STDCALL*)(Slot, Slot)>(function)(s[0], s[1]));
      case 3:
        return static_cast<uint32_t>(
            reinterpret_cast<int32_t(FX_STDCALL*)(Slot, Slot, Slot)>(function)(s[0], s[1], s[2]));
      case 4:
        return static_cast<uint32_t>(reinterpret_cast<int32_t(FX_STDCALL*)(Slot, Slot, Slot, Slot)>(
            function)(s[0], s[1], s[2], s[3]));
      case 5:
        return static_cast<uint32_t>(
            reinterpret_cast<int32_t(FX_STDCALL*)(Slot, Slot, Slot, Slot, Slot)>(function)(
                s[0], s[1], s[2], s[3], s[4]));
      default:
        return static_cast<uint32_t>(
            reinterpret_cast<int32_t(FX_STDCALL*)(Slot, Slot, Slot, Slot, Slot, Slot)>(function)(
                s[0], s[1], s[2], s[3], s[4], s[5]));
    }
  }
  switch (shape.arity) {
    case 1:
      return reinterpret_cast<uintptr_t>(
          reinterpret_cast<void*(FX_STDCALL*)(Slot)>(function)(s[0]));
    case 2:
      return reinterpret_cast<uintptr_t>(
          reinterpret_cast<void*(FX_STDCALL*)(Slot, Slot)>(function)(s[0], s[1]));
    default:
      return reinterpret_cast<uintptr_t>(
          reinterpret_cast<void*(FX_STDCALL*)(Slot, Slot, Slot, Slot, Slot, Slot)>(function)(
              s[0], s[1], s[2], s[3], s[4], s[5]));
  }
}

// The call through the stand-in of the function at place I of the table.
template <size_t I>
uintptr_t Traced(const Slot* slots) {
  const Shape& shape = kShapes[I];
  const uint32_t number = ++callNumber;
  const Handed handed = WriteCall(shape, number, slots);
  const uintptr_t result = CallHost(shape, hostAddresses[I], slots);
  WriteReturn(shape, number, slots, result, handed);
  return result;
}

// The stand-ins, of the shapes of the bridge's calls.
template <size_t I>
int32_t FX_STDCALL Number1(Slot a) {
  const Slot s[] = {a};
  return static_cast<int32_t>(Traced<I>(s));
}
template <size_t I>
int32_t FX_STDCALL Number2(Slot a, Slot b) {
  const Slot s[] = {a, b};
  return static_cast<int32_t>(Traced<I>(s));
}
template <size_t I>
int32_t FX_STDCALL Number3(Slot a, Slot b, Slot c) {
  const Slot s[] = {a, b, c};
  return static_cast<int32_t>(Traced<I>(s));
}
template <size_t I>
int32_t FX_STDCALL Number4(Slot a, Slot b, Slot c, Slot d) {
  const Slot s[] = {a, b, c, d};
  return static_cast<int32_t>(Traced<I>(s));
}
template <size_t I>
int32_t FX_STDCALL Number5(Slot a, Slot b, Slot c, Slot d, Slot e) {
  const Slot s[] = {a, b, c, d, e};
  return static_cast<int32_t>(Traced<I>(s));
}
template <size_t I>
int32_t FX_STDCALL Number6(Slot a, Slot b, Slot c, Slot d, Slot e, Slot f) {
  const Slot s[] = {a, b, c, d, e, f};
  return static_cast<int32_t>(Traced<I>(s));
}
template <size_t I>
void* FX_STDCALL Pointer1(Slot a) {
  const Slot s[] = {a};
  return reinterpret_cast<void*>(Traced<I>(s));
}
template <size_t I>
void* FX_STDCALL Pointer2(Slot a, Slot b) {
  const Slot s[] = {a, b};
  return reinterpret_cast<void*>(Traced<I>(s));
}
template <size_t I>
void* FX_STDCALL Pointer6(Slot a, Slot b, Slot c, Slot d, Slot e, Slot f) {
  const Slot s[] = {a, b, c, d, e, f};
  return reinterpret_cast<void*>(Traced<I>(s));
}

template <typename Function>
FARPROC AsAddress(Function function) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// The stand-in of the function at place I.
template <size_t I>
FARPROC StandIn() {
  constexpr Shape shape = kShapes[I];
  if constexpr (shape.result != kNumber) {
    static_assert(shape.arity == 1 || shape.arity == 2 || shape.arity == 6);
    if constexpr (shape.arity == 1) return AsAddress(&Pointer1<I>);
    if constexpr (shape.arity == 2) return AsAddress(&Pointer2<I>);
    if constexpr (shape.arity == 6) return AsAddress(&Pointer6<I>);
  } else {
    static_assert(shape.arity >= 1 && shape.arity <= 6);
    if constexpr (shape.arity == 1) return AsAddress(&Number1<I>);
    if constexpr (shape.arity == 2) return AsAddress(&Number2<I>);
    if constexpr (shape.arity == 3) return AsAddress(&Number3<I>);
    if constexpr (shape.arity == 4) return AsAddress(&Number4<I>);
    if constexpr (shape.arity == 5) return AsAddress(&Number5<I>);
    if constexpr (shape.arity == 6) return AsAddress(&Number6<I>);
  }
}

template <size_t... I>
FARPROC StandInAt(size_t place, std::index_sequence<I...>) {
  FARPROC found = nullptr;
  // The fold stops at the place; its value is not needed.
  static_cast<void>(((place == I ? (found = StandIn<I>(), true) : false) || ...));
  return found;
}

}  // namespace

const char kEndedForRoom[] = "(the trace ends here: it has reached its size limit)";

void Start(Writer* traceWriter, const Header& header) {
  writer = traceWriter;
  callNumber = 0;
  quietCalls = 0;
  Line made;
  made.Add("Ostrel Copy Part Layout ");
  made.Add(header.pluginVersion);
  made.Add(": trace of the calls into the host");
  made.Write();
  Line versions;
  versions.Add("Host version word ");
  versions.AddSlot(header.hostVersion);
  versions.Add("; Windows ");
  versions.AddDecimal(header.windowsMajor);
  versions.AddChar('.');
  versions.AddDecimal(header.windowsMinor);
  versions.Add(" build ");
  versions.AddDecimal(header.windowsBuild);
  versions.Add(", service pack ");
  versions.AddDecimal(header.windowsServicePack);
  versions.Write();
  Line begun;
  begun.Add("Begun ");
  begun.AddDecimal(header.year);
  begun.AddChar('-');
  begun.AddTwoDigits(header.month);
  begun.AddChar('-');
  begun.AddTwoDigits(header.day);
  begun.AddChar(' ');
  begun.AddTwoDigits(header.hour);
  begun.AddChar(':');
  begun.AddTwoDigits(header.minute);
  begun.AddChar(':');
  begun.AddTwoDigits(header.second);
  begun.Add(", local time");
  begun.Write();
  Line reading;
  reading.Add(
      "Each call is two lines: \"<n> <function>(<argument slots>) ...\" as it is made, "
      "\"<n> = <result> ...\" as it returns; record data and texts are cut after 32 "
      "bytes.");
  reading.Write();
}

// The calls counted last are written as counted.
void Stop() {
  if (writer != nullptr && quietDepth == 0) Writing();
  writer = nullptr;
}

bool IsOn() { return writer != nullptr; }

QuietCalls::QuietCalls() { ++quietDepth; }

QuietCalls::~QuietCalls() { --quietDepth; }

FARPROC Around(const char* name, FARPROC address) {
  if (writer == nullptr || name == nullptr) return address;
  size_t place = 0;
  while (place < kFunctionCount && std::strcmp(kShapes[place].name, name) != 0) ++place;
  if (place == kFunctionCount) return address;
  if (address == nullptr) {
    const uint32_t number = ++callNumber;
    if (!Writing()) {
      if (quietDepth > 0) ++quietCalls;
      return nullptr;
    }
    Line line;
    line.AddDecimal(number);
    line.AddChar(' ');
    line.Add(name);
    line.Add(": not offered by the host; the plug-in takes the default answer");
    line.Write();
    return nullptr;
  }
  hostAddresses[place] = address;
  return StandInAt(place, std::make_index_sequence<kFunctionCount>());
}

}  // namespace hosttrace
