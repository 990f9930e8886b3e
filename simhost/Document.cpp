#include "simhost/Document.h"

namespace simhost {

SimPart* SimDocument::FindPart(uint16_t id) {
  for (SimPart& part : parts)
    if (part.id == id) return &part;
  return nullptr;
}

const SimPart* SimDocument::FindPart(uint16_t id) const {
  for (const SimPart& part : parts)
    if (part.id == id) return &part;
  return nullptr;
}

DocumentStore::DocumentStore() { Reset(); }

void DocumentStore::Reset() {
  documents_.clear();
  SimDocument document;
  SimPart score;
  score.id = 0;
  score.name = "Score";
  score.name16 = u"Score";
  document.parts.push_back(score);
  documents_.push_back(document);
  current_ = 0;
}

int32_t DocumentStore::LoadEData(uint32_t, void*, void*, int32_t*, uint32_t) { return 0; }
int32_t DocumentStore::SaveEData(uint32_t, void*, const void*, int32_t, uint32_t) { return 0; }
int32_t DocumentStore::CreateEData(uint32_t, void*, const void*, int32_t, uint32_t) { return 0; }
int32_t DocumentStore::DeleteEData(uint32_t, void*, uint32_t) { return 0; }
int32_t DocumentStore::NextEData(uint32_t, void*, uint32_t) { return 0; }

int16_t DocumentStore::CurrentDocumentNumber() const { return documents_[current_].number; }

uint16_t DocumentStore::CurrentPartID() const { return documents_[current_].currentPartID; }

int32_t DocumentStore::SetCurrentPartID(uint16_t partID) {
  documents_[current_].currentPartID = partID;
  return 1;
}

void DocumentStore::SetCurrentPartInView(uint16_t partID) { SetCurrentPartID(partID); }

uint16_t DocumentStore::NextPartID(uint16_t partID) const {
  const std::vector<SimPart>& parts = documents_[current_].parts;
  for (size_t i = 0; i + 1 < parts.size(); ++i)
    if (parts[i].id == partID) return parts[i + 1].id;
  return 0xFFFF;
}

const char* DocumentStore::PartName(uint16_t partID) {
  nameScratch_.clear();
  for (const SimPart& part : documents_[current_].parts)
    if (part.id == partID) nameScratch_ = part.name;
  return nameScratch_.c_str();
}

const char16_t* DocumentStore::PartNameUTF16(uint16_t partID) {
  nameScratch16_.clear();
  for (const SimPart& part : documents_[current_].parts)
    if (part.id == partID) nameScratch16_ = part.name16;
  return nameScratch16_.c_str();
}

int16_t DocumentStore::MaxLayers() const { return 4; }
int16_t DocumentStore::ShowLayer(int16_t) const { return 1; }
int16_t DocumentStore::InstToSlot(int16_t staff) const { return staff; }
void* DocumentStore::LoadTGF(int16_t, int16_t, int16_t, int32_t) { return nullptr; }
void DocumentStore::FreeTGF(void*) {}
int16_t DocumentStore::SlotToInst(int16_t slotWord, int16_t) const { return slotWord; }

}  // namespace simhost
