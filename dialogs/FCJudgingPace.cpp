#include "dialogs/FCJudgingPace.h"

uint32_t FCJudgingPace::SliceBudget(uint32_t spent) {
  constexpr uint32_t kForSlices = kMessageBudget - kAfterSliceCalls;
  return spent < kForSlices ? kForSlices - spent : 1;
}

uint32_t FCJudgingPace::TimerMilliseconds(bool judging) {
  return judging ? kJudgingMilliseconds : kPollMilliseconds;
}

// Judged while another window of the host was active, the person may go on
// there before coming back; judged while another program is in front, the
// polls watch for a visit to the host.
void FCJudgingPace::Judged(Place active) {
  inOtherProgram = active == kElsewhere;
  hostVisited = active == kTheHost || active == kNoWindow;
}

void FCJudgingPace::Opened() {
  hostVisited = false;
  inOtherProgram = false;
  paintedSinceOpened = false;
}

// Left for a window of the host's process (the host, a box), the verdicts
// are checked again on the way back; another program taking the activation
// and giving it back edits nothing.
void FCJudgingPace::Left(Place partner) {
  if (partner == kTheHost)
    hostVisited = true;
  else
    inOtherProgram = true;
}

// Left for another program, then on to the host and back from there.
bool FCJudgingPace::CameBack(Place partner) {
  if (inOtherProgram && partner == kTheHost) hostVisited = true;
  inOtherProgram = false;
  return hostVisited;
}

// A visit shorter than a poll goes unseen; the copy judges every part again
// before it writes it.
void FCJudgingPace::Polled(Place active) {
  if (inOtherProgram && active == kTheHost) hostVisited = true;
}

bool FCJudgingPace::PaintDue(uint32_t now) {
  if (paintedSinceOpened && now - lastPainted < kPaintMilliseconds) return false;
  paintedSinceOpened = true;
  lastPainted = now;
  return true;
}
