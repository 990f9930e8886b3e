#include "tests/native/FuzzInput.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "copy/FCCopyToPartsBlockHandler.h"
#include "copy/FCPartJudging.h"
#include "framework/core/FCString.h"
#include "framework/core/FCUndoBlock.h"
#include "framework/data/FCPart.h"
#include "framework/data/FCPartSorterByID.h"
#include "host/FinaleHost.h"
#include "host/HostVersion.h"
#include "simhost/SimHost.h"
#include "tests/common/CopyRunner.h"
#include "tests/native/FuzzHost.h"

namespace fuzzinput {

namespace {

using simhost::HostCallKind;
using simhost::RecordKey;
using simhost::SimDocument;
using simhost::SimHost;
using simhost::SimPart;

// Writes the low byte first, a negative value in two's complement: -2 becomes FE FF. The caller
// makes sure that offset + 1 is inside the record.
void Put16(std::vector<uint8_t>& bytes, size_t offset, int value) {
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// The key's numbers are cut to 16 bits, so staff -1 is stored under 65535. A second record with
// the same key replaces the first.
void Add(SimPart& part, uint32_t tag, int number, int inci, const std::vector<uint8_t>& bytes,
         int third = 0) {
  part.records[RecordKey{tag, static_cast<uint16_t>(number), static_cast<uint16_t>(inci),
                         static_cast<uint16_t>(third)}] = bytes;
}

// Takes a single input byte whatever the size, so that large records don't use up the input. Seed
// 1 gives 31, 38, 45 and so on.
std::vector<uint8_t> Filled(Bytes& in, size_t size) {
  std::vector<uint8_t> bytes(size, 0);
  const uint8_t seed = in.U8();
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed * 31 + i * 7);
  return bytes;
}

void MakeLayout(Bytes& in, SimPart& part) {
  // Mostly two staves, so that many copies pass the staff-count check.
  const uint8_t staffKind = in.U8();
  // From 160 up the count is 0 to 3, which brings in parts without staves and parts whose counts
  // differ.
  const int staves = staffKind < 160 ? 2 : staffKind % 4;
  std::vector<int16_t> staffList;
  for (int k = 0; k < staves; ++k) {
    // The list under number 0 is kept in staffList, because each system below repeats the same
    // staves under its own number.
    staffList.push_back(in.Number(-1, 6));
    std::vector<uint8_t> record = Filled(in, 24);
    Put16(record, 0, staffList.back());
    Add(part, simhost::kTagSystemStaff, 0, k, record);
  }
  const int systems = in.U8() % 6;
  for (int s = 1; s <= systems; ++s) {
    std::vector<uint8_t> record = Filled(in, 28);
    const int16_t first = in.Number(-2, 20);
    // The numbers at offsets 8 and 12 are drawn apart, so the second may be smaller than the first
    // or equal to it.
    Put16(record, 8, first);
    Put16(record, 12, in.Number(-2, 24));
    Add(part, simhost::kTagStaffSystem, s, 0, record);
    if (in.Bit()) {
      // Keyed by the system's number from offset 8, not by s: two systems that drew the same one
      // share a record, and the later one wins.
      std::vector<uint8_t> freeze = Filled(in, 12);
      Put16(freeze, 0, in.Number(-2, 24));
      Add(part, simhost::kTagFreezeSystem, static_cast<uint16_t>(first), 0, freeze);
    }
    for (size_t k = 0; k < staffList.size(); ++k) {
      std::vector<uint8_t> staff = Filled(in, 24);
      Put16(staff, 0, staffList[k]);
      Add(part, simhost::kTagSystemStaff, s, static_cast<int>(k), staff);
      if (in.U8() < 32) {
        std::vector<uint8_t> percent(10, 0);
        Put16(percent, 0, in.Number(0, 200));
        Add(part, simhost::kTagStaffPercent, s, staffList[k], percent);
      }
    }
  }
  const int pages = in.U8() % 5;
  // The number grows by 1 or 2, so page numbers can have gaps, such as 1, 3, 4.
  for (int p = 0, number = 1; p < pages; ++p, number += 1 + in.U8() % 2)
    Add(part, simhost::kTagPage, number, 0, Filled(in, 22));
  const int measures = in.U8() % 24;
  // About one measure in sixteen is left out. Once the input is used up the byte reads 0, so all
  // further measures are missing.
  for (int m = 1; m <= measures; ++m)
    if (in.U8() >= 16) Add(part, simhost::kTagMeasure, m, 0, Filled(in, 30));
  const int rests = in.U8() % 4;
  for (int r = 0; r < rests; ++r) {
    std::vector<uint8_t> rest = Filled(in, 24);
    Put16(rest, 2, in.Number(-3, 28));
    Add(part, simhost::kTagMultiMeasureRest, static_cast<uint16_t>(in.Number(0, 24)), 0, rest);
  }
}

// Up to 23 units. Bytes below 128 give printable characters from 0x20 to 0x7E; the others take any
// 16-bit unit, also 0 or half of a surrogate pair.
std::u16string Name(Bytes& in) {
  std::u16string name;
  const int length = in.U8() % 24;
  for (int i = 0; i < length; ++i) {
    const uint8_t kind = in.U8();
    name.push_back(kind < 128 ? static_cast<char16_t>(0x20 + kind % 95) : in.U16());
  }
  if (in.U8() == 255) name.append(600, u'x');  // very long
  return name;
}

// The first part has ID 0, the score, so there is at least one part to be current.
SimDocument MakeDocument(Bytes& in) {
  SimDocument document;
  document.number = static_cast<int16_t>(in.U8() % 3);
  const int parts = 1 + in.U8() % 6;
  const uint8_t currentChoice = in.U8();  // read early: later bytes may run out
  std::set<uint16_t> ids;
  for (int i = 0; i < parts; ++i) {
    SimPart part;
    uint16_t id = 0;
    if (i > 0) {
      // IDs stay unique and never become 0xFFFF. A drawn 0xFFFF wraps to 0, which the score has,
      // and moves on to the first free ID. With at most six parts the search ends soon.
      id = in.U8() < 200 ? static_cast<uint16_t>(i) : in.U16();
      while (ids.count(id) != 0 || id == 0xFFFF) id = static_cast<uint16_t>(id + 1);
    }
    ids.insert(id);
    part.id = id;
    part.name16 = Name(in);
    // The 8-bit name has one character per unit. Zero becomes a question mark too, so it can't end
    // the name early.
    for (char16_t unit : part.name16)
      part.name.push_back(unit < 0x100 && unit != 0 ? static_cast<char>(unit) : '?');
    std::vector<uint8_t> record(12, 0);
    Put16(record, 2, in.U16());
    Add(part, simhost::kTagPart, id, 0, record);
    MakeLayout(in, part);
    document.parts.push_back(part);
  }
  document.currentPartID = document.parts[currentChoice % document.parts.size()].id;
  const int cells = in.U8() % 8;
  for (int c = 0; c < cells; ++c) {
    simhost::CellKey cell;
    cell.staff = in.Number(-1, 6);
    cell.measure = in.Number(-1, 24);
    cell.layer = static_cast<int16_t>(in.U8() % 6);
    // A first byte of 255 gives 300 entries and takes no second byte; otherwise the next byte
    // gives 0 to 3.
    const int count = in.U8() == 255 ? 300 : in.U8() % 4;
    std::vector<simhost::EntryBytes> entries;
    for (int e = 0; e < count; ++e) {
      simhost::EntryBytes entry(simhost::kEntrySize, 0);
      Put16(entry, 14, static_cast<int16_t>(in.Number(-2, 16)));
      entries.push_back(entry);
    }
    // Stored even when empty, and a cell drawn twice keeps the later entries.
    document.entries[cell] = entries;
  }
  // Drawn apart from the length of shownLayers, so the two may disagree, and the count may be
  // negative.
  document.maxLayers = in.Number(-1, 24);
  document.shownLayers.clear();
  for (int k = in.U8() % 8; k > 0; --k) document.shownLayers.push_back(in.Bit());
  for (int k = in.U8() % 3; k > 0; --k) {
    const int16_t staff = in.Number(-1, 6);
    document.staffSlots[staff] = in.Number(-1, 8);
  }
  return document;
}

// The host's odd answers, drawn from the input.
void MakeHostile(Bytes& in, simhost::DocumentStore& store) {
  static const uint32_t kTags[] = {simhost::kTagPage,         simhost::kTagStaffSystem,
                                   simhost::kTagSystemStaff,  simhost::kTagMeasure,
                                   simhost::kTagFreezeSystem, simhost::kTagMultiMeasureRest,
                                   simhost::kTagPart,         simhost::kTagStaffPercent};
  // The start value runs from -4 to 3, so five of the eight remainders leave the host without
  // refusals and the rest give one to three.
  for (int k = in.U8() % 8 - 4; k > 0; --k) {
    const HostCallKind call = static_cast<HostCallKind>(in.U8() % 6);
    const uint32_t tag = kTags[in.U8() % 8];
    const uint16_t first = static_cast<uint16_t>(in.Number(0, 24));
    // The range covers one to eight numbers. Near 65535 the sum wraps, and last can be below
    // first.
    const uint16_t last = static_cast<uint16_t>(first + in.U8() % 8);
    const int32_t nth = in.U8() % 3;
    simhost::Refusal rule = simhost::Refusal::Of(call, tag);
    rule.Numbers(first, last).Nth(nth);
    store.Refuse(rule);
  }
  // Loads answered with a size of their own; next-record answers that stay.
  const uint32_t sizeTag = kTags[in.U8() % 8];
  // Either -1 or any size up to 65535, which can be far more than the record holds.
  const int32_t size = in.U8() < 128 ? -1 : static_cast<int32_t>(in.U16());
  const uint32_t stayTag = kTags[in.U8() % 8];
  const uint16_t stayAt = static_cast<uint16_t>(in.Number(0, 24));
  // The values above are read whether or not the bit is set, so the bytes that follow keep their
  // meaning.
  if (in.Bit()) {
    // Captures by value, because the locals are gone when the store calls this later.
    store.SetRecordTamper([=](HostCallKind call, const RecordKey& asked, uint16_t* address,
                              int32_t* loaded, int32_t* answer) {
      if (call == HostCallKind::Load && asked.tag == sizeTag && *answer != 0) *loaded = size;
      // Answers with the very record that was asked about, so a walk that doesn't check for
      // progress would never end.
      if (call == HostCallKind::Next && asked.tag == stayTag && asked.number == stayAt) {
        address[0] = asked.number;
        address[1] = asked.inci;
        *answer = 1;
      }
    });
  }
  // Frames that claim fewer entries than they hold, or none at all.
  const uint8_t frameKind = in.U8();
  if (frameKind >= 192) {
    store.SetFrameTamper([frameKind](const simhost::CellKey&, uint8_t* frame, size_t) {
      // The entry count is at offset 18, low byte first. Kinds 192 to 239 claim half of it, so 3
      // becomes 1; from 240 up the claim is -1 to -4, with 255 giving -4.
      const int16_t held = static_cast<int16_t>(frame[18] | (frame[19] << 8));
      const int16_t claimed = frameKind >= 240 ? static_cast<int16_t>(-1 - frameKind % 4)
                                               : static_cast<int16_t>(held / 2);
      frame[18] = static_cast<uint8_t>(claimed & 0xFF);
      frame[19] = static_cast<uint8_t>((claimed >> 8) & 0xFF);
      if (frameKind == 255) std::fill(frame + 14, frame + 18, 0);  // no first entry
    });
  }
}

bool IsRecordWrite(const std::string& function) {
  return function == "FX_SaveEData" || function == "FX_CreateEData" || function == "FX_DeleteEData";
}

// The parts' records as they were, whichever part is current.
bool SameRecords(const SimDocument& one, const SimDocument& other) {
  return one.parts == other.parts && one.entries == other.entries;
}

// What changed outside the parts a run may write, and the document's own data.
std::string ChangesOutside(const SimDocument& before, const SimDocument& after,
                           const std::set<uint16_t>& writable) {
  std::ostringstream text;
  if (before.number != after.number || before.entries != after.entries ||
      before.maxLayers != after.maxLayers || before.shownLayers != after.shownLayers ||
      before.staffSlots != after.staffSlots || before.parts.size() != after.parts.size())
    text << "the document's own data changed\n";
  for (size_t i = 0; i < before.parts.size() && i < after.parts.size(); ++i)
    if (writable.count(before.parts[i].id) == 0 && before.parts[i] != after.parts[i])
      text << "part " << before.parts[i].id << " changed\n";
  return text.str();
}

// The several-parts copy with the user's answers from the input.
class ScriptedCopyToParts : public FCCopyToPartsBlockHandler {
 public:
  ScriptedCopyToParts(FCPart* source, bool rests, ScriptedHost& script)
      : FCCopyToPartsBlockHandler(source, rests), script(script) {}
  bool ProceedWithoutUndo() override { return Ask(); }
  bool ContinueWith(const FCPart&, int32_t, int32_t) override { return Ask(); }
  bool askedAfterTheEnd = false;

 private:
  bool Ask() {
    if (session != nullptr && session->IsEnding()) askedAfterTheEnd = true;
    return script.UserGoesOn();
  }
  ScriptedHost& script;
};

// Checks the rules every piece of work keeps, from the call log's entry
// `firstCall` on: writes only while one of `writable` is current, inside the
// edit when there is one; the edit ended or cancelled; the part shown asked
// back (and shown, unless the host refused); every frame back.
class RunRules {
 public:
  RunRules(const char* work, std::ostringstream& failures, const ScriptedHost& script,
           uint16_t shown)
      : work(work), failures(failures), script(script), shown(shown) {}

  void Check(size_t firstCall, const std::set<uint16_t>& writable, bool undoable, size_t* writes) {
    SimHost& host = SimHost::Get();
    const std::vector<simhost::HostCall>& calls = host.Log().Calls();
    const simhost::HostCall* lastSwitch = nullptr;
    *writes = 0;
    for (size_t k = firstCall; k < calls.size(); ++k) {
      const simhost::HostCall& call = calls[k];
      if (call.function == "FX_SetCurrentPartID") lastSwitch = &call;
      if (!IsRecordWrite(call.function)) continue;
      ++*writes;
      if (undoable && !call.insideEdit) Fail() << call.function << " outside the edit\n";
      if (writable.count(call.currentPartID) == 0)
        Fail() << call.function << " while part " << call.currentPartID << " was current\n";
    }
    if (host.Documents().CurrentPartID() != shown) {
      if (lastSwitch == nullptr || (lastSwitch->args[0] & 0xFFFF) != shown ||
          !script.RefusedLastSwitch())
        Fail() << "part " << host.Documents().CurrentPartID() << " is current instead of part "
               << shown << "\n";
    }
    if (hostbridge::EditNestingCount() != 0 || host.Edits().IsOpen())
      Fail() << "an edit was left open\n";
    if (host.Documents().Frames().outstanding != 0) Fail() << "a frame was kept\n";
  }

  std::ostringstream& Fail() {
    failures << work << ": ";
    return failures;
  }

 private:
  const char* work;
  std::ostringstream& failures;
  const ScriptedHost& script;
  uint16_t shown;
};

// After a copy: a refused or failed one left the document as it was, a
// committed one is undone (or, without an edit, the document put back) for
// the work that follows.
void CheckAndPutBack(RunRules& rules, bool result, bool undoable, size_t writes,
                     const SimDocument& before, const std::set<uint16_t>& writable) {
  SimHost& host = SimHost::Get();
  const SimDocument after = host.Documents().Current();
  if (!result && !SameRecords(after, before))
    rules.Fail() << "a refused copy changed the document\n";
  if (!result && !undoable && writes != 0)
    rules.Fail() << "a refused copy without undo made " << writes << " writes\n";
  const std::string outside = ChangesOutside(before, after, writable);
  if (!outside.empty()) rules.Fail() << outside;
  if (result && undoable && writes != 0) {
    if (!host.Edits().Undo() || !SameRecords(host.Documents().Current(), before))
      rules.Fail() << "undoing the copy did not restore the document\n";
  }
  host.Documents().Current() = before;
}

// The parts current at the record writes from the call log's entry `from` on.
std::set<uint16_t> PartsWrittenFrom(size_t from) {
  const std::vector<simhost::HostCall>& calls = SimHost::Get().Log().Calls();
  std::set<uint16_t> parts;
  for (size_t k = from; k < calls.size(); ++k)
    if (IsRecordWrite(calls[k].function)) parts.insert(calls[k].currentPartID);
  return parts;
}

// The rules of a copy whose session ended inside one of its host calls: it
// asked nothing more; with an open edit it answered false, so that the
// block cancelled the edit; without one it wrote on only into the part it
// had taken up.
void CheckTheEnd(RunRules& rules, const ScriptedHost& script, bool result, bool undoable,
                 bool askedAfterTheEnd) {
  if (askedAfterTheEnd) rules.Fail() << "a question was asked after the session ended\n";
  if (undoable && result) rules.Fail() << "the edit was committed after the session ended\n";
  const std::set<uint16_t> written = PartsWrittenFrom(script.EndedAtCall());
  if (!undoable && written.size() > 1)
    rules.Fail() << "after the session ended " << written.size() << " parts were written\n";
}

// The work of one input, in the session the script may end: the dialog's
// part list, the one-part copy, the several-parts copy and the judging.
void RunWork(Bytes& in, ScriptedHost& script, FuzzSession& session, const SimDocument& before,
             uint16_t shown, bool rests, uint8_t sourceChoice, std::ostringstream& failures,
             Reached* reached) {
  SimHost& host = SimHost::Get();
  // The dialog's part list: loaded, sorted, rows for the parts it lists, the
  // status line's name, and the timer's reload and comparison.
  FCParts parts;
  parts.LoadAll();
  __FCPartSorterByID sorter;
  parts.Sort(sorter);
  FCPart* current = parts.GetCurrent();
  FCString name;
  int32_t rows = 0;
  for (int32_t i = 0; i < parts.GetCount(); ++i) {
    FCPart* part = parts.GetItemAt(i);
    const bool listed = part->GetPartID() != 0 && part != current;
    part->userData = listed ? rows++ : -1;
    if (listed) part->GetName(name);
  }
  if (current != nullptr) current->GetName(name);
  FCParts reloaded;
  reloaded.LoadAll();
  reloaded.Sort(sorter);
  // A host that refuses only some loads may answer differently; only the walk matters.
  reloaded.IsIdenticalList(parts);

  FCPart* source =
      rows > 0 ? dynamic_cast<FCPart*>(parts.FindUserData(sourceChoice % rows)) : nullptr;
  // The parts the several-parts dialog offers, and those the input selects.
  std::vector<FCPart*> targets;
  std::set<uint16_t> targetIDs;
  for (int32_t i = 0; source != nullptr && i < parts.GetCount(); ++i) {
    FCPart* part = parts.GetItemAt(i);
    if (part->GetPartID() == 0 || part->IsIdentical(source) || !in.Bit()) continue;
    targets.push_back(part);
    targetIDs.insert(part->GetPartID());
  }

  // The copy from the chosen row, when the dialog offers one.
  if (current != nullptr && current->GetPartID() != 0 && source != nullptr) {
    RunRules rules("one-part copy", failures, script, shown);
    const size_t firstCall = host.Log().Calls().size();
    const bool goOn = script.UserGoesOn();
    script.SetSession(&session);
    const copytest::CopyOutcome outcome =
        copytest::RunCopy(source->GetPartID(), rests, goOn, &session);
    script.SetSession(nullptr);
    if (reached != nullptr) *reached = outcome.result ? Reached::Copied : Reached::Refused;
    size_t writes = 0;
    rules.Check(firstCall, {shown}, outcome.undoable, &writes);
    if (session.ending)
      CheckTheEnd(rules, script, outcome.result, outcome.undoable, outcome.askedAfterTheEnd);
    CheckAndPutBack(rules, outcome.result, outcome.undoable, writes, before, {shown});
    // Ended: nothing more reaches the host, also not the parts freed.
    if (session.ending) {
      script.Seal();
      return;
    }
  }

  // The several-parts copy from the same source onto the selected parts.
  if (source != nullptr && !targets.empty()) {
    RunRules rules("several-parts copy", failures, script, shown);
    const size_t firstCall = host.Log().Calls().size();
    bool result = false;
    bool undoable = false;
    bool askedAfterTheEnd = false;
    {
      ScriptedCopyToParts handler(source, rests, script);
      handler.session = &session;
      for (FCPart* target : targets) handler.AddDestination(target);
      FCString editName;
      editName.SetCString("Copy Layout (from a part to several)");
      FCUndoBlock block;
      script.SetSession(&session);
      result = block.Run(&handler, &editName);
      script.SetSession(nullptr);
      undoable = handler.undoable;
      askedAfterTheEnd = handler.askedAfterTheEnd;
    }
    size_t writes = 0;
    rules.Check(firstCall, targetIDs, undoable, &writes);
    if (session.ending) CheckTheEnd(rules, script, result, undoable, askedAfterTheEnd);
    CheckAndPutBack(rules, result, undoable, writes, before, targetIDs);
    // Ended: nothing more reaches the host, also not the parts freed.
    if (session.ending) {
      script.Seal();
      return;
    }
  }

  // The several-parts dialog's verdicts, a slice at a time.
  if (source != nullptr) {
    RunRules rules("judging", failures, script, shown);
    const size_t firstCall = host.Log().Calls().size();
    {
      FCPartJudging judging;
      judging.Start(source, rests, targets);
      // Slices of a few dozen to a thousand host calls, as the dialog's timer
      // gives them: smaller ones only multiply the switches.
      const uint32_t budget = 40 + 4u * in.U8();
      int32_t slices = 0;
      script.SetSession(&session);
      // An ended session gives no further slice: the judging goes with the dialog.
      while (!judging.Continue(budget) && !session.ending)
        if (++slices == 100000) {
          rules.Fail() << "the judging does not end\n";
          break;
        }
      script.SetSession(nullptr);
      if (!session.ending && judging.GetJudgedCount() != judging.GetCount())
        rules.Fail() << "a verdict is not known at the end\n";
    }
    size_t writes = 0;
    rules.Check(firstCall, {}, false, &writes);
    if (!SameRecords(host.Documents().Current(), before))
      rules.Fail() << "the judging changed the document\n";
  }
}

}  // namespace

std::string RunInput(const uint8_t* data, size_t size, Reached* reached) {
  Bytes in(data, size);
  static const uint32_t kVersions[] = {0x10FF0000, 0x11000000, 0x12000000, 0x12050000};
  SimHost& host = SimHost::Get();
  host.Reset();
  hostbridge::ResetForTesting();
  hostVersionWord = kVersions[in.U8() % 4];
  const bool rests = in.Bit();
  const uint8_t sourceChoice = in.U8();
  host.Documents().Open(MakeDocument(in));
  MakeHostile(in, host.Documents());
  const SimDocument before = host.Documents().Current();
  const uint16_t shown = before.currentPartID;
  std::ostringstream failures;
  if (reached != nullptr) *reached = Reached::PartListOnly;
  {
    // From here on every host call may take its answer from the input.
    ScriptedHost script(in, host);
    FuzzSession session;
    RunWork(in, script, session, before, shown, rests, sourceChoice, failures, reached);
    script.Seal();
    failures << script.CallsAfterTheEnd();
    failures << script.WrongSizes();
    if (script.BeyondBound())
      failures << "more host calls than the data handed over justifies (" << script.Calls()
               << ", bound " << script.CallBound() << ")\n";
  }
  if (!host.Documents().Frames().AllReturnedOnce()) failures << "a frame was kept or freed twice\n";
  host.Reset();
  hostbridge::ResetForTesting();
  hostVersionWord = 0x12050000;
  return failures.str();
}

}  // namespace fuzzinput
