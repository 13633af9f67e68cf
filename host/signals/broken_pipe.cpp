// SIGPIPE ignored for a scope.

#include "host/signals/broken_pipe.h"

BrokenPipeIgnored::BrokenPipeIgnored() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previous_);
}

// Puts back the action saved at construction, so nested scopes must end in reverse order.
BrokenPipeIgnored::~BrokenPipeIgnored() { sigaction(SIGPIPE, &previous_, nullptr); }
