// The stand-in host answering from fuzz input: while a ScriptedHost lives,
// it is the stand-in host's say in every host call (simhost::SimHost's
// hooks). A few rules read first hold for the whole run (a record walk that
// stays or goes back, a part chain in a circle, a layer count, short
// records); then each call that hands the plug-in data takes one byte of the
// input, which either leaves the answer to the model or refuses the call or
// changes its answer: sizes, record bytes, addresses, the part chain, names,
// layer counts, frames. Once the input is used up the model answers alone.
//
// What the host shows (the current part and document) is the model's: a
// host may refuse to switch, but one that says it shows a part it does not
// show cannot be guarded against, so the script never says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "copy/FCCopySession.h"
#include "simhost/SimHost.h"

namespace fuzzinput {

// The input, read front to back; zeros once it is used up. Every read is a
// statement of its own where order matters, so that an input means the same
// run whichever compiler built the reader.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t U16() {
    const uint8_t low = U8();
    const uint8_t high = U8();
    return static_cast<uint16_t>(low | (high << 8));
  }
  bool Bit() { return (U8() & 1) != 0; }
  // Mostly small numbers, now and then any 16-bit value.
  int16_t Number(int low, int high) {
    const uint8_t kind = U8();
    if (kind >= 240) return static_cast<int16_t>(U16());
    return static_cast<int16_t>(low + kind % (high - low + 1));
  }
  size_t Consumed() const { return at_; }
  bool UsedUp() const { return at_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The plug-in's session as the copies and the judging see it: the script
// ends it inside a host call, as FinaleExtensionTerminate would.
class FuzzSession : public __FCCopySession {
 public:
  bool IsEnding() const override { return ending; }
  bool ending = false;
};

class ScriptedHost {
 public:
  // Reads the rules from `in` and takes the host's hooks; `in` must outlive
  // the object, which reads on from it at every call.
  ScriptedHost(Bytes& in, simhost::SimHost& host);
  // Gives the hooks back.
  ~ScriptedHost();

  // not copyable, not moveable (the hooks point at it)
  ScriptedHost(const ScriptedHost&) = delete;
  ScriptedHost& operator=(const ScriptedHost&) = delete;

  // The user's answer to a question of a copy ("Copy Without Undo?", or
  // Esc between parts): true, to go on, unless the input says no.
  bool UserGoesOn();

  // Host calls since the host was scripted.
  uint64_t Calls() const { return calls_; }
  // The most host calls that the data handed over so far justifies: a
  // bounded number of calls for every record, frame and part the host
  // named, and for every cell under the rests it handed over. Beyond it the
  // host refuses every call, so that a loop that does not end on its own
  // still ends, and BeyondBound says so.
  uint64_t CallBound() const;
  bool BeyondBound() const { return beyondBound_; }
  // The host refused the last request to show a part.
  bool RefusedLastSwitch() const { return refusedLastSwitch_; }
  // The session the work now running belongs to (null: none); while the
  // input allows teardown, a decision byte of kTeardown ends it inside the
  // call, whose answer is then the model's.
  void SetSession(FuzzSession* session) { session_ = session; }
  // The call log's index of the call in which the session ended.
  size_t EndedAtCall() const { return endedAtCall_; }
  // From here on a host call is a broken rule: the work unwound after the
  // session ended.
  void Seal() { sealed_ = true; }
  // The host calls made after Seal, one line each.
  const std::string& CallsAfterTheEnd() const { return callsAfterTheEnd_; }
  // Records the plug-in asked the host to save or create in a size other
  // than their kind's, one line each.
  const std::string& WrongSizes() const { return wrongSizes_; }

 private:
  struct Rules {
    uint32_t walkTag = 0;  // 0: none
    int walkMode = 0;      // 0: stays, 1: back to the start, 2: on through the incis
    uint16_t walkFrom = 0;
    bool partCircle = false;
    uint16_t circleFrom = 0, circleTo = 0;
    bool layers = false;
    int16_t layerCount = 0;
    uint32_t shortTag = 0;  // 0: none; loads of this tag come back one byte short
  };

  bool Refuses(const simhost::HostCall& call);
  void Answered(const simhost::HostCall& call, intptr_t* result);
  void Tally(const simhost::HostCall& call, intptr_t result);
  void CheckWriteSize(const simhost::HostCall& call);
  void TamperLoad(const simhost::HostCall& call, intptr_t* result, uint8_t kind);
  void TamperFrame(uint8_t* frame, uint8_t kind);
  intptr_t NewName(bool wide);

  Bytes& in_;
  simhost::SimHost& host_;
  Rules rules_;
  bool teardown_ = false;  // the input may end the session
  FuzzSession* session_ = nullptr;
  size_t endedAtCall_ = 0;
  bool sealed_ = false;
  std::string callsAfterTheEnd_;
  uint8_t decision_ = 0;
  uint64_t calls_ = 0;
  bool beyondBound_ = false;
  bool refusedLastSwitch_ = false;
  std::string wrongSizes_;
  // What the host handed over, for the call bound.
  std::set<std::tuple<uint32_t, uint16_t, uint16_t, uint16_t, uint16_t>> records_;
  std::map<std::tuple<uint16_t, uint16_t>, int32_t> restSpans_;  // part, first measure
  std::set<std::tuple<uint16_t, uint16_t>> staffListEntries_;    // part, inci
  std::set<uint16_t> partIDs_;
  uint64_t framesAndEntries_ = 0;
  std::vector<std::unique_ptr<char[]>> names_;
  std::vector<std::unique_ptr<char16_t[]>> names16_;
};

}  // namespace fuzzinput
