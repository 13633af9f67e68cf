// The terminal's frontend and a response file's.

#include "app/program_frontends.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "app/frontend_choice.h"
#include "host/keys/read_response_file.h"
#include "host/keys/scripted_keyboard.h"
#include "host/lines/lines_frontend.h"
#include "host/memory/memory_bell.h"
#include "host/memory/memory_display.h"
#include "host/signals/sleeping_clock.h"
#include "host/terminal/terminal_session.h"
#include "platform/ending_signal.h"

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

// An unattended run: the response file's keys (none for an answers file
// alone), a screen in memory.
class ResponseFileFrontend final : public Frontend {
 public:
  explicit ResponseFileFrontend(std::unique_ptr<KeySteps> keys = nullptr) {
    if (keys) keyboard_.feed(std::move(keys));
  }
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

// Plain lines on standard output, the answers cooked lines of standard input.
class LinesTerminalFrontend final : public Frontend {
 public:
  explicit LinesTerminalFrontend(bool progress) : lines_(STDIN_FILENO, STDOUT_FILENO, progress) {}
  Display& display() override { return lines_.display(); }
  Keyboard& keyboard() override { return lines_.keyboard(); }
  Bell& bell() override { return lines_.bell(); }
  Clock& clock() override { return clock_; }
  void release() override { lines_.finish(); }

 private:
  LinesFrontend lines_;
  SleepingClock clock_{kLongestPauseMs};
};

// A response file's run told as plain lines on standard output.
class ResponseFileLinesFrontend final : public Frontend {
 public:
  ResponseFileLinesFrontend(std::unique_ptr<KeySteps> keys, bool progress)
      : lines_(keys_, STDOUT_FILENO, progress) {
    keys_.feed(std::move(keys));
  }
  Display& display() override { return lines_.display(); }
  Keyboard& keyboard() override { return lines_.keyboard(); }
  Bell& bell() override { return lines_.bell(); }
  Clock& clock() override { return clock_; }
  void release() override { lines_.finish(); }
  std::string output_failure() const override {
    const int error = lines_.output_error();
    if (error == 0) return {};
    return std::string("--frontend=lines: cannot write the transcript to standard output (") +
           (error == EPIPE ? "its reader went away" : std::strerror(error)) + ")";
  }

 private:
  ScriptedKeyboard keys_;
  LinesFrontend lines_;
  SleepingClock clock_{kLongestUnattendedPauseMs};
};

// A response file's keys for a frontend made of them; nothing after saying why.
template <typename ResponseFileFrontendType, typename... Settings>
FrontendMaker response_file_maker(const std::string& file, Settings... settings) {
  return [file, settings...](std::string& error) -> std::unique_ptr<Frontend> {
    ResponseFileRead script = read_response_file(file);
    if (script.signal != 0) throw EndingSignal{script.signal};
    if (!script.error.empty()) {
      error = "--keys " + file + ": " + script.error;
      return nullptr;
    }
    return std::make_unique<ResponseFileFrontendType>(std::move(script.keys), settings...);
  };
}

}  // namespace

FrontendChoice frontend_for(const HostOptions& options) {
  const FrontendKind kind = choose_frontend(options, terminal_facts());
  if (kind == FrontendKind::keys) {
    return {"keys", false, response_file_maker<ResponseFileFrontend>(options.keys_file)};
  }
  if (kind == FrontendKind::keys_as_lines) {
    return {"keys", false, response_file_maker<ResponseFileLinesFrontend>(options.keys_file, options.progress),
            "lines"};
  }
  // Answers need no terminal: without one, a question they leave open ends the run.
  const bool answers = !options.answers_file.empty();
  if (kind == FrontendKind::answers_alone) {
    return {"answers", false, [](std::string&) -> std::unique_ptr<Frontend> {
              return std::make_unique<ResponseFileFrontend>();
            }};
  }
  if (kind == FrontendKind::lines) {
    return {"terminal", false, [progress = options.progress](std::string&) -> std::unique_ptr<Frontend> {
              return std::make_unique<LinesTerminalFrontend>(progress);
            }, "lines"};
  }
  const TerminalSettings settings{options.progress};
  return {"terminal", true, [answers, settings](std::string& error) -> std::unique_ptr<Frontend> {
            std::unique_ptr<TerminalSession> session = TerminalSession::start(error, settings);
            if (!session && answers) return std::make_unique<ResponseFileFrontend>();
            // The session's reason names the ways on (TERM, --frontend=lines, --keys).
            if (!session) return nullptr;
            return std::make_unique<TerminalFrontend>(std::move(session));
          }};
}
