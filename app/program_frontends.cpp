// The terminal's frontend and a response file's.

#include "app/program_frontends.h"

#include <utility>

#include "host/keys/read_response_file.h"
#include "host/keys/scripted_keyboard.h"
#include "host/memory/memory_bell.h"
#include "host/memory/memory_display.h"
#include "host/signals/sleeping_clock.h"
#include "host/terminal/terminal_session.h"

namespace {

// The stops' pause: as asked on a terminal, short when nobody watches.
constexpr int kLongestPauseMs = 1000;
constexpr int kLongestUnattendedPauseMs = 10;

// The terminal: the screen library's display, keyboard and bell.
class TerminalFrontend final : public Frontend {
 public:
  explicit TerminalFrontend(std::unique_ptr<TerminalSession> session) : session_(std::move(session)) {}
  Display& display() override { return session_->display(); }
  Keyboard& keyboard() override { return session_->keyboard(); }
  Bell& bell() override { return session_->bell(); }
  Clock& clock() override { return clock_; }
  void release() override { session_.reset(); }
  void lines_follow() override { session_->lines_follow(); }

 private:
  std::unique_ptr<TerminalSession> session_;
  SleepingClock clock_{kLongestPauseMs};
};

// An unattended run: the response file's keys, a screen in memory.
class ResponseFileFrontend final : public Frontend {
 public:
  explicit ResponseFileFrontend(KeyScript keys) { keyboard_.feed(std::move(keys)); }
  Display& display() override { return display_; }
  Keyboard& keyboard() override { return keyboard_; }
  Bell& bell() override { return bell_; }
  Clock& clock() override { return clock_; }

 private:
  MemoryDisplay display_;
  ScriptedKeyboard keyboard_;
  MemoryBell bell_;
  SleepingClock clock_{kLongestUnattendedPauseMs};
};

}  // namespace

FrontendChoice frontend_for(const HostOptions& options) {
  if (!options.keys_file.empty()) {
    return {"keys", false, [file = options.keys_file](std::string& error) -> std::unique_ptr<Frontend> {
              ResponseFileRead script = read_response_file(file);
              if (!script.error.empty()) {
                error = "--keys " + file + ": " + script.error;
                return nullptr;
              }
              return std::make_unique<ResponseFileFrontend>(std::move(script.keys));
            }};
  }
  return {"terminal", true, [](std::string& error) -> std::unique_ptr<Frontend> {
            std::unique_ptr<TerminalSession> session = TerminalSession::start(error);
            if (!session) return nullptr;
            return std::make_unique<TerminalFrontend>(std::move(session));
          }};
}
