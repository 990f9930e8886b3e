/*
 * Gives the record base classes a page's buffer, tag and size, and gives the collection blank
 * pages to fill.
 */
#include "framework/data/FCPage.h"

const char* FCPage::ClassName() const { return "FCPage"; }

uint8_t* FCPage::AllocateBuffer() { return record; }

__FCBaseData* FCPage::NewObject() const { return new FCPage(); }

uint32_t FCPage::GetTag() const { return kTag; }

uint32_t FCPage::GetDataSize() const { return kSize; }

void FCPage::CopyDataFrom(const __FCBaseData& other) {
  // A source of another class casts to null and leaves this page's bytes as they are.
  const FCPage* page = dynamic_cast<const FCPage*>(&other);
  if (page != nullptr) AdoptRecord(record, page->record, kSize);
}

const char* FCPages::ClassName() const { return "FCPages"; }

__FCOther* FCPages::NewElement() const { return new FCPage(); }

FCPage* FCPages::GetItemAt(int32_t index) const {
  return dynamic_cast<FCPage*>(__FCCollection::GetItemAt(index));
}
