// Whether the host's parts still read as a dialog last showed them, looked at
// a slice at a time, so that a poll costs the host no more on a document of
// thousands of parts than on one of a few hundred. Each look asks which part
// of which document the host shows, then walks on along the host's chain of
// parts from where the last look stopped, comparing each part's place in the
// chain, its record's order key and the name the dialog shows for it with
// what the host answers now. A change is seen within as many looks as the
// chain needs slices: one up to kPartsPerLook parts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class FCParts;

class FCPartsWatch {
 public:
  // The parts one look walks: each costs the host three calls (its record,
  // its name, the part after it), so that a look with the two calls that ask
  // what is shown stays within 2,000.
  static constexpr uint32_t kPartsPerLook = 666;

  // Watches the parts as loaded: `loaded` for their records, `chain` their
  // IDs in the host's order (as FCParts::LoadAll met them), `names` the name
  // the dialog shows for each part, by ID (a part without one, the score, is
  // not compared by name). Asks the host what it shows and where its chain
  // ends.
  void Watch(const FCParts& loaded, const std::vector<uint16_t>& chain,
             const std::map<uint16_t, std::u16string>& names);
  // Nothing is watched: the next look answers that something changed.
  void Forget() { watching = false; }

  // Looks at the next slice: true when the host shows another part or
  // document, or a part of the slice reads otherwise than when watched (its
  // record, its name, the part after it), and when nothing is watched.
  bool LooksChanged();

 private:
  struct Watched {
    uint16_t id = 0;
    uint16_t sortKey = 0;
    bool named = false;
    std::u16string name;
    // What the host answered as the part after this one.
    uint16_t next = 0;
  };

  // The part at this place of the chain still reads as watched.
  bool Unchanged(const Watched& part) const;
  // The chain still ends where it ended: the next part is none, the last
  // one itself, or one whose record the host does not load.
  bool EndsAsBefore() const;

  bool watching = false;
  std::vector<Watched> parts;  // in chain order
  // The first part after the chain (0, the score, when the chain is empty).
  uint16_t end = 0;
  uint16_t shownID = 0;
  int16_t document = 0;
  // Where the next look starts; parts.size() is the end of the chain.
  size_t place = 0;
};
