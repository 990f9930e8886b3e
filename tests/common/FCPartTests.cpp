// Parts: the part chain of the current document, the current part, names by
// host version, switching the host's current part and back, list identity,
// and the part list's order by the part record's key.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "framework/core/FCString.h"
#include "framework/data/FCPart.h"
#include "framework/data/FCPartSorterByID.h"
#include "tests/common/DocumentTestSupport.h"

namespace {

using simhost::DocumentBuilder;

// A string without text may give a null pointer, from which a std::u16string must not be built.
std::u16string TextOf(const FCString& text) {
  return text.GetUTF16() != nullptr ? std::u16string(text.GetUTF16()) : std::u16string();
}

// The IDs in list order, so one comparison checks both which parts are there and how they are
// ordered.
std::vector<uint16_t> IDsOf(const FCParts& parts) {
  std::vector<uint16_t> ids;
  for (int32_t i = 0; i < parts.GetCount(); ++i) ids.push_back(parts.GetItemAt(i)->GetPartID());
  return ids;
}

class Parts : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    Open(Score(1));
  }
  // A score with parts 1, 2, 3 in that chain order.
  static DocumentBuilder Score(int16_t number) {
    // The number identifies the document and is what GetDocument returns for its parts. Two scores
    // with different numbers hold parts with the same IDs in different documents.
    DocumentBuilder builder(number);
    builder.Score();
    // Part 1 has two names that differ, so a test can tell from the text which of the two name
    // calls was used.
    builder.Part(1, "Flute").Name16(u"Fl\u00f6te");
    builder.Part(2, "Oboe");
    builder.Part(3, "Horn");
    return builder;
  }
  // Opens a second document and makes it current.
  void OpenSecondDocument() {
    // The documents already open are kept and the new one goes behind them. The 1 given to Open is
    // a position counted from zero, while the new document's own number is 2.
    std::vector<simhost::SimDocument> documents = Store().All();
    documents.push_back(Score(2).Build());
    Store().Open(documents, 1);
  }
};

TEST_F(Parts, LoadAllFollowsTheNextIDChainFromTheScore) {
  FCParts parts;
  // The score is part 0 and heads the chain, so three parts give a list of four.
  EXPECT_EQ(parts.LoadAll(), 4);
  EXPECT_EQ(IDsOf(parts), (std::vector<uint16_t>{0, 1, 2, 3}));
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(parts.GetItemAt(i)->IsLoaded());
    EXPECT_EQ(parts.GetItemAt(i)->GetDocument(), 1);
  }
  // Exchanging the stored parts changes the chain but not the IDs. The list follows the chain and
  // gives 0, 3, 2, 1, and loading again replaces the old items.
  std::swap(Document().parts[1], Document().parts[3]);
  EXPECT_EQ(parts.LoadAll(), 4);
  EXPECT_EQ(IDsOf(parts), (std::vector<uint16_t>{0, 3, 2, 1}));
}

TEST_F(Parts, APartWhoseRecordDoesNotLoadEndsTheList) {
  // The way to part 3 leads through the record of part 2. Without it the list ends after 0 and 1,
  // although part 3 is still stored, and without the score's record it does not even begin.
  Records(2).clear();
  FCParts parts;
  EXPECT_EQ(parts.LoadAll(), 2);
  Records(0).clear();
  EXPECT_EQ(parts.LoadAll(), 0);
}

TEST_F(Parts, APartMadeForTheCurrentPartTakesItsIDAndDocumentFromTheHost) {
  ASSERT_NE(FX_SetCurrentPartID(2), 0);
  // The ID is asked for when the object is made, but no record is read. The part is therefore not
  // loaded, and its sort key reads 0 until it is.
  FCPart current(FCPart::kCurrentPart);
  EXPECT_EQ(current.GetPartID(), 2);
  EXPECT_EQ(current.GetDocument(), 1);
  EXPECT_FALSE(current.IsLoaded());
  EXPECT_EQ(current.GetSortKey(), 0);
  // A new object made from a part carries on its ID, here 2, so it stands for the same part.
  std::unique_ptr<__FCBaseData> made(current.NewObject());
  EXPECT_EQ(static_cast<FCPart*>(made.get())->GetPartID(), 2);
}

TEST_F(Parts, IdentityIsPartIDAndDocument) {
  FCPart loaded(1);
  ASSERT_TRUE(loaded.Load(1));
  FCPart notLoaded(1);
  FCPart other(2);
  // The order matters: parts made before this line belong to document 1, and the part made after
  // it belongs to document 2 although it has the same ID.
  OpenSecondDocument();
  FCPart otherDocument(1);
  FCString text;
  EXPECT_TRUE(loaded.IsIdentical(&notLoaded));
  EXPECT_FALSE(loaded.IsIdentical(&other));
  EXPECT_FALSE(loaded.IsIdentical(&otherDocument));
  EXPECT_FALSE(loaded.IsIdentical(nullptr));
  EXPECT_FALSE(loaded.IsIdentical(&text));
}

TEST_F(Parts, CopyDataFromTakesTheRecordButNotTheIdentity) {
  FCPart source(3);
  ASSERT_TRUE(source.Load(3));
  FCPart copy(1);
  copy.CopyDataFrom(source);
  // The key 3 comes from the record of part 3, while the ID stays 1. After such a copy the two no
  // longer belong to the same part.
  EXPECT_EQ(copy.GetSortKey(), 3);
  EXPECT_EQ(copy.GetPartID(), 1);
  EXPECT_EQ(copy.GetLoadedSize(), 12u);
}

TEST_F(Parts, GetNameAsksTheHostAsItsVersionAllows) {
  struct Case {
    uint32_t hostVersion;
    std::u16string name;
    const char* call;
  };
  // The limits are tested on both sides. Below 0x11000000 a fixed text is given without asking the
  // host, from there up to 0x1203FFFF the narrow name is read, and from 0x12040000 the UTF-16
  // name.
  const Case cases[] = {
      {0x10FFFFFF, u"Not available (due to a bug)", nullptr},
      {0x11000000, u"Flute", "FX_GetPartName"},
      {0x12000000, u"Flute", "FX_GetPartName"},
      {0x1203FFFF, u"Flute", "FX_GetPartName"},
      {0x12040000, u"Fl\u00f6te", "FX_GetPartName_UTF16"},
      {0x12050000, u"Fl\u00f6te", "FX_GetPartName_UTF16"},
  };
  FCPart flute(1);
  for (const Case& c : cases) {
    hostVersionWord = c.hostVersion;
    FCString name;
    // Text from before must be replaced in all cases, also where the host is not asked.
    name.SetCString("old text");
    Log().Clear();
    flute.GetName(name);
    EXPECT_EQ(TextOf(name), c.name) << std::hex << c.hostVersion;
    if (c.call == nullptr) {
      EXPECT_EQ(HostCalls(), std::vector<std::string>());
    } else {
      EXPECT_EQ(HostCalls(), std::vector<std::string>{c.call});
      // The version sent along is the same in all cases and does not follow the host's version.
      EXPECT_EQ(LastArgs(c.call), (std::vector<HostSlot>{1, 0x12050000}));
    }
  }
}

TEST_F(Parts, SwitchToRemembersThePartThatWasCurrentOnce) {
  ASSERT_NE(FX_SetCurrentPartID(3), 0);
  FCPart flute(1);
  FCPart oboe(2);
  flute.SwitchTo();
  EXPECT_EQ(FX_GetCurrentPartID(), 1);
  // Each part object remembers for itself: flute holds 3 and oboe holds 1, the part it found when
  // it switched.
  oboe.SwitchTo();
  EXPECT_EQ(FX_GetCurrentPartID(), 2);
  flute.SwitchTo();  // already switched: remembers 3, switches nothing
  EXPECT_EQ(FX_GetCurrentPartID(), 2);
  flute.SwitchBack();
  EXPECT_EQ(FX_GetCurrentPartID(), 3);
  flute.SwitchBack();  // nothing remembered any more
  EXPECT_EQ(FX_GetCurrentPartID(), 3);
}

TEST_F(Parts, SwitchBackRestoresWhicheverPartIDWasCurrent) {
  // 0xFFFE is -2 as a signed word: it must not pass for "nothing remembered".
  for (uint16_t id : {0xFFFE, 0xFFFD, 0x8000, 0x7FFF, 0}) {
    DocumentBuilder builder;
    builder.Score();
    builder.Part(1, "Flute");
    builder.Part(id, "Other");
    builder.CurrentPart(id);
    Open(builder);
    FCPart flute(1);
    flute.SwitchTo();
    ASSERT_EQ(FX_GetCurrentPartID(), 1) << id;
    flute.SwitchBack();
    EXPECT_EQ(FX_GetCurrentPartID(), id) << id;
  }
}

TEST_F(Parts, SwitchingActsOnlyInThePartsOwnDocument) {
  FCPart flute(1);
  OpenSecondDocument();
  // The part belongs to document 1 while document 2 is current. A part with ID 1 exists there too,
  // so switching by ID alone would show the wrong one.
  flute.SwitchTo();
  EXPECT_EQ(FX_GetCurrentPartID(), 0) << "the second document's current part stays";

  Store().SetCurrentDocument(0);
  flute.SwitchTo();
  EXPECT_EQ(FX_GetCurrentPartID(), 1);
  Store().SetCurrentDocument(1);
  Log().Clear();
  // In the other document this does nothing, yet the remembered part is kept, so the same call
  // works once the first document is current again.
  flute.SwitchBack();
  EXPECT_EQ(CallsTo("FX_SetCurrentPartID"), 0u);
  Store().SetCurrentDocument(0);
  flute.SwitchBack();
  EXPECT_EQ(FX_GetCurrentPartID(), 0) << "the remembered part survived the other document";
}

// A part of the same document that the host will not show (it has no such
// part now): nothing stays remembered, so the part switches once it exists.
TEST_F(Parts, AFailedCheckedSwitchInTheSameDocumentSwitchesBackAndRemembersNothing) {
  ASSERT_NE(FX_SetCurrentPartID(3), 0);
  FCPart missing(7);
  Log().Clear();
  EXPECT_FALSE(missing.SwitchToChecked());
  EXPECT_FALSE(missing.IsSwitched());
  EXPECT_EQ(FX_GetCurrentPartID(), 3);
  // Asked to show the part, then the part shown before.
  const std::vector<simhost::HostCall> switches = Log().CallsTo("FX_SetCurrentPartID");
  ASSERT_EQ(switches.size(), 2u);
  EXPECT_EQ(switches[0].args[0], 7u);
  EXPECT_EQ(switches[1].args[0], 3u);

  // The new document has the same number as the old one, so the part object made earlier still
  // belongs to it and can switch now that part 7 exists.
  DocumentBuilder grown = Score(1);
  grown.Part(7, "Tuba");
  grown.CurrentPart(3);
  Open(grown);
  EXPECT_TRUE(missing.SwitchToChecked());
  EXPECT_EQ(FX_GetCurrentPartID(), 7);
  missing.SwitchBack();
  EXPECT_EQ(FX_GetCurrentPartID(), 3);
}

TEST_F(Parts, ACheckedSwitchBackTellsWhetherTheHostWentBack) {
  struct Case {
    const char* what;
    bool switchFirst;
    bool refuseTheWayBack;
    bool secondDocument;  // current while switching back
    bool back;
  };
  const Case cases[] = {
      {"nothing to switch back", false, false, false, true},
      {"a host that goes back", true, false, false, true},
      {"a host that stays", true, true, false, false},
      {"another document current", true, false, true, false},
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_NE(FX_SetCurrentPartID(3), 0);
    FCPart flute(1);
    if (c.switchFirst) flute.SwitchTo();
    // The refusal is set after the first switch, so it meets only the call that goes back.
    if (c.refuseTheWayBack)
      Host().SetRefuseHook(
          [](const simhost::HostCall& call) { return call.function == "FX_SetCurrentPartID"; });
    if (c.secondDocument) OpenSecondDocument();
    EXPECT_EQ(flute.SwitchBackChecked(), c.back) << c.what;
    // With another document current no call is made and the part remains to be restored, so that
    // case is left out here. Where the host was asked, the memory is cleared even if the host
    // stayed where it was.
    if (c.switchFirst && !c.secondDocument) {
      EXPECT_FALSE(flute.IsSwitched()) << c.what << ": asked once, not again";
      EXPECT_EQ(Log().CallsTo("FX_SetCurrentPartID").back().args[0], 3u) << c.what;
    }
  }
}

TEST_F(Parts, ASwitchGuardSwitchesBackOnEveryWayOut) {
  ASSERT_NE(FX_SetCurrentPartID(3), 0);
  FCPart flute(1);
  {
    FCPartSwitch switched(flute, FCPartSwitch::kChecked);
    EXPECT_TRUE(switched.IsShown());
    EXPECT_EQ(FX_GetCurrentPartID(), 1);
  }
  EXPECT_EQ(FX_GetCurrentPartID(), 3) << "left at the end of the scope";
  EXPECT_FALSE(flute.IsSwitched());

  EXPECT_THROW(
      {
        FCPartSwitch switched(flute, FCPartSwitch::kUnchecked);
        EXPECT_EQ(FX_GetCurrentPartID(), 1);
        throw std::bad_alloc();
      },
      std::bad_alloc);
  EXPECT_EQ(FX_GetCurrentPartID(), 3) << "left by an exception";

  // Every host call of a checked switch throwing in turn: the switch, its
  // check, or the switch back from a part the host did not show.
  FCPart missing(7);
  for (FCPart* part : {&flute, &missing}) {
    for (const char* function :
         {"FX_GetCurrentEnigmaDocument", "FX_GetCurrentPartID", "FX_SetCurrentPartID"}) {
      Log().Clear();
      { FCPartSwitch probe(*part, FCPartSwitch::kChecked); }
      const int calls = static_cast<int>(Log().Count(function));
      for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE(std::string(function) + " " + std::to_string(n) + " of part " +
                     std::to_string(part->GetPartID()));
        Host().ThrowAt(function, n);
        try {
          FCPartSwitch switched(*part, FCPartSwitch::kChecked);
          // Switching back by hand inside the scope is covered as well, and the guard's destructor
          // runs after it. The failure may therefore strike on the way there or on the way back.
          switched.SwitchBack();
        } catch (const std::bad_alloc&) {
        }
        // Turned off before the checks, which call the host themselves.
        Host().ThrowAt("", 0);
        EXPECT_EQ(FX_GetCurrentPartID(), 3);
        EXPECT_FALSE(part->IsSwitched());
      }
    }
  }
}

TEST_F(Parts, GetCurrentFindsThePartOfTheCurrentDocument) {
  FCParts parts;
  ASSERT_EQ(parts.LoadAll(), 4);
  ASSERT_NE(FX_SetCurrentPartID(2), 0);
  ASSERT_NE(parts.GetCurrent(), nullptr);
  EXPECT_EQ(parts.GetCurrent(), parts.GetItemAt(2));
  // The second document also has a part 2, but the list holds parts of the first, so the matching
  // ID is not enough.
  OpenSecondDocument();
  Store().Current().currentPartID = 2;
  EXPECT_EQ(parts.GetCurrent(), nullptr);
  Store().SetCurrentDocument(0);
  // Here the document is the right one, but no part in the list has ID 7.
  Store().Current().parts.pop_back();
  Store().Current().currentPartID = 7;
  EXPECT_EQ(parts.GetCurrent(), nullptr);
}

TEST_F(Parts, IsIdenticalListComparesPositionByPosition) {
  FCParts a;
  FCParts b;
  ASSERT_EQ(a.LoadAll(), 4);
  ASSERT_EQ(b.LoadAll(), 4);
  EXPECT_TRUE(a.IsIdenticalList(b));
  std::swap(Document().parts[1], Document().parts[2]);
  ASSERT_EQ(b.LoadAll(), 4);
  EXPECT_FALSE(a.IsIdenticalList(b)) << "same parts in another order";
  // The chain is now 0, 2, 1, 3, so losing the record of part 3 shortens the list to three. Lists
  // of different length are not identical.
  Records(3).clear();
  ASSERT_EQ(b.LoadAll(), 3);
  EXPECT_FALSE(a.IsIdenticalList(b));
  EXPECT_STREQ(a.ClassName(), "FCParts");
}

// Part order -----------------------------------------------------------------------

TEST_F(Parts, TheSorterOrdersByTheUnsignedKeyOfThePartRecord) {
  struct Case {
    std::vector<uint16_t> keys;    // of parts 1, 2, 3; the score's key is 0
    std::vector<uint16_t> sorted;  // part IDs afterwards
    bool exchanged;
  };
  // In the first case part 1 has key 3, part 2 key 1 and part 3 key 2, which gives 0, 2, 3, 1. In
  // the second, signed keys would put 0xFFFF and 0x8000 before the score's 0. Equal keys leave the
  // order alone, and Sort reports true only if items changed places.
  const Case cases[] = {
      {{3, 1, 2}, {0, 2, 3, 1}, true},
      {{0xFFFF, 1, 0x8000}, {0, 2, 3, 1}, true},
      {{1, 2, 3}, {0, 1, 2, 3}, false},
      {{5, 5, 5}, {0, 1, 2, 3}, false},
  };
  for (const Case& c : cases) {
    DocumentBuilder builder = Score(1);
    // Part with an ID that exists already goes on with that part, so the list still has four
    // items. The keys are counted from 0 and the parts from 1, hence id - 1.
    for (uint16_t id = 1; id <= 3; ++id) builder.Part(id, "part").SortKey(c.keys[id - 1]);
    Open(builder);
    FCParts parts;
    ASSERT_EQ(parts.LoadAll(), 4);
    __FCPartSorterByID sorter;
    EXPECT_EQ(parts.Sort(sorter), c.exchanged);
    EXPECT_EQ(IDsOf(parts), c.sorted);
  }
}

TEST_F(Parts, TheSorterComparesKeysNotPartIDs) {
  DocumentBuilder builder = Score(1);
  // Parts 1 and 2 share a key, and part 3 has the lowest key with the highest ID, so a comparison
  // by ID would give a different answer for the pairs below.
  builder.Part(1, "Flute").SortKey(9);
  builder.Part(2, "Oboe").SortKey(9);
  builder.Part(3, "Horn").SortKey(2);
  Open(builder);
  FCPart flute(1), oboe(2), horn(3), neverLoaded(3);
  ASSERT_TRUE(flute.Load(1));
  ASSERT_TRUE(oboe.Load(2));
  ASSERT_TRUE(horn.Load(3));
  __FCPartSorterByID sorter;
  EXPECT_EQ(sorter.Compare(&flute, &oboe), 0);
  EXPECT_EQ(sorter.Compare(&flute, &horn), 1);
  EXPECT_EQ(sorter.Compare(&horn, &flute), -1);
  EXPECT_EQ(sorter.Compare(&neverLoaded, &horn), -1) << "a part never loaded has key 0";
  FCString notAPart;
  // An object that is not a part compares as equal to a part, so it gives the sort no reason to
  // move anything.
  EXPECT_EQ(sorter.Compare(&notAPart, &horn), 0);
  EXPECT_STREQ(sorter.ClassName(), "FCIteratorHandler");
}

}  // namespace
