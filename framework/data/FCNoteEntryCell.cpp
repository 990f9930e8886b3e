#include "framework/data/FCNoteEntryCell.h"

#include <algorithm>
#include <memory>

#include "framework/data/RecordWords.h"
#include "host/FinaleHost.h"

namespace {

// The frame header as the host lays it out.
constexpr uint32_t kFrameSlotArgument2 = 0;
constexpr uint32_t kFrameSlot = 2;
constexpr uint32_t kFrameHeaderValue = 6;
// The address of the first entry is as wide as a pointer: 4 bytes in the
// 32-bit host, followed by the count. A 64-bit build reads 8 and the count
// behind them, until the 64-bit host's own layout is known.
constexpr uint32_t kFrameFirstEntry = 14;
constexpr uint32_t kFrameEntryCount = kFrameFirstEntry + sizeof(void*);
static_assert(sizeof(void*) != 4 || kFrameEntryCount == 18, "the 32-bit host's frame layout");
// The header bytes read, up to the end of the count.
constexpr uint32_t kFrameHeaderRead = kFrameEntryCount + 2;
constexpr uint32_t kEntryNoteCount = 14;
constexpr uint32_t kEntryFirstNote = 16;
constexpr uint32_t kNoteSize = 10;

}  // namespace

// FCCellQueries ---------------------------------------------------------------------

const char* FCCellQueries::ClassName() const { return "FCCellQueries"; }

int32_t FCCellQueries::GetLayerCount() {
  if (!layerCountKnown) {
    layerCount = FX_GetMaxLayers();
    layerCountKnown = true;
  }
  return layerCount;
}

int16_t FCCellQueries::GetSlotOf(int16_t staff) {
  const auto at = std::lower_bound(
      slots.begin(), slots.end(), staff,
      [](const std::pair<int16_t, int16_t>& known, int16_t asked) { return known.first < asked; });
  if (at != slots.end() && at->first == staff) return at->second;
  const int16_t slot = FX_InstToSlot(staff, 0);
  slots.insert(at, std::make_pair(staff, slot));
  return slot;
}

void FCCellQueries::Forget() {
  layerCountKnown = false;
  slots.clear();
}

// FCNoteEntryCell -------------------------------------------------------------------

FCNoteEntryCell::FCNoteEntryCell(int32_t measure, int32_t staff, FCCellQueries* queries)
    : measure(measure), staff(staff), queries(queries) {}

FCNoteEntryCell::~FCNoteEntryCell() { ReleaseFrames(); }

const char* FCNoteEntryCell::ClassName() const { return "FCNoteEntryCell"; }

FCNoteEntry* FCNoteEntryCell::GetItemAt(int32_t index) const {
  return dynamic_cast<FCNoteEntry*>(__FCCollection::GetItemAt(index));
}

bool FCNoteEntryCell::IsSelected(int32_t layer) const {
  switch (LayerSelection) {
    case kNoLayers:
      return false;
    case kHiddenLayers:
      return FX_GetShowLayer(static_cast<int16_t>(layer)) == 0;
    case kAllLayers:
      return true;
    case kShownLayers:
      return FX_GetShowLayer(static_cast<int16_t>(layer)) != 0;
    case 1:
    case 2:
    case 3:
    case 4:
      // These values count layers from 1 while layer counts from 0: a selection of 3 picks layer
      // 2.
      return layer == LayerSelection - 1;
    default:
      // Other values are a bit mask with layer 0 at 0x100, so 0x500 picks layers 0 and 2. Layers
      // from 4 on have no bit.
      return layer < 4 && (LayerSelection & (0x100 << layer)) != 0;
  }
}

void FCNoteEntryCell::ReleaseFrames() {
  // The entries point into the frames, so they go before the memory does.
  ClearAll();
  // The whole table, whatever the host's layer count says now: every frame
  // goes back once, also when the count changed since the load.
  for (void*& frame : frames) {
    if (frame == nullptr) continue;
    FX_FreeTGF(frame);
    // Cleared so that a second release, such as the destructor's after a failed load, does not
    // free the frame again.
    frame = nullptr;
  }
}

bool FCNoteEntryCell::Load() {
  ReleaseFrames();
  // Asked once: the host's layer count cannot change while one cell loads.
  const int32_t layerCount = queries != nullptr ? queries->GetLayerCount() : FX_GetMaxLayers();
  // Layers beyond the table could hold entries no frame of it would show.
  if (layerCount < 0 || layerCount > kFrameTableSize) {
    hostbridge::NoteUnexpectedAnswer();
    return false;
  }
  for (int32_t layer = 0; layer < layerCount; ++layer) {
    if (!IsSelected(layer)) continue;
    const int16_t slot = queries != nullptr ? queries->GetSlotOf(static_cast<int16_t>(staff))
                                            : FX_InstToSlot(static_cast<int16_t>(staff), 0);
    void* frame = FX_LoadTGF(0, slot, static_cast<int16_t>(measure), static_cast<int16_t>(layer),
                             frameLoadFlag);
    frames[layer] = frame;
    if (frame == nullptr) {
      ReleaseFrames();
      return false;
    }
    if (!IsSoundFrame(static_cast<const uint8_t*>(frame))) {
      ReleaseFrames();
      hostbridge::NoteUnexpectedAnswer();
      return false;
    }
  }
  for (void* frame : frames)
    if (frame != nullptr) AddEntriesOf(frame);
  return true;
}

bool FCNoteEntryCell::IsSoundFrame(const uint8_t* header) {
  const int16_t count = static_cast<int16_t>(RecordWordAt(header, kFrameEntryCount));
  if (count < 0) return false;
  if (count == 0) return true;
  const uint8_t* entries = RecordPointerAt(header, kFrameFirstEntry);
  if (entries == nullptr) return false;
  const uintptr_t first = reinterpret_cast<uintptr_t>(entries);
  const uintptr_t span = FCNoteEntry::kEntrySize * static_cast<uintptr_t>(count);
  // Entries that would run past the end of the address space, or lie over
  // the very header that counts them, are no frame's.
  if (first > UINTPTR_MAX - span) return false;
  const uintptr_t frame = reinterpret_cast<uintptr_t>(header);
  return first + span <= frame || first >= frame + kFrameHeaderRead;
}

void FCNoteEntryCell::AddEntriesOf(void* frame) {
  const uint8_t* header = static_cast<const uint8_t*>(frame);
  const int16_t count = static_cast<int16_t>(RecordWordAt(header, kFrameEntryCount));
  if (count <= 0) return;
  const uint8_t* entries = RecordPointerAt(header, kFrameFirstEntry);
  const int16_t headerValue = static_cast<int16_t>(RecordWordAt(header, kFrameHeaderValue));

  FCNoteEntry* previous = nullptr;
  for (int32_t k = 0; k < count; ++k) {
    const int16_t entryStaff =
        FX_SlotToInst(static_cast<int16_t>(RecordWordAt(header, kFrameSlot)),
                      static_cast<int16_t>(RecordWordAt(header, kFrameSlotArgument2)));
    std::unique_ptr<FCNoteEntry> entry(
        new FCNoteEntry(entries + FCNoteEntry::kEntrySize * static_cast<uint32_t>(k), frame,
                        headerValue, entryStaff, previous));
    Add(entry.get());
    FCNoteEntry* added = entry.release();
    if (previous != nullptr) previous->next = added;
    previous = added;
  }
}

// FCNoteEntry -----------------------------------------------------------------------

FCNoteEntry::FCNoteEntry(const uint8_t* entryData, const void* frame, int16_t headerValue,
                         int16_t staff, FCNoteEntry* previous)
    : entryData(entryData),
      frame(frame),
      headerValue(headerValue),
      staff(staff),
      previous(previous) {
  // Needs entryData, which the initializers above have already set.
  BuildNotes();
}

const char* FCNoteEntry::ClassName() const { return "FCNoteEntry"; }

int32_t FCNoteEntry::GetNoteCount() const {
  const int16_t count = static_cast<int16_t>(RecordWordAt(entryData, kEntryNoteCount));
  if (count < 0) return 0;
  // Bounds the loop in BuildNotes, whatever count the entry states.
  return count > kMaxNotes ? kMaxNotes : count;
}

void FCNoteEntry::BuildNotes() {
  ClearAll();
  const int32_t count = GetNoteCount();
  for (int32_t k = 0; k < count; ++k) {
    std::unique_ptr<FCNote> note(
        new FCNote(k, entryData + kEntryFirstNote + kNoteSize * static_cast<uint32_t>(k), this));
    Add(note.get());
    note.release();
  }
}

// FCNote, FCCell ----------------------------------------------------------------------

const char* FCNote::ClassName() const { return "FCNote"; }

const char* FCCell::ClassName() const { return "FCCell"; }
