// A window of the framework on the test template, recording each of its
// virtual operations, and a fixture that opens it through the stand-in host.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/ui/FCResourceWindow.h"
#include "simhost/win/DialogDriver.h"
#include "simhost/win/MessageBoxCatcher.h"
#include "tests/common/HostTestFixture.h"
#include "tests/win/TestDialogs.h"

// Control IDs of the test window that carry a command kind, and one that is
// in the template under the ID 40000 would have as a signed 16-bit value.
constexpr int16_t kKindCloseID = IDC_TEST_OTHER;  // command kind 3
constexpr int16_t kKindFourID = IDC_TEST_EXTRA;   // command kind 4
constexpr int16_t kWrappedID = static_cast<int16_t>(40000 - 65536);

class TestWindow : public FCResourceWindow {
 public:
  TestWindow() : FCResourceWindow(IDD_TEST_DIALOG) {}

  // Names of the virtual operations called, with their arguments, in order.
  std::vector<std::string> calls;
  bool commandAnswer = false;
  bool notifyAnswer = false;
  // Extra steps after the base InitWindow (limits, placement).
  std::function<void(TestWindow&)> afterInit;
  // Extra steps before the base CloseWindow.
  std::function<void(TestWindow&)> beforeClose;

  void CloseWindow() override {
    calls.push_back("CloseWindow");
    if (beforeClose) beforeClose(*this);
    FCResourceWindow::CloseWindow();
  }
  void InitWindow() override {
    calls.push_back("InitWindow");
    FCResourceWindow::InitWindow();
    if (afterInit) afterInit(*this);
  }
  void OnCancel() override {
    calls.push_back("OnCancel");
    FCResourceWindow::OnCancel();
  }
  void OnOk() override {
    calls.push_back("OnOk");
    FCResourceWindow::OnOk();
  }
  void OnClose() override {
    calls.push_back("OnClose");
    FCResourceWindow::OnClose();
  }
  bool HandleCommand(FCControl* control) override {
    calls.push_back("HandleCommand(" +
                    (control != nullptr ? std::to_string(control->GetControlID()) : "null") + ")");
    FCResourceWindow::HandleCommand(control);
    return commandAnswer;
  }
  void HandleUpDown(FCControl* control, int32_t delta) override {
    calls.push_back("HandleUpDown(" + std::to_string(control->GetControlID()) + "," +
                    std::to_string(delta) + ")");
  }
  void HandleTimer(uint32_t timerID) override {
    calls.push_back("HandleTimer(" + std::to_string(timerID) + ")");
  }
  void HandleActivate(bool active) override {
    calls.push_back(std::string("HandleActivate(") + (active ? "true" : "false") + ")");
  }
  void HandleResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth,
                    int32_t oldHeight) override {
    calls.push_back("HandleResize(" + std::to_string(newWidth) + "," + std::to_string(newHeight) +
                    "," + std::to_string(oldWidth) + "," + std::to_string(oldHeight) + ")");
  }
  bool HandleNotify(uint32_t identifier, NMHDR* header) override {
    calls.push_back("HandleNotify(" + std::to_string(identifier) + ")");
    FCResourceWindow::HandleNotify(identifier, header);
    return notifyAnswer;
  }

  // Calls of one operation only, e.g. Calls("HandleActivate").
  std::vector<std::string> Calls(const std::string& operation) const {
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.compare(0, operation.size(), operation) == 0) found.push_back(call);
    return found;
  }

  // Drops the calls of one operation, e.g. activations the display caused.
  void Forget(const std::string& operation) {
    std::vector<std::string> kept;
    for (const std::string& call : calls)
      if (call.compare(0, operation.size(), operation) != 0) kept.push_back(call);
    calls = kept;
  }

  // The window's state, for checks.
  int32_t MinWidth() const { return minWidth; }
  int32_t MinHeight() const { return minHeight; }
  int32_t MaxWidth() const { return maxWidth; }
  int32_t MaxHeight() const { return maxHeight; }
  int32_t ClientWidth() const { return clientWidth; }
  int32_t ClientHeight() const { return clientHeight; }
  int32_t RememberedWidth() const { return rememberedWidth; }
  int32_t RememberedHeight() const { return rememberedHeight; }
  bool PlacementRestored() const { return placementRestored; }
  bool Initialising() const { return initialising; }
  void SetLimits(int32_t minW, int32_t minH, int32_t maxW, int32_t maxH) {
    minWidth = minW;
    minHeight = minH;
    maxWidth = maxW;
    maxHeight = maxH;
  }
  using FCResourceWindow::AddControl;
  using FCResourceWindow::StartPollTimer;
};

// The test window with the controls of the test template, opened through the
// stand-in host with the host's window as owner.
class WindowFixture : public HostTestFixture {
 protected:
  void SetUp() override {
    HostTestFixture::SetUp();
    window_ = new TestWindow;
    ok_ = window_->CreateButton(IDC_TEST_OK);
    ok_->SetCommandKind(1);
    cancel_ = window_->CreateButton(IDC_TEST_CANCEL);
    cancel_->SetCommandKind(2);
    other_ = window_->CreateButton(IDC_TEST_OTHER);
    other_->SetCommandKind(3);
    extra_ = window_->CreateButton(IDC_TEST_EXTRA);
    extra_->SetCommandKind(4);
    status_ = window_->CreateStatic(IDC_TEST_STATUS);
    check_ = window_->CreateCheckbox(IDC_TEST_CHECK);
    list_ = window_->CreateListBox(IDC_TEST_LIST);
  }

  void TearDown() override {
    delete window_;
    window_ = nullptr;
    Host().Dialogs().Reset();
    HostTestFixture::TearDown();
  }

  HWND HostWindow() { return Host().Dialogs().HostWindow(); }

  // Opens a window for the object and answers its driver.
  simhost::DialogDriver Open() {
    window_->ShowModeless(HostWindow());
    return simhost::DialogDriver(window_->GetWindowHandle());
  }

  // A message as the host hands it over, to the window object.
  int32_t Deliver(uint32_t message, uint32_t wParam, int32_t lParam) {
    return DialogProc(window_->GetWindowHandle(), message, wParam, lParam, window_);
  }

  TestWindow& Window() { return *window_; }

  TestWindow* window_ = nullptr;
  FCCtrlButton* ok_ = nullptr;
  FCCtrlButton* cancel_ = nullptr;
  FCCtrlButton* other_ = nullptr;
  FCCtrlButton* extra_ = nullptr;
  FCCtrlStatic* status_ = nullptr;
  FCCtrlCheckbox* check_ = nullptr;
  FCCtrlListBox* list_ = nullptr;
};
