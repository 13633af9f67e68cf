#pragma once
// SIGPIPE ignored while the scope lives: a write to a pipe whose reader went
// away then fails with EPIPE, which the writer handles as any failed write,
// instead of ending the process.

#include <csignal>

class BrokenPipeIgnored {
 public:
  BrokenPipeIgnored();
  ~BrokenPipeIgnored();
  BrokenPipeIgnored(const BrokenPipeIgnored&) = delete;
  BrokenPipeIgnored& operator=(const BrokenPipeIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};
