// The contract between a copy and the session it runs in: a session that
// ends while the copy's question is open (its loop dispatched the host's
// teardown) gets no copy, whatever the answer. Nothing is read or written,
// the host edit is cancelled, and the copy says nothing.
#include <gtest/gtest.h>

#include "copy/FCCopyPartBlockHandler.h"
#include "copy/FCCopySession.h"
#include "copy/FCCopyToPartsBlockHandler.h"
#include "framework/core/FCString.h"
#include "framework/core/FCUndoBlock.h"
#include "framework/data/FCPart.h"
#include "simhost/DocumentBuilder.h"
#include "tests/common/HostTestFixture.h"

namespace {

class TestSession : public __FCCopySession {
 public:
  bool IsEnding() const override { return ending; }
  bool ending = false;
};

// A copy whose question is answered Yes, the session ending while it is open.
template <class Handler>
class EndingWhileAsked : public Handler {
 public:
  EndingWhileAsked(FCPart* source, TestSession& session) : Handler(source, false), ending(session) {
    this->session = &session;
  }
  bool ProceedWithoutUndo() override {
    ending.ending = true;
    return true;
  }

 private:
  TestSession& ending;
};

class CopySession : public HostTestFixture {
 protected:
  void SetUp() override {
    HostTestFixture::SetUp();
    simhost::DocumentBuilder builder;
    builder.Score().Staves({1, 2}).Pages(1).Measures(4).Systems(1, 4);
    builder.Part(1, "Flute").Staves({1}).Pages(2).Measures(4).Systems(2, 2);
    builder.Part(2, "Oboe").Staves({2}).Pages(1).Measures(4).Systems(1, 4);
    builder.CurrentPart(2);
    Host().Documents().Open(builder.Build());
    Host().Edits().RefuseNextStart();
  }

  template <class Handler>
  void ExpectNothingCopied(Handler& handler) {
    FCString name;
    name.SetCString("Copy Layout ( from Flute)");
    const simhost::SimDocument before = Host().Documents().Current();
    Log().Clear();
    FCUndoBlock block;
    EXPECT_FALSE(block.Run(&handler, &name));
    EXPECT_TRUE(handler.declined);
    EXPECT_EQ(Host().Documents().Current(), before);
    EXPECT_EQ(Log().Count("FX_LoadEData"), 0u) << "read after the session ended";
    EXPECT_EQ(Log().Count("FX_SetCurrentPartID"), 0u);
    EXPECT_EQ(Log().Count("FX_CancelFinaleEdit"), 1u);
  }
};

TEST_F(CopySession, AOnePartCopyAnsweredWhileTheSessionEndedCopiesNothing) {
  TestSession session;
  FCPart flute(1);
  EndingWhileAsked<FCCopyPartBlockHandler> handler(&flute, session);
  ExpectNothingCopied(handler);
  EXPECT_EQ(handler.message.GetLength(), 0u) << "nothing to tell";
}

TEST_F(CopySession, ASeveralPartsCopyAnsweredWhileTheSessionEndedCopiesNothing) {
  TestSession session;
  FCParts parts;
  parts.LoadAll();
  EndingWhileAsked<FCCopyToPartsBlockHandler> handler(parts.GetItemAt(1), session);
  handler.AddDestination(parts.GetItemAt(2));
  ExpectNothingCopied(handler);
  EXPECT_EQ(handler.GetWrittenCount(), 0);
}

// Without a session, or with one that goes on, the answer stands.
TEST_F(CopySession, ASessionThatGoesOnLetsTheAnswerStand) {
  TestSession session;
  FCPart flute(1);
  FCCopyPartBlockHandler handler(&flute, false);
  handler.session = &session;
  FCString name;
  name.SetCString("Copy Layout ( from Flute)");
  FCUndoBlock block;
  EXPECT_TRUE(block.Run(&handler, &name));
  EXPECT_TRUE(handler.asked);
  EXPECT_FALSE(handler.declined);
}

}  // namespace

// A copy that asks the question counts it.
template <class Handler>
class CountingQuestions : public Handler {
 public:
  using Handler::Handler;
  bool ProceedWithoutUndo() override {
    ++questions;
    return true;
  }
  int questions = 0;
};

// Ended before the question (in a host call of the copy, or of what came
// before it): the question is not asked, and nothing is read or written.
TEST_F(CopySession, ASessionEndedBeforeTheQuestionGetsNoQuestionAndNoCopy) {
  TestSession session;
  session.ending = true;
  FCParts parts;
  parts.LoadAll();
  FCString name;
  name.SetCString("Copy Layout ( from Flute)");
  const simhost::SimDocument before = Host().Documents().Current();
  for (bool several : {false, true}) {
    SCOPED_TRACE(several ? "several parts" : "one part");
    Host().Edits().RefuseNextStart();
    Log().Clear();
    FCUndoBlock block;
    int questions = 0;
    if (several) {
      CountingQuestions<FCCopyToPartsBlockHandler> handler(parts.GetItemAt(1), false);
      handler.session = &session;
      handler.AddDestination(parts.GetItemAt(2));
      EXPECT_FALSE(block.Run(&handler, &name));
      questions = handler.questions;
    } else {
      CountingQuestions<FCCopyPartBlockHandler> handler(parts.GetItemAt(1), false);
      handler.session = &session;
      EXPECT_FALSE(block.Run(&handler, &name));
      questions = handler.questions;
    }
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(Host().Documents().Current(), before);
    EXPECT_EQ(Log().Count("FX_LoadEData"), 0u) << "read after the session ended";
    EXPECT_EQ(Log().Count("FX_CancelFinaleEdit"), 1u);
  }
}
