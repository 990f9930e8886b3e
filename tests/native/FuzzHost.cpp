#include "tests/native/FuzzHost.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "framework/data/FCPart.h"

namespace fuzzinput {

namespace {

using simhost::HostCall;

const uint32_t kTags[] = {simhost::kTagPage,         simhost::kTagStaffSystem,
                          simhost::kTagSystemStaff,  simhost::kTagMeasure,
                          simhost::kTagFreezeSystem, simhost::kTagMultiMeasureRest,
                          simhost::kTagPart,         simhost::kTagStaffPercent};

// A decision byte below this leaves the call to the model.
constexpr uint8_t kHonest = 144;
// With teardown allowed, this decision ends the session inside the call.
constexpr uint8_t kTeardown = kHonest - 1;
// From here to kTampered, a call that can be refused is refused.
constexpr uint8_t kTampered = 160;

// The size of a record of the tag in the data version, 0 for an unknown one.
size_t RecordSize(uint32_t tag, HostSlot version) {
  switch (tag) {
    case simhost::kTagPage:
      return simhost::kPageSize;
    case simhost::kTagStaffSystem:
      return simhost::kStaffSystemSize;
    case simhost::kTagSystemStaff:
      return simhost::kSystemStaffSize;
    case simhost::kTagStaffPercent:
      return simhost::kStaffPercentSize;
    case simhost::kTagMeasure:
      return version == simhost::kMeasureVersion26 ? simhost::kMeasureSize26
                                                   : simhost::kMeasureSize30;
    case simhost::kTagFreezeSystem:
      return simhost::kFreezeSystemSize;
    case simhost::kTagMultiMeasureRest:
      return simhost::kMultiMeasureRestSize;
    case simhost::kTagPart:
      return simhost::kPartRecordSize;
    default:
      return 0;
  }
}

// The calls whose answers the script may change: those that hand over data.
bool TakesADecision(const std::string& function) {
  static const std::set<std::string> kFunctions = {
      "FX_LoadEData",         "FX_NextEData",
      "FX_SaveEData",         "FX_CreateEData",
      "FX_DeleteEData",       "FX_SetCurrentPartID",
      "FX_GetNextPartID",     "FX_GetPartName",
      "FX_GetPartName_UTF16", "FX_GetMaxLayers",
      "FX_GetShowLayer",      "FX_InstToSlot",
      "FX_SlotToInst",        "FX_LoadTGF",
      "FX_StartFinaleEdit",   "FX_StartFinaleEdit_UTF16",
      "FX_UpdateLayout"};
  return kFunctions.count(function) != 0;
}

// The calls a host may refuse without the model acting on them. Ending or
// cancelling an edit is never refused: no plug-in could then keep the
// document as it was.
bool CanBeRefused(const std::string& function) {
  static const std::set<std::string> kFunctions = {
      "FX_LoadEData",   "FX_NextEData",       "FX_SaveEData",
      "FX_CreateEData", "FX_DeleteEData",     "FX_SetCurrentPartID",
      "FX_LoadTGF",     "FX_StartFinaleEdit", "FX_StartFinaleEdit_UTF16"};
  return kFunctions.count(function) != 0;
}

template <typename T>
T* At(HostSlot slot) {
  return reinterpret_cast<T*>(slot);
}

uint16_t WordIn(const uint8_t* bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace

ScriptedHost::ScriptedHost(Bytes& in, simhost::SimHost& host) : in_(in), host_(host) {
  const uint8_t flags = in_.U8();
  if ((flags & 1) != 0) {
    rules_.walkTag = kTags[in_.U8() % 8];
    rules_.walkMode = in_.U8() % 3;
    rules_.walkFrom = static_cast<uint16_t>(in_.U8() % 8);
  }
  if ((flags & 2) != 0) {
    rules_.partCircle = true;
    rules_.circleFrom = static_cast<uint16_t>(in_.U8() % 8);
    rules_.circleTo = static_cast<uint16_t>(in_.U8() % 8);
  }
  if ((flags & 4) != 0) {
    static const int16_t kLayerCounts[] = {-1, 0, 1, 4, 20, 21, 24, 32767};
    rules_.layers = true;
    rules_.layerCount = kLayerCounts[in_.U8() % 8];
  }
  if ((flags & 8) != 0) rules_.shortTag = kTags[in_.U8() % 8];
  teardown_ = (flags & 16) != 0;
  host_.SetRefuseHook([this](const HostCall& call) { return Refuses(call); });
  host_.SetAnswerHook([this](const HostCall& call, intptr_t* result) { Answered(call, result); });
}

ScriptedHost::~ScriptedHost() {
  host_.SetRefuseHook(nullptr);
  host_.SetAnswerHook(nullptr);
}

bool ScriptedHost::UserGoesOn() { return in_.U8() < 224; }

uint64_t ScriptedHost::CallBound() const {
  // Each copy or judging reads every record a few times per part it goes
  // through, and every covered measure once per staff of each part, at most
  // 61 calls a cell (the layer count, then slot, frame and hand-back for up
  // to 20 layers).
  const uint64_t passes = 2 * partIDs_.size() + 6;
  uint64_t span = 0;
  for (const auto& rest : restSpans_) span += static_cast<uint64_t>(rest.second);
  const uint64_t data = records_.size() + framesAndEntries_ + partIDs_.size();
  return 5000 + 64 * in_.Consumed() + 12 * passes * (data + 1) +
         64 * passes * (span + 1) * (staffListEntries_.size() + 1);
}

bool ScriptedHost::Refuses(const HostCall& call) {
  ++calls_;
  decision_ = 0;
  if (sealed_)
    callsAfterTheEnd_ += call.function + " after the session ended and the work unwound\n";
  CheckWriteSize(call);
  if (call.function == "FX_SetCurrentPartID") refusedLastSwitch_ = false;
  if (beyondBound_ || calls_ > CallBound()) {
    // Teardown and everything else aside: from here on the host answers
    // nothing, so that the run ends, and the bound is reported broken.
    beyondBound_ = true;
    return call.function != "FX_EndFinaleEdit" && call.function != "FX_CancelFinaleEdit" &&
           call.function != "FX_FreeTGF";
  }
  if (!TakesADecision(call.function)) return false;
  decision_ = in_.U8();
  // The session ends inside this call (FinaleExtensionTerminate from the
  // host's message loop); the call itself is answered as the model does.
  if (decision_ == kTeardown && teardown_ && session_ != nullptr && !session_->ending) {
    session_->ending = true;
    endedAtCall_ = host_.Log().Calls().size() - 1;
  }
  const bool refused = decision_ >= kHonest && decision_ < kTampered && CanBeRefused(call.function);
  if (refused && call.function == "FX_SetCurrentPartID") refusedLastSwitch_ = true;
  return refused;
}

void ScriptedHost::CheckWriteSize(const HostCall& call) {
  if (call.function != "FX_SaveEData" && call.function != "FX_CreateEData") return;
  const uint32_t tag = static_cast<uint32_t>(call.args[0]);
  const size_t size = RecordSize(tag, call.args[4]);
  const int32_t sent = static_cast<int32_t>(static_cast<uint32_t>(call.args[3]));
  if (size != 0 && sent != static_cast<int32_t>(size)) {
    std::ostringstream text;
    text << call.function << " of tag " << std::hex << tag << std::dec << " with " << sent
         << " bytes, not " << size << "\n";
    wrongSizes_ += text.str();
  }
}

void ScriptedHost::Answered(const HostCall& call, intptr_t* result) {
  const std::string& function = call.function;
  // The rules first: they hold whatever the decision byte says.
  if (function == "FX_NextEData" && rules_.walkTag != 0 && call.args[0] == rules_.walkTag &&
      call.address.size() >= 2 && call.address[0] >= rules_.walkFrom) {
    uint16_t* address = At<uint16_t>(call.args[1]);
    if (rules_.walkMode == 0) {
      address[0] = call.address[0];
      address[1] = call.address[1];
    } else if (rules_.walkMode == 1) {
      address[0] = rules_.walkTag == simhost::kTagMultiMeasureRest ? 0 : 1;
      address[1] = 0;
    } else {
      address[0] = call.address[0];
      address[1] = static_cast<uint16_t>(call.address[1] + 1);
    }
    *result = 1;
  }
  if (function == "FX_GetNextPartID" && rules_.partCircle &&
      static_cast<uint16_t>(call.args[0]) == rules_.circleFrom)
    *result = rules_.circleTo;
  if (function == "FX_GetMaxLayers" && rules_.layers) *result = rules_.layerCount;
  if (function == "FX_LoadEData" && rules_.shortTag != 0 && call.args[0] == rules_.shortTag &&
      *result != 0) {
    int32_t* size = At<int32_t>(call.args[3]);
    *size = static_cast<int32_t>(RecordSize(rules_.shortTag, call.args[4])) - 1;
  }

  if (decision_ >= kTampered) {
    const uint8_t kind = static_cast<uint8_t>(decision_ - kTampered);
    if (function == "FX_LoadEData") {
      TamperLoad(call, result, kind);
    } else if (function == "FX_NextEData" && call.address.size() >= 2) {
      uint16_t* address = At<uint16_t>(call.args[1]);
      switch (kind % 4) {
        case 0:  // the same record again
          address[0] = call.address[0];
          address[1] = call.address[1];
          break;
        case 1:  // one back
          address[0] = static_cast<uint16_t>(call.address[0] - 1);
          address[1] = 0;
          break;
        case 2:  // a few on
          address[0] = static_cast<uint16_t>(call.address[0] + 1 + in_.U8() % 4);
          address[1] = 0;
          break;
        default:  // anywhere
          address[0] = in_.U16();
          address[1] = in_.U16();
          break;
      }
      *result = 1;
    } else if (function == "FX_SaveEData" || function == "FX_CreateEData" ||
               function == "FX_DeleteEData") {
      *result = *result != 0 ? 0 : 1;
    } else if (function == "FX_GetNextPartID") {
      switch (kind % 4) {
        case 0:
          *result = 0xFFFF;
          break;
        case 1:  // back to the part asked about
          *result = static_cast<uint16_t>(call.args[0]);
          break;
        case 2:  // a small ID, often one of the document's
          *result = in_.U8() % 8;
          break;
        default:
          *result = in_.U16();
          break;
      }
    } else if (function == "FX_GetPartName" || function == "FX_GetPartName_UTF16") {
      *result = (kind % 8) == 0 ? 0 : NewName(function == "FX_GetPartName_UTF16");
    } else if (function == "FX_GetMaxLayers") {
      static const int16_t kCounts[] = {-1, 0, 1, 4, 20, 21, 24, 32767, -32768, 3};
      *result = kCounts[kind % 10];
    } else if (function == "FX_GetShowLayer") {
      *result = kind & 1;
    } else if (function == "FX_InstToSlot" || function == "FX_SlotToInst") {
      *result = static_cast<int16_t>(kind % 2 == 0 ? in_.U8() % 8 : in_.U16());
    } else if (function == "FX_LoadTGF" && *result != 0) {
      TamperFrame(reinterpret_cast<uint8_t*>(*result), kind);
    } else if (function == "FX_UpdateLayout") {
      *result = static_cast<int16_t>(in_.U16());
    }
  }
  Tally(call, *result);
}

void ScriptedHost::TamperLoad(const HostCall& call, intptr_t* result, uint8_t kind) {
  const uint32_t tag = static_cast<uint32_t>(call.args[0]);
  uint8_t* buffer = At<uint8_t>(call.args[2]);
  int32_t* size = At<int32_t>(call.args[3]);
  const int32_t recordSize = static_cast<int32_t>(RecordSize(tag, call.args[4]));
  switch (kind % 4) {
    case 0: {  // another size
      static const int32_t kOffsets[] = {-1, -2, 1, 4, -100000};
      const uint8_t pick = in_.U8();
      *size = pick % 8 < 5 ? recordSize + kOffsets[pick % 8] : (pick % 8 == 5 ? 0 : -1);
      if (pick >= 250) *size = 0x7FFFFFFF;
      break;
    }
    case 1:  // a record the model may not have, with bytes of the input's
      *result = 1;
      *size = recordSize;
      for (int32_t i = 0; i < recordSize; ++i) buffer[i] = in_.U8();
      break;
    case 2:  // loaded, but said not to be
      *result = 0;
      break;
    default:  // other bytes within the record: a rest's end, a system's measures
      if (*result != 0 && recordSize >= 4) {
        const size_t offset = (in_.U8() % (recordSize / 2)) * 2;
        buffer[offset] = in_.U8();
        buffer[offset + 1] = in_.U8();
      }
      break;
  }
}

void ScriptedHost::TamperFrame(uint8_t* frame, uint8_t kind) {
  int16_t count = static_cast<int16_t>(WordIn(frame, simhost::kFrameEntryCount));
  const uint8_t* first = nullptr;
  std::memcpy(&first, frame + simhost::kFrameFirstEntry, sizeof(first));
  // The frame's memory holds `count` entries: a count beyond that is only
  // told together with an address no frame's entries can have, so that a
  // plug-in that reads a frame it should not faults instead of reading on.
  switch (kind % 6) {
    case 0:
      count = static_cast<int16_t>(-1 - in_.U8() % 4);
      break;
    case 1:
      count = static_cast<int16_t>(count > 0 ? in_.U8() % (count + 1) : 0);
      break;
    case 2:
      count = static_cast<int16_t>(1 + in_.U8());
      first = nullptr;
      break;
    case 3:
      count = static_cast<int16_t>(1 + in_.U8());
      first = frame + 4;  // over the header
      break;
    case 4:
      count = static_cast<int16_t>(2 + in_.U8());
      first = reinterpret_cast<const uint8_t*>(UINTPTR_MAX - 100);  // past the end of memory
      break;
    default:
      count = static_cast<int16_t>(0x8000 | in_.U8());
      break;
  }
  frame[simhost::kFrameEntryCount] = static_cast<uint8_t>(count & 0xFF);
  frame[simhost::kFrameEntryCount + 1] = static_cast<uint8_t>((count >> 8) & 0xFF);
  std::memcpy(frame + simhost::kFrameFirstEntry, &first, sizeof(first));
}

intptr_t ScriptedHost::NewName(bool wide) {
  // A short name of the input's, or a buffer of the longest name the
  // plug-in reads with no terminator in it.
  const uint8_t length = in_.U8();
  const bool unterminated = length >= 224;
  const size_t units = unterminated ? FCPart::kNameLimit : length % 24 + 1u;
  if (wide) {
    names16_.emplace_back(new char16_t[units]);
    char16_t* name = names16_.back().get();
    for (size_t i = 0; i < units; ++i) name[i] = in_.U8() < 200 ? u'a' : in_.U16();
    if (!unterminated) name[units - 1] = 0;
    return reinterpret_cast<intptr_t>(name);
  }
  names_.emplace_back(new char[units]);
  char* name = names_.back().get();
  for (size_t i = 0; i < units; ++i) name[i] = static_cast<char>(0x20 + in_.U8() % 0xE0);
  if (!unterminated) name[units - 1] = 0;
  return reinterpret_cast<intptr_t>(name);
}

void ScriptedHost::Tally(const HostCall& call, intptr_t result) {
  const uint16_t part = host_.Documents().CurrentPartID();
  if (call.function == "FX_LoadEData" && result != 0 && call.address.size() >= 2) {
    const uint32_t tag = static_cast<uint32_t>(call.args[0]);
    const uint16_t third = call.address.size() > 2 ? call.address[2] : 0;
    records_.insert(std::make_tuple(tag, call.address[0], call.address[1], third, part));
    const uint8_t* buffer = At<uint8_t>(call.args[2]);
    if (tag == simhost::kTagMultiMeasureRest) {
      const int32_t first = static_cast<int16_t>(call.address[0]);
      const int32_t end = static_cast<int16_t>(WordIn(buffer, 2));
      int32_t& span = restSpans_[std::make_tuple(part, call.address[0])];
      span = std::max(span, std::max(0, end - first));
    }
    if (tag == simhost::kTagSystemStaff && call.address[0] == 0)
      staffListEntries_.insert(std::make_tuple(part, call.address[1]));
  } else if (call.function == "FX_NextEData" && result != 0 && call.args.size() >= 2) {
    // A walk that only locates records gets their addresses and nothing more.
    const uint16_t* address = At<uint16_t>(call.args[1]);
    records_.insert(std::make_tuple(static_cast<uint32_t>(call.args[0]), address[0], address[1],
                                    uint16_t{0}, part));
  } else if (call.function == "FX_GetNextPartID") {
    partIDs_.insert(static_cast<uint16_t>(call.args[0]));
    partIDs_.insert(static_cast<uint16_t>(result));
  } else if (call.function == "FX_LoadTGF" && result != 0) {
    const int16_t count = static_cast<int16_t>(
        WordIn(reinterpret_cast<const uint8_t*>(result), simhost::kFrameEntryCount));
    framesAndEntries_ += 1 + static_cast<uint64_t>(std::max<int16_t>(count, 0));
  }
}

}  // namespace fuzzinput
