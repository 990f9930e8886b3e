// Builds host documents in tests, readably:
//
//   simhost::DocumentBuilder builder;
//   builder.Score().Staves({1, 2}).Pages(2).Measures(8).Systems(2, 4);
//   builder.Part(1, "Flute").Staves({1}).Pages(3).Measures(8).MultiMeasureRest(5, 9);
//   builder.Entries(/*staff*/ 1, /*measure*/ 5, /*layer*/ 0, /*count*/ 2);
//   host.Documents().Open(builder.Build());
//
// Opaque record bytes are filled with a pattern that differs by part, tag and
// address, so that a record copied to the wrong place or changed shows up in a
// byte-for-byte comparison. Fields the plug-in reads are set as named.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "simhost/Document.h"

namespace simhost {

class DocumentBuilder;

// Adds records to one part; every call returns the builder for chaining.
class PartBuilder {
 public:
  PartBuilder(DocumentBuilder* document, uint16_t id) : document_(document), id_(id) {}

  PartBuilder& Name16(const std::u16string& name);
  // The word at offset 2 of the part record, by which the part list is sorted.
  PartBuilder& SortKey(uint16_t key);

  // The part's staff list: system staff records 0/0, 0/1, ... with these staff
  // numbers. Systems added afterwards list the same staves.
  PartBuilder& Staves(const std::vector<int16_t>& staves);
  PartBuilder& Pages(uint16_t count);  // pages 1 to count
  PartBuilder& Page(uint16_t number);
  // A staff system with its first and end measure (offsets 8 and 12) and one
  // system staff record per staff of the staff list.
  PartBuilder& System(uint16_t number, int16_t firstMeasure, int16_t endMeasure);
  // Systems 1 to count of measuresEach measures each, from measure 1; the end
  // measure of a system is the first measure of the next.
  PartBuilder& Systems(uint16_t count, int16_t measuresEach);
  PartBuilder& SystemStaff(uint16_t system, uint16_t inci, int16_t staff);
  // The percent companion record ('dtLP' system/staff/0); 100 removes it.
  PartBuilder& Percent(uint16_t system, int16_t staff, int16_t percent);
  PartBuilder& Measures(uint16_t count);  // measures 1 to count, 30-byte layout
  PartBuilder& Measure(uint16_t number);
  // The layout fields of a measure (30-byte offsets 0, 20, 26, 28).
  PartBuilder& MeasureLayout(uint16_t number, int16_t lead, uint16_t flags, int16_t trailing1,
                             int16_t trailing2);
  PartBuilder& FreezeSystem(uint16_t firstMeasure, int16_t endMeasure);
  // A multimeasure rest from firstMeasure up to endMeasure - 1.
  PartBuilder& MultiMeasureRest(uint16_t firstMeasure, int16_t endMeasure);

  // Any record, as given.
  PartBuilder& Record(uint32_t tag, uint16_t number, uint16_t inci,
                      const std::vector<uint8_t>& bytes, uint16_t third = 0);
  // One little-endian word of a record added before.
  PartBuilder& Word(uint32_t tag, uint16_t number, uint16_t inci, size_t offset, uint16_t value);
  PartBuilder& Without(uint32_t tag, uint16_t number, uint16_t inci = 0, uint16_t third = 0);

  SimPart& Get();
  DocumentBuilder& Document() { return *document_; }

 private:
  std::vector<uint8_t> Filler(uint32_t tag, uint16_t number, uint16_t inci, size_t size) const;
  std::vector<int16_t> StaffList();

  DocumentBuilder* document_;
  uint16_t id_;
};

class DocumentBuilder {
 public:
  explicit DocumentBuilder(int16_t number = 1);

  // The part with this ID, added at the end of the part chain with its part
  // record (sort key: its position in the chain) on first use.
  PartBuilder Part(uint16_t id, const std::string& name);
  PartBuilder Score(const std::string& name = "Score") { return Part(0, name); }

  // Note entries of one cell and layer (0-based), each with notesEach notes.
  DocumentBuilder& Entries(int16_t staff, int16_t measure, int16_t layer, int count,
                           int16_t notesEach = 1);
  DocumentBuilder& Entry(int16_t staff, int16_t measure, int16_t layer, const EntryBytes& entry);
  // The host's layer count; the shown layers follow it (all shown).
  DocumentBuilder& Layers(int16_t count);
  DocumentBuilder& ShownLayers(const std::vector<bool>& shown);
  DocumentBuilder& Slot(int16_t staff, int16_t slot);
  DocumentBuilder& CurrentPart(uint16_t id);

  SimDocument& Get() { return document_; }
  SimDocument Build() const { return document_; }

  // A 146-byte entry with that note count and a pattern from seed elsewhere.
  static EntryBytes MakeEntry(int16_t notes, uint8_t seed);

 private:
  SimDocument document_;
};

}  // namespace simhost
