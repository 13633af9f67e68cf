// Pieces read ahead of the check: never more than one piece ahead, so a
// check that stops early stops its reads too; and where no thread can be
// made, the check reads each piece itself and finds the same.

#include "host/keys/read_ahead.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "host/keys/response_steps.h"

namespace {

// A text that begins with head and goes on in endless 'a's, counting its reads.
struct EndlessAfter final : ResponseText {
  explicit EndlessAfter(std::string start) : head(std::move(start)) {}
  std::string head;
  std::atomic<int> reads{0};
  std::int64_t read_at(char* into, std::size_t size, std::uint64_t offset) override {
    ++reads;
    for (std::size_t i = 0; i < size; ++i) into[i] = offset + i < head.size() ? head[offset + i] : 'a';
    return static_cast<std::int64_t>(size);
  }
};

TEST(ReadAhead, ACheckThatStopsEarlyReadsAtMostOnePieceAhead) {
  // An error in the first piece, an unknown name in the third.
  for (const std::string& head : {std::string("}"), std::string(130, 'a') + "{Nope}"}) {
    EndlessAfter text(head);
    const ResponseCheck check = check_response_text(text, std::uint64_t{1} << 40, 64);
    ASSERT_TRUE(check.error) << head;
    const int piece_of_error = static_cast<int>(head.size() / 64) + 1;
    EXPECT_GE(text.reads, piece_of_error) << head;
    EXPECT_LE(text.reads, piece_of_error + 1) << head << ": read on past the one piece ahead";
  }
}

// The texts a check is told apart by: keys, a token cut at every piece
// boundary, an error in a late piece.
const std::string kTexts[] = {
    std::string(1000, 'x') + "{Enter}{(}ab{)}{{}}\n# a comment\n" + std::string(300, 'y') + "é░{F1}",
    std::string(700, 'z') + "{Scan 300}",
};

// The check in this process, as a string that says what it found.
std::string checked(const std::string& text, std::size_t piece) {
  MemoryText memory(text);
  const ResponseCheck check = check_response_text(memory, text.size(), piece);
  return std::to_string(check.keys) + " keys, " + std::to_string(check.bytes) + " bytes, " +
         (check.error ? describe(*check.error) : std::string("good"));
}

// Makes the making of a thread fail in this process: as root, first as a
// user of no rights, for whom the limit of processes holds.
bool forbid_threads() {
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr || ::setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0 ||
        ::setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0) {
      return false;
    }
  }
  const rlimit none{0, 0};
  if (::setrlimit(RLIMIT_NPROC, &none) != 0) return false;
  try {
    std::thread([] {}).join();
    return false;
  } catch (const std::system_error&) {
    return true;
  }
}

TEST(ReadAhead, WithoutAThreadTheCheckReadsEachPieceItselfAndFindsTheSame) {
  for (const std::string& text : kTexts) {
    for (const std::size_t piece : {1, 7, 64, 4096}) {
      const std::string want = checked(text, piece);
      int ends[2];
      ASSERT_EQ(::pipe(ends), 0);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(ends[0]);
        const std::string got = forbid_threads() ? checked(text, piece) : "no way to forbid threads here";
        [[maybe_unused]] const ssize_t written = ::write(ends[1], got.data(), got.size());
        ::_exit(0);
      }
      ::close(ends[1]);
      std::string got;
      char buffer[256];
      for (ssize_t count; (count = ::read(ends[0], buffer, sizeof buffer)) > 0;) got.append(buffer, count);
      ::close(ends[0]);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status)) << "the check without a thread did not end: status " << status;
      if (got == "no way to forbid threads here") GTEST_SKIP() << got;
      EXPECT_EQ(got, want) << "in pieces of " << piece;
    }
  }
}

}  // namespace
