// The notes and rests of one measure on one staff, read from note-entry
// frames that the host hands out per layer and takes back. Entries and notes
// are views into the frames: valid only while their cell holds the frames.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "framework/core/FCBase.h"
#include "framework/core/FCCollection.h"

class FCNoteEntry;

// The host's answers that every cell of one check shares, each asked once
// when first needed: the layer count (FX_GetMaxLayers) and each staff's slot
// (FX_InstToSlot). Neither can change while a copy runs, nor while one
// slice of a judging runs; a later slice asks again.
class FCCellQueries : public __FCBase {
 public:
  const char* ClassName() const override;

  // The layer count, taken as a signed 16-bit value.
  int32_t GetLayerCount();
  // The staff's slot, taken as a signed 16-bit value.
  int16_t GetSlotOf(int16_t staff);
  // Forgets every answer: the next question asks the host again.
  void Forget();

 private:
  bool layerCountKnown = false;
  int32_t layerCount = 0;
  std::vector<std::pair<int16_t, int16_t>> slots;  // staff, slot; ascending by staff
};

// Base of the collections of note entries.
class __FCNoteEntryCollection : public __FCCollection {
 protected:
  __FCNoteEntryCollection() = default;
};

class FCNoteEntryCell : public __FCNoteEntryCollection {
 public:
  // Layers the frame table has room for.
  static constexpr int32_t kFrameTableSize = 20;

  // Which layers Load reads.
  static constexpr int32_t kNoLayers = -3;
  static constexpr int32_t kHiddenLayers = -2;
  static constexpr int32_t kAllLayers = -1;
  static constexpr int32_t kShownLayers = 0;

  // With `queries` (not owned; it must outlive the cell), the layer count
  // and the staff's slot are taken from it; without, asked at each load.
  FCNoteEntryCell(int32_t measure, int32_t staff, FCCellQueries* queries = nullptr);
  // Entries first, then every frame back to the host.
  ~FCNoteEntryCell() override;

  const char* ClassName() const override;

  // Releases what the cell held, loads the frames of the selected layers and
  // builds their entries, layer by layer. False, with nothing held, when the
  // host gave no frame for a selected layer, and, noted as an unexpected
  // answer (hostbridge::NoteUnexpectedAnswer), when it gives a layer count
  // below 0 or beyond the frame table, or a frame whose entries cannot be
  // read (a negative count; entries at a null address, over the frame's
  // header or past the end of the address space).
  bool Load();

  int32_t GetMeasure() const { return measure; }
  int32_t GetStaff() const { return staff; }
  FCNoteEntry* GetItemAt(int32_t index) const;

  // -3 none, -2 hidden, -1 all, 0 shown, 1 to 4 that layer alone (1-based),
  // otherwise a mask: 0x100 layer 0, 0x200 layer 1, 0x400 layer 2, 0x800 layer 3.
  int32_t LayerSelection = kShownLayers;
  // Passed unchanged to the host with every frame request.
  uint8_t frameLoadFlag = 1;

 private:
  bool IsSelected(int32_t layer) const;
  static bool IsSoundFrame(const uint8_t* header);
  // Entries destroyed, then every frame in the table handed back once.
  void ReleaseFrames();
  void AddEntriesOf(void* frame);

  void* frames[kFrameTableSize] = {};
  int32_t measure;
  int32_t staff;
  FCCellQueries* queries;  // not owned; null: the host is asked
};

class FCNoteEntry : public __FCCollection {
 public:
  // Notes an entry has room for: 13 of 10 bytes from offset 16 of 146.
  static constexpr int32_t kMaxNotes = 13;
  static constexpr uint32_t kEntrySize = 146;

  // The entry at entryData inside frame; builds its notes.
  FCNoteEntry(const uint8_t* entryData, const void* frame, int16_t headerValue, int16_t staff,
              FCNoteEntry* previous);

  const char* ClassName() const override;

  const uint8_t* GetEntryData() const { return entryData; }
  const void* GetFrame() const { return frame; }
  int16_t GetHeaderValue() const { return headerValue; }
  int16_t GetStaff() const { return staff; }
  FCNoteEntry* Previous() const { return previous; }
  FCNoteEntry* Next() const { return next; }
  // The note count the entry gives, as far as the entry has room: 0 to 13.
  int32_t GetNoteCount() const;

 private:
  friend class FCNoteEntryCell;

  void BuildNotes();

  const uint8_t* entryData;
  const void* frame;
  int16_t headerValue;
  int16_t staff;
  FCNoteEntry* previous;
  FCNoteEntry* next = nullptr;
};

class FCNote : public __FCBase {
 public:
  FCNote(int32_t index, const uint8_t* noteData, FCNoteEntry* entry)
      : index(index), noteData(noteData), entry(entry) {}

  const char* ClassName() const override;

  int32_t GetIndex() const { return index; }
  const uint8_t* GetNoteData() const { return noteData; }
  FCNoteEntry* GetEntry() const { return entry; }

 private:
  int32_t index;
  const uint8_t* noteData;
  FCNoteEntry* entry;
};

// Names a cell: a measure on a staff.
class FCCell : public __FCBase {
 public:
  FCCell(int32_t measure, int32_t staff) : measure(measure), staff(staff) {}

  const char* ClassName() const override;

  int32_t GetMeasure() const { return measure; }
  int32_t GetStaff() const { return staff; }

 private:
  int32_t measure;
  int32_t staff;
};
