// The session a copy runs in, as the copy engine sees it: whether it is
// ending. The host may end the plug-in's session (FinaleExtensionTerminate)
// whenever control has left the plug-in's code: inside a message box, or a
// host call that runs a message loop. Then everything the running code uses
// stays alive until that code has returned to the host, and IsEnding answers
// true from that moment on.
//
// The contract for code that runs on a session (the copy engine, the
// judging, the dialogs):
// - Look at IsEnding after each point where control left the code: a box,
//   a question hook (ProceedWithoutUndo, ContinueWith), a host call that
//   may dispatch messages. It never turns false again.
// - Once it is true, ask nothing more and take up no further part: end as
//   cancelled. A copy answers false from Execute, so that its undo block
//   cancels the host edit; its scoped guards restore the host's current part
//   where the host still answers; no box, status line or further host call
//   follows.
// - A copy looks at it before each part it takes up (the one-part copy once
//   the source is read), and a part it has taken up is written to its end:
//   stopped inside it, a copy without an open edit would leave the part
//   partly written, with no one left to tell the user. With an open edit the
//   copy answers false all the same, and the block cancels everything.
// - Nothing needs freeing early: the session frees everything itself once
//   the last call into the plug-in has returned, and no host call or window
//   message reaches the plug-in's code after that.
#pragma once

class __FCCopySession {
 public:
  // True once the session is ending; it stays true.
  virtual bool IsEnding() const = 0;

 protected:
  ~__FCCopySession() = default;
};
