#pragma once
// The install log of --log: one logfmt line per event, written to the file
// (or standard error) as the event happens. A run that a second ending signal
// ends at once still gets its end line, from the signal's handler.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event_log.h"

class InstallLog final : public EventLog {
 public:
  // "-" is standard error; any other path is created, or emptied when it
  // exists. Nothing, with the reason in error, for a folder, a missing
  // folder, a file that refuses writing, or a file without its owner's write
  // permission (read-only, as the drives take it).
  static std::unique_ptr<InstallLog> open(const std::string& path, std::string& error);
  ~InstallLog() override;
  InstallLog(const InstallLog&) = delete;
  InstallLog& operator=(const InstallLog&) = delete;

  void record(std::string_view event, const std::vector<LogField>& fields) override;

  // How a DOS name finds the host path it stands for ("" for none); until
  // this is set, DOS-name fields get no path.
  void set_host_paths(std::function<std::string(std::string_view)> host_path_of);
  // True when the log goes to the terminal that standard output is on, where
  // the dialogue is shown.
  bool writes_to_dialogue_terminal() const;
  // True when path is the log's own file.
  bool is_log_file(const std::string& path) const;
  // Lines wait in memory from hold until release, while the dialogue has
  // the terminal the log would write to.
  void hold();
  void release();
  // True from hold until release.
  bool holding() const { return held_; }
  // False once a line could not be written in full. Each line is whole or
  // gone: in a file, a line cut short is cut back off.
  bool all_written() const { return all_written_; }
  // Why the first line that failed did (errno; EPIPE once the reader went
  // away, which stops all further writes), or 0.
  int write_error() const { return error_; }

 private:
  // The log is the one a second ending signal writes its end line to.
  InstallLog(int fd, bool owned, bool regular);
  void write_line(std::string_view line);

  int fd_;                 // where the lines go
  bool owned_;             // fd_ is ours to close (not standard error)
  bool regular_;           // fd_ is a plain file of ours, which a failed line may be cut back in
  bool held_ = false;      // lines collect in held_lines_
  std::string held_lines_;
  bool all_written_ = true;
  int error_ = 0;          // errno of the first failure (EPIPE wins: it ends the writing)
  off_t whole_bytes_ = 0;  // the file's size in whole lines
  std::function<std::string(std::string_view)> host_path_of_;
};

// True when both paths name one existing file.
bool same_host_file(const std::string& a, const std::string& b);
