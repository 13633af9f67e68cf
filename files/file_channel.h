#pragma once
// The one channel the program opens its files on: the configuration record,
// the data file and the installed files are each opened, read or written
// and closed in turn on it.

constexpr int kFileChannel = 1;
