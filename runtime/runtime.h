#pragma once
// Everything of the run-time services that lives as long as the program.

#include "platform/clock.h"
#include "platform/dos_disk.h"
#include "platform/event_log.h"
#include "runtime/channels.h"
#include "runtime/console.h"
#include "runtime/error_trap.h"
#include "runtime/run_time_error.h"

struct Runtime {
  Console console;
  ChannelTable channels;
  ErrorTrap trap;
  Clock& clock;
  EventLog& log = no_event_log();  // what the install log is told; nothing by default
  RunTimeError stopped_by{};       // the untrapped-error stop's error and place, once it ran (number 0 before)
};
