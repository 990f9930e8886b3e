// A part of a host document (0 is the score), by part ID and document number:
// its name, and switching the host's current part to it and back. Its 12-byte
// record ('otpD', number = part ID) is loaded to learn whether the part exists.
#pragma once

#include <cstdint>

#include "framework/core/FCCollection.h"
#include "framework/core/FCString.h"
#include "framework/data/FCBaseData.h"

class FCPart : public __FCNoInciOther {
 public:
  static constexpr uint32_t kTag = 0x6F747044;  // 'otpD'
  static constexpr uint32_t kSize = 12;
  // The part ID that stands for the host's current part.
  static constexpr uint16_t kCurrentPart = 0xFFFF;

  // 0xFFFF takes the host's current part; the document is the host's current
  // one. Zero record bytes, not loaded.
  explicit FCPart(uint16_t partID);
  // The part with this ID in that document, without asking the host.
  FCPart(uint16_t partID, int16_t document);

  const char* ClassName() const override;
  // Same class, part ID and document.
  bool IsIdentical(const __FCBase* other) const override;
  uint8_t* AllocateBuffer() override;
  // A part object for the current part.
  __FCBaseData* NewObject() const override;
  uint32_t GetTag() const override;
  uint32_t GetDataSize() const override;
  // Copies the record bytes only; part ID and document stay.
  void CopyDataFrom(const __FCBaseData& other) override;

  uint16_t GetPartID() const { return partID; }
  int16_t GetDocument() const { return document; }
  // The word at offset 2 of the record as last loaded: the part list's order.
  uint16_t GetSortKey() const;

  // Units (bytes for 8-bit names) read of a name the host hands over: far
  // more than any part name has; a name without a terminator is cut there.
  static constexpr uint32_t kNameLimit = 1024;

  // Replaces the text with the part's name, as the host version allows.
  void GetName(FCString& name) const;
  // The name as the plug-in shows it to the user: a part without a name is
  // "Part " and its number.
  void GetDisplayName(FCString& name) const;
  // Makes this part current, remembering the part that was; only in the
  // part's document and when nothing is remembered yet.
  void SwitchTo();
  // Makes the remembered part current again; only in the part's document.
  void SwitchBack();
  // SwitchTo, then true when the host now shows this part of this document;
  // false, with nothing remembered, when the host did not switch to it.
  bool SwitchToChecked();
  // SwitchBack, then true when the host shows the remembered part again, in
  // this part's document, or when nothing was remembered; false when the
  // host stays elsewhere (nothing may then be written as if it had gone back).
  bool SwitchBackChecked();
  // A part is remembered for SwitchBack.
  bool IsSwitched() const { return savedPartID != kNothingSaved; }

 private:
  static constexpr int32_t kNothingSaved = -2;

  uint8_t record[kSize] = {};
  uint16_t partID;
  int16_t document;
  // The saved part ID (0 to 0xFFFF), or kNothingSaved: wider than a part ID,
  // so that part 0xFFFE is not taken for "nothing saved" and is switched back to.
  int32_t savedPartID = kNothingSaved;
};

// Makes a part the host's current part for the life of a scope: SwitchBack
// ends the switch where the scope's work is done, and the destructor ends it
// on every other way out (an exception), so that the host is never left on
// a part that a copy switched to.
class FCPartSwitch {
 public:
  enum Check {
    kUnchecked,  // FCPart::SwitchTo: the host may stay where it is
    kChecked,    // FCPart::SwitchToChecked: IsShown tells whether it switched
  };

  FCPartSwitch(FCPart& part, Check check);
  ~FCPartSwitch();

  // not copyable, not moveable (it holds the part's switch)
  FCPartSwitch(const FCPartSwitch&) = delete;
  FCPartSwitch& operator=(const FCPartSwitch&) = delete;
  FCPartSwitch(FCPartSwitch&&) = delete;
  FCPartSwitch& operator=(FCPartSwitch&&) = delete;

  // Checked: the host shows the part now. Unchecked: always true.
  bool IsShown() const { return shown; }
  void SwitchBack() { part.SwitchBack(); }
  bool SwitchBackChecked() { return part.SwitchBackChecked(); }

 private:
  // Switches back whatever happened; never throws.
  void Restore() noexcept;

  FCPart& part;
  bool shown = false;
};

// The parts of the current document, in the host's order from the score.
class FCParts : public __FCCollection {
 public:
  const char* ClassName() const override;

  // Replaces the contents with the parts of the next-ID chain from the score,
  // up to the first part whose record does not load or a part named that was
  // listed before (the chain would repeat from there); returns the count.
  int32_t LoadAll();
  // The element for the host's current part of the current document, or null.
  FCPart* GetCurrent() const;
  // Same count and each element identical to the one at its position.
  bool IsIdenticalList(const FCParts& other) const;

  FCPart* GetItemAt(int32_t index) const;
};
