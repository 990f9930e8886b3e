// The watch that the dialogs' polls look through: on a document of 2,000
// parts a look costs at most 2,000 host calls, nothing unchanged is ever
// taken for a change, and every change the dialogs show (a part renamed,
// added, removed or moved, its record gone, another part or document shown)
// is seen within the looks that the chain needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "dialogs/FCPartsWatch.h"
#include "framework/core/FCString.h"
#include "framework/data/FCPart.h"
#include "tests/common/DocumentTestSupport.h"

namespace {

using simhost::DocumentBuilder;

constexpr int kLargeParts = 2000;
// The chain's places and its end, a look's worth at a time.
constexpr int kLooksForTheLargeChain = (kLargeParts + 1 + 1 + FCPartsWatch::kPartsPerLook - 1) /
                                       static_cast<int>(FCPartsWatch::kPartsPerLook);

// The score and parts 1 to `count`, one staff each; the host shows part 1.
DocumentBuilder Parts(int count) {
  DocumentBuilder builder;
  builder.Score().Staves({1});
  for (int id = 1; id <= count; ++id)
    builder.Part(static_cast<uint16_t>(id), "Player " + std::to_string(id)).Staves({1});
  builder.CurrentPart(1);
  return builder;
}

class PartsWatch : public DocumentFixture {
 protected:
  // Loads the parts as a dialog does, and watches them with every part's
  // name but the score's.
  void WatchAsLoaded() {
    FCParts parts;
    parts.LoadAll();
    std::vector<uint16_t> chain;
    std::map<uint16_t, std::u16string> names;
    FCString name;
    for (int32_t index = 0; index < parts.GetCount(); ++index) {
      const FCPart* part = parts.GetItemAt(index);
      chain.push_back(part->GetPartID());
      if (part->GetPartID() == 0) continue;
      part->GetDisplayName(name);
      names[part->GetPartID()] = std::u16string(name.GetUTF16());
    }
    watch_.Watch(parts, chain, names);
  }

  // The looks until the watch sees a change, at most `limit`; 0 when it
  // saw none.
  int LooksUntilChanged(int limit) {
    for (int look = 1; look <= limit; ++look)
      if (watch_.LooksChanged()) return look;
    return 0;
  }

  // The host calls of one look.
  uint32_t CallsOfOneLook() {
    const uint32_t before = hostbridge::CallCount();
    EXPECT_FALSE(watch_.LooksChanged());
    return hostbridge::CallCount() - before;
  }

  simhost::SimPart& Part(uint16_t id) { return *Document().FindPart(id); }

  FCPartsWatch watch_;
};

TEST_F(PartsWatch, ALookAtTwoThousandPartsCostsAtMostTwoThousandHostCalls) {
  Open(Parts(kLargeParts));
  WatchAsLoaded();
  uint32_t most = 0;
  for (int look = 0; look < 2 * kLooksForTheLargeChain; ++look)
    most = std::max(most, CallsOfOneLook());
  EXPECT_LE(most, 2000u);
  // It walks as far as its budget allows.
  EXPECT_GE(most, 3 * FCPartsWatch::kPartsPerLook);
}

TEST_F(PartsWatch, ALookAtAFewPartsWalksThemAllOnce) {
  Open(Parts(3));
  WatchAsLoaded();
  // Shown part and document, then three calls for each of the four parts
  // (the score has no name to read), and the chain's end.
  EXPECT_EQ(CallsOfOneLook(), 2u + 4u * 3u - 1u);
}

TEST_F(PartsWatch, NothingWatchedIsAChange) {
  Open(Parts(3));
  EXPECT_TRUE(watch_.LooksChanged());
  WatchAsLoaded();
  watch_.Forget();
  EXPECT_TRUE(watch_.LooksChanged());
}

// A host whose part chain names `next` after the part `id`.
void NextOf(uint16_t id, uint16_t next) {
  simhost::SimHost::Get().SetAnswerHook(
      [id, next](const simhost::HostCall& call, intptr_t* result) {
        if (call.function == "FX_GetNextPartID" && static_cast<uint16_t>(call.args[0]) == id)
          *result = next;
      });
}

// Chains that end otherwise than with "no next part": a look walks them
// again and again and sees no change.
struct EndCase {
  const char* name;
  std::function<void(simhost::SimDocument&)> shape;
};

std::ostream& operator<<(std::ostream& out, const EndCase& row) { return out << row.name; }

class ChainEnds : public PartsWatch, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ChainEnds, LookUnchangedLookAfterLook) {
  simhost::SimDocument document = Parts(5).Build();
  GetParam().shape(document);
  Host().Documents().Open(document);
  WatchAsLoaded();
  EXPECT_EQ(LooksUntilChanged(5), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Watch, ChainEnds,
    ::testing::Values(
        EndCase{"NoNextPart", [](simhost::SimDocument&) {}},
        EndCase{"APartWhoseRecordDoesNotLoad",
                [](simhost::SimDocument& document) { document.FindPart(3)->records.clear(); }},
        EndCase{"NoScoreRecord",
                [](simhost::SimDocument& document) { document.FindPart(0)->records.clear(); }},
        EndCase{"OnlyTheScore", [](simhost::SimDocument& document) { document.parts.resize(1); }},
        // The chain comes back to a part met before: the last one, an
        // earlier one, the score.
        EndCase{"TheLastPartNamedAsItsOwnNext", [](simhost::SimDocument&) { NextOf(4, 4); }},
        EndCase{"AnEarlierPartNamedAsTheNext", [](simhost::SimDocument&) { NextOf(4, 2); }},
        EndCase{"TheScoreNamedAsTheNext", [](simhost::SimDocument&) { NextOf(4, 0); }}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// Changes in the host, each seen within the looks the chain needs, at its
// start and at its far end of 2,000 parts.
struct ChangeCase {
  const char* name;
  std::function<void(simhost::DocumentStore&, uint16_t part)> change;
};

std::ostream& operator<<(std::ostream& out, const ChangeCase& row) { return out << row.name; }

class ChangesInTheHost : public PartsWatch,
                         public ::testing::WithParamInterface<std::tuple<ChangeCase, uint16_t>> {};

TEST_P(ChangesInTheHost, AreSeenWithinTheLooksTheChainNeeds) {
  const ChangeCase& row = std::get<0>(GetParam());
  const uint16_t part = std::get<1>(GetParam());
  Open(Parts(kLargeParts));
  WatchAsLoaded();
  // Half way through the chain, so that the change lies behind the look's
  // place as well as before it.
  ASSERT_EQ(LooksUntilChanged(kLooksForTheLargeChain / 2), 0);
  row.change(Store(), part);
  EXPECT_NE(LooksUntilChanged(kLooksForTheLargeChain), 0);
}

uint16_t LastPart() { return static_cast<uint16_t>(kLargeParts); }

INSTANTIATE_TEST_SUITE_P(
    Watch, ChangesInTheHost,
    ::testing::Combine(::testing::Values(ChangeCase{"Renamed",
                                                    [](simhost::DocumentStore& store, uint16_t id) {
                                                      store.Current().FindPart(id)->name16 =
                                                          u"Renamed";
                                                    }},
                                         ChangeCase{"NowWithoutAName",
                                                    [](simhost::DocumentStore& store, uint16_t id) {
                                                      store.Current().FindPart(id)->name16.clear();
                                                    }},
                                         ChangeCase{"ItsRecordGone",
                                                    [](simhost::DocumentStore& store, uint16_t id) {
                                                      store.Current().FindPart(id)->records.clear();
                                                    }},
                                         ChangeCase{"MovedInTheList",
                                                    [](simhost::DocumentStore& store, uint16_t id) {
                                                      simhost::RecordMap& records =
                                                          store.Current().FindPart(id)->records;
                                                      std::vector<uint8_t>& record =
                                                          records.at(KeyOf(simhost::kTagPart, id));
                                                      record[2] ^= 0x40;
                                                    }},
                                         ChangeCase{"Removed",
                                                    [](simhost::DocumentStore& store, uint16_t id) {
                                                      auto& parts = store.Current().parts;
                                                      for (auto each = parts.begin();
                                                           each != parts.end(); ++each)
                                                        if (each->id == id) {
                                                          parts.erase(each);
                                                          break;
                                                        }
                                                    }},
                                         ChangeCase{"AnotherAddedAfterIt",
                                                    [](simhost::DocumentStore& store, uint16_t id) {
                                                      auto& parts = store.Current().parts;
                                                      simhost::SimPart added =
                                                          *store.Current().FindPart(id);
                                                      added.id = 9000;
                                                      for (auto each = parts.begin();
                                                           each != parts.end(); ++each)
                                                        if (each->id == id) {
                                                          parts.insert(each + 1, added);
                                                          break;
                                                        }
                                                    }},
                                         ChangeCase{"ShownInTheHost",
                                                    [](simhost::DocumentStore& store, uint16_t id) {
                                                      store.Current().currentPartID =
                                                          id == 1 ? 2 : id;
                                                    }},
                                         ChangeCase{"InAnotherDocumentShown",
                                                    [](simhost::DocumentStore& store, uint16_t) {
                                                      std::vector<simhost::SimDocument> documents =
                                                          store.All();
                                                      documents.push_back(Parts(3).Build());
                                                      documents.back().number = 2;
                                                      store.Open(documents, 1);
                                                    }}),
                       ::testing::Values(uint16_t{1}, LastPart())),
    [](const ::testing::TestParamInfo<std::tuple<ChangeCase, uint16_t>>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == 1 ? "First" : "Last");
    });

// The list ended at a part whose record did not load; now it loads, and the
// host would list it and those after it.
TEST_F(PartsWatch, ARecordThatEndedTheChainLoadingAgainIsAChange) {
  Open(Parts(5));
  const simhost::RecordMap kept = Part(3).records;
  Part(3).records.clear();
  WatchAsLoaded();
  ASSERT_EQ(LooksUntilChanged(2), 0);
  Part(3).records = kept;
  EXPECT_EQ(LooksUntilChanged(2), 1);
}

// The score's name is shown nowhere: a change of it is none for the dialogs.
TEST_F(PartsWatch, TheScoresNameIsNotWatched) {
  Open(Parts(3));
  WatchAsLoaded();
  Part(0).name16 = u"Full Score";
  EXPECT_EQ(LooksUntilChanged(3), 0);
}

}  // namespace
