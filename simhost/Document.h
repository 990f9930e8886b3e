// The host's documents: parts, the records kept per part, note-entry frames.
//
// Which part's records a record call reads or writes is decided by the
// current part of the current document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace simhost {

struct SimPart {
  uint16_t id = 0;           // 0 is the score
  std::string name;          // 8-bit name, as FX_GetPartName hands it out
  std::u16string name16;     // UTF-16 name, as FX_GetPartName_UTF16 hands it out
};

struct SimDocument {
  int16_t number = 1;
  std::vector<SimPart> parts;  // in the host's next-ID order, score first
  uint16_t currentPartID = 0;
};

class DocumentStore {
 public:
  DocumentStore();

  // One document holding only the score, which is current.
  void Reset();

  SimDocument& Current() { return documents_[current_]; }

  // Record store.
  int32_t LoadEData(uint32_t tag, void* address, void* buffer, int32_t* size,
                    uint32_t dataVersion);
  int32_t SaveEData(uint32_t tag, void* address, const void* data, int32_t size,
                    uint32_t dataVersion);
  int32_t CreateEData(uint32_t tag, void* address, const void* data, int32_t size,
                      uint32_t dataVersion);
  int32_t DeleteEData(uint32_t tag, void* address, uint32_t dataVersion);
  int32_t NextEData(uint32_t tag, void* address, uint32_t dataVersion);

  // Documents, parts and view.
  int16_t CurrentDocumentNumber() const;
  uint16_t CurrentPartID() const;
  int32_t SetCurrentPartID(uint16_t partID);
  void SetCurrentPartInView(uint16_t partID);
  uint16_t NextPartID(uint16_t partID) const;
  const char* PartName(uint16_t partID);
  const char16_t* PartNameUTF16(uint16_t partID);

  // Note-entry frames.
  int16_t MaxLayers() const;
  int16_t ShowLayer(int16_t layer) const;
  int16_t InstToSlot(int16_t staff) const;
  void* LoadTGF(int16_t slot, int16_t measure, int16_t layer, int32_t loadFlag);
  void FreeTGF(void* frame);
  int16_t SlotToInst(int16_t slotWord, int16_t headerWord) const;

 private:
  std::vector<SimDocument> documents_;
  size_t current_ = 0;
  std::string nameScratch_;
  std::u16string nameScratch16_;
};

}  // namespace simhost
