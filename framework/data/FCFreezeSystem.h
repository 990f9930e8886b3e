// The freeze record of a staff system: stored under the number of the
// system's first measure, it holds the system's end measure. A new object is
// loaded with its initial values and can be saved at once.
#pragma once

#include <cstdint>

#include "framework/data/FCBaseData.h"
#include "framework/data/FCCollectionData.h"
#include "framework/data/FCNumberRunMemo.h"

class FCFreezeSystem : public __FCNoInciOther {
 public:
  static constexpr uint32_t kTag = 0x6F74464D;  // 'otFM'
  static constexpr uint32_t kSize = 12;

  // End measure 0, the word at offset 2 set to 1, the rest zeros.
  FCFreezeSystem();

  const char* ClassName() const override;
  uint8_t* AllocateBuffer() override;
  __FCBaseData* NewObject() const override;
  uint32_t GetTag() const override;
  uint32_t GetDataSize() const override;
  void CopyDataFrom(const __FCBaseData& other) override;
  // Not offered: false without a host call.
  bool LoadFirst() override;

  // Offset 0.
  int16_t GetEndMeasure() const;
  void SetEndMeasure(int16_t measure);

 private:
  uint8_t record[kSize] = {};
};

// Carries freeze records until they are saved; LoadAll finds none.
class FCFreezeSystems : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override;
  __FCOther* NewElement() const override;
  FCFreezeSystem* GetItemAt(int32_t index) const;
};

// Finds the freeze records stored in the current part under the first
// measures of its staff systems with the fewest host calls: each is loaded
// where one may be stored (one call); where none is, the host is asked once
// for the next one stored (FX_NextEData), and the numbers before it are
// known to hold none from then on, so that a part without freeze records
// costs two calls however many systems it has. Valid only while the part's
// freeze records stay as they are.
class FCFreezeSystemFinder : public __FCBase {
 public:
  const char* ClassName() const override;

  // The freeze record stored under `number`, owned by the caller, or null.
  // The host naming a record there that then does not load is an
  // unexpected answer (hostbridge::NoteUnexpectedAnswer).
  FCFreezeSystem* FindStored(uint16_t number);

 private:
  // Runs of numbers under which none is stored, each ended by one stored.
  FCNumberRunMemo withoutAny;
};
