/*
 * Ties a part ID and a document number to the host's one current part, and collects the host's
 * chain of parts into a list. A switch is a pair of calls: SwitchTo keeps the ID that was current
 * in savedPartID, and SwitchBack hands it to the host again and empties that slot. The checked
 * forms then ask the host where it really is, and FCPartSwitch binds the pair to a scope. Neither
 * direction acts while another document is current, so a switch has to end in the document where
 * it began.
 */
#include "framework/data/FCPart.h"

#include <memory>
#include <vector>

#include "framework/data/RecordWords.h"
#include "host/FinaleHost.h"
#include "host/HostVersion.h"
#include "resources/FCTexts.h"

FCPart::FCPart(uint16_t id)
    : partID(id == kCurrentPart ? FX_GetCurrentPartID() : id),
      document(FX_GetCurrentEnigmaDocument()) {}

FCPart::FCPart(uint16_t id, int16_t document) : partID(id), document(document) {}

const char* FCPart::ClassName() const { return "FCPart"; }

bool FCPart::IsIdentical(const __FCBase* other) const {
  if (!__FCNoInciOther::IsIdentical(other)) return false;
  const FCPart* part = dynamic_cast<const FCPart*>(other);
  return part != nullptr && part->partID == partID && part->document == document;
}

uint8_t* FCPart::AllocateBuffer() { return record; }

__FCBaseData* FCPart::NewObject() const { return new FCPart(kCurrentPart); }

uint32_t FCPart::GetTag() const { return kTag; }

uint32_t FCPart::GetDataSize() const { return kSize; }

void FCPart::CopyDataFrom(const __FCBaseData& other) {
  const FCPart* part = dynamic_cast<const FCPart*>(&other);
  if (part != nullptr) AdoptRecord(record, part->record, kSize);
}

// Little-endian: bytes 05 01 at offsets 2 and 3 give 0x0105, or 261. A record still at its zero
// bytes gives 0.
uint16_t FCPart::GetSortKey() const { return RecordWordAt(record, 2); }

void FCPart::GetName(FCString& name) const {
  // The oldest hosts are not asked for a name at all and get a fixed text. The call takes the part
  // ID, so the part need not be current.
  if (hostVersionWord < kHostVersionUTF16)
    name.SetUTF16(TextOf(FCText::kPartNameUnavailable));
  else if (hostVersionWord < kHostVersionPartNameUTF16)
    name.SetCString(FX_GetPartName(partID), kNameLimit);
  else
    name.SetUTF16(FX_GetPartName_UTF16(partID), kNameLimit);
}

void FCPart::GetDisplayName(FCString& name) const {
  GetName(name);
  if (name.GetLength() != 0) return;
  name.SetUTF16(TextOf(FCText::kUnnamedPartPrefix));
  name.AppendInteger(partID);
}

void FCPart::SwitchTo() {
  // The slot holds a single ID. A second SwitchTo must not overwrite it, or this part itself would
  // become the one to go back to.
  if (document != FX_GetCurrentEnigmaDocument() || savedPartID != kNothingSaved) return;
  savedPartID = FX_GetCurrentPartID();
  FX_SetCurrentPartID(partID);
}

void FCPart::SwitchBack() {
  // In another document the slot stays filled, so IsSwitched remains true and a later call can
  // still finish the switch.
  if (savedPartID == kNothingSaved || document != FX_GetCurrentEnigmaDocument()) return;
  FX_SetCurrentPartID(static_cast<uint16_t>(savedPartID));
  savedPartID = kNothingSaved;
}

// Record calls carry no part: the host's current part decides, so a part the
// host would not switch to is never read or written as if it had been.
bool FCPart::SwitchToChecked() {
  SwitchTo();
  if (FX_GetCurrentPartID() == partID && FX_GetCurrentEnigmaDocument() == document) return true;
  SwitchBack();
  return false;
}

bool FCPart::SwitchBackChecked() {
  if (savedPartID == kNothingSaved) return true;
  // Copied first, because a successful SwitchBack empties the slot.
  const int32_t saved = savedPartID;
  SwitchBack();
  if (IsSwitched()) return false;  // another document is current
  return FX_GetCurrentPartID() == saved && FX_GetCurrentEnigmaDocument() == document;
}

// FCPartSwitch --------------------------------------------------------------------

FCPartSwitch::FCPartSwitch(FCPart& part, Check check) : part(part) {
  try {
    if (check == kChecked) {
      shown = part.SwitchToChecked();
    } else {
      part.SwitchTo();
      shown = true;
    }
  } catch (...) {
    // Thrown between the switch and its check: no destructor runs for a
    // guard that was never made.
    Restore();
    throw;
  }
}

FCPartSwitch::~FCPartSwitch() { Restore(); }

void FCPartSwitch::Restore() noexcept {
  // Goes by the part's slot, not by a flag of the guard: after an explicit SwitchBack there is
  // nothing left to do, but a switch opened before the guard was made is ended here too.
  if (!part.IsSwitched()) return;
  try {
    part.SwitchBack();
  } catch (...) {
    // Nothing more can be done from here; the host keeps the part it shows.
  }
}

// FCParts ---------------------------------------------------------------------------

const char* FCParts::ClassName() const { return "FCParts"; }

int32_t FCParts::LoadAll() {
  ClearAll();
  // One flag per part ID: every ID is listed at most once, so the walk ends.
  std::vector<bool> listed(0x10000, false);
  uint16_t id = 0;
  for (;;) {
    listed[id] = true;
    std::unique_ptr<FCPart> part(new FCPart(id));
    if (!part->Load(id)) break;
    Add(part.get());
    // Given up only after Add has returned, so that an exception in Add still frees the part.
    part.release();
    const uint16_t next = FX_GetNextPartID(id);
    // 0xFFFF ends the chain. If the host names 0, 2, 5 and then 2 again, the list holds 0, 2 and
    // 5.
    if (next == 0xFFFF || listed[next]) break;
    id = next;
  }
  return GetCount();
}

FCPart* FCParts::GetCurrent() const {
  for (int32_t index = 0; index < GetCount(); ++index) {
    FCPart* part = GetItemAt(index);
    if (part == nullptr) continue;
    if (part->GetPartID() != FX_GetCurrentPartID()) continue;
    if (part->GetDocument() == FX_GetCurrentEnigmaDocument()) return part;
  }
  return nullptr;
}

bool FCParts::IsIdenticalList(const FCParts& other) const {
  if (other.GetCount() != GetCount()) return false;
  for (int32_t index = 0; index < GetCount(); ++index) {
    const __FCBase* mine = __FCCollection::GetItemAt(index);
    const __FCBase* theirs = other.__FCCollection::GetItemAt(index);
    // A null element makes the lists differ, even when the other list has null there too.
    if (mine == nullptr || !mine->IsIdentical(theirs)) return false;
  }
  return true;
}

FCPart* FCParts::GetItemAt(int32_t index) const {
  return dynamic_cast<FCPart*>(__FCCollection::GetItemAt(index));
}
