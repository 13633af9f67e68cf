// The disk in front that overrides nothing: every call reaches the disk
// behind with its arguments, and its answer comes back whole, the host's
// reason included.

#include "platform/forwarding_disk.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// Answers each call with a result of its own (error and reason) and notes
// the call with its arguments.
struct AnsweringDisk final : DosDisk {
  // The const queries cannot add to this list; they are checked by their return values alone.
  std::vector<std::string> calls;

  // The reason is built from the call's own text, so an answer that was lost, swapped or made up
  // on the way shows at once. It is always an error, which also shows that the out-parameters come
  // through beside a failed result.
  DosResult answer(std::string call) {
    calls.push_back(call);
    return DosResult(DosError::media_error, "host words of " + call);
  }
  char current_drive() const override { return 'Q'; }
  std::optional<std::string> current_directory(char drive) const override {
    // The drive letter becomes part of the answer, so 'C' gives "\DIRC" and a wrong argument would
    // be seen.
    return std::string("\\DIR") + drive;
  }
  DosResult open_read(std::string_view n, DosHandle& h) override {
    // Each out-parameter gets a value of its own (11 here, 12 for create), so one call's answer
    // cannot pass for another's.
    h = 11;
    return answer("open_read " + std::string(n));
  }
  DosResult create(std::string_view n, DosHandle& h) override {
    h = 12;
    return answer("create " + std::string(n));
  }
  DosResult read(DosHandle h, std::span<std::uint8_t> b, std::size_t& c) override {
    c = 3;
    return answer("read " + std::to_string(h) + " " + std::to_string(b.size()));
  }
  DosResult write(DosHandle h, std::span<const std::uint8_t> b, std::size_t& c) override {
    c = 2;
    return answer("write " + std::to_string(h) + " " + std::to_string(b.size()));
  }
  DosResult get_time(DosHandle h, DosFileTime& t) override {
    t = {77, 8};
    return answer("get_time " + std::to_string(h));
  }
  DosResult get_size(DosHandle h, std::uint64_t& n) override {
    n = 99;
    return answer("get_size " + std::to_string(h));
  }
  DosResult set_time(DosHandle h, const DosFileTime& t) override {
    return answer("set_time " + std::to_string(h) + " " + std::to_string(t.seconds));
  }
  DosResult close(DosHandle h) override { return answer("close " + std::to_string(h)); }
  // There is no result to carry the text back, so the call is only noted.
  void discard(DosHandle h) override { calls.push_back("discard " + std::to_string(h)); }
  DosResult sync_name(std::string_view n) override { return answer("sync_name " + std::string(n)); }
  DosResult copy_range(DosHandle s, DosHandle d, std::uint64_t max, std::uint64_t& c) override {
    c = 5;
    return answer("copy_range " + std::to_string(s) + " " + std::to_string(d) + " " + std::to_string(max));
  }
  std::string host_path(std::string_view n) const override { return "/host/" + std::string(n); }
};

TEST(ForwardingDisk, EveryCallIsPassedOnWithItsAnswerAndReason) {
  AnsweringDisk behind;
  ForwardingDisk front(behind);
  // Its 6 bytes are the 6 in the "read 4 6" and "write 4 6" rows: the span's length has to arrive
  // unchanged.
  std::array<std::uint8_t, 6> buffer{};
  DosHandle h = -1;
  std::size_t n = 0;
  std::uint64_t size = 0;
  DosFileTime time;
  struct Case {
    std::string want;  // the call as the disk behind saw it
    std::function<DosResult()> call;
  };
  // The lambdas only run in the loop below. They hold the locals by reference and overwrite them,
  // which is why the out-parameters are checked afterwards with fresh calls.
  const Case cases[] = {
      {"open_read A:\\IN.DAT", [&] { return front.open_read("A:\\IN.DAT", h); }},
      {"create C:\\OUT.DAT", [&] { return front.create("C:\\OUT.DAT", h); }},
      {"read 4 6", [&] { return front.read(4, buffer, n); }},
      {"write 4 6", [&] { return front.write(4, buffer, n); }},
      {"get_time 4", [&] { return front.get_time(4, time); }},
      {"get_size 4", [&] { return front.get_size(4, size); }},
      {"set_time 4 1234", [&] { return front.set_time(4, DosFileTime{1234, 0}); }},
      {"close 4", [&] { return front.close(4); }},
      {"sync_name C:\\OUT.DAT", [&] { return front.sync_name("C:\\OUT.DAT"); }},
      {"copy_range 4 5 4096", [&] { return front.copy_range(4, 5, 4096, size); }},
  };
  for (const Case& k : cases) {
    // Cleared for each case, so the comparison also fails when a call is passed on twice or brings
    // another one with it.
    behind.calls.clear();
    const DosResult r = k.call();
    EXPECT_EQ(behind.calls, std::vector<std::string>{k.want});
    EXPECT_EQ(r.error, DosError::media_error) << k.want;
    EXPECT_EQ(r.reason, "host words of " + k.want) << "the reason travels with the result";
  }
  // What came back through the out-parameters is the disk's own.
  h = -1;
  (void)front.create("C:\\X", h);
  // 12 is the value create sets on the disk behind; h was put back to -1 first so that an older
  // answer could not satisfy the check.
  EXPECT_EQ(h, 12);
  (void)front.copy_range(1, 2, 3, size);
  EXPECT_EQ(size, 5u);
  (void)front.get_time(1, time);
  EXPECT_EQ(time, (DosFileTime{77, 8}));

  // These four return no DosResult and so do not fit the table; each is checked by its note or its
  // value.
  behind.calls.clear();
  front.discard(9);
  EXPECT_EQ(behind.calls, std::vector<std::string>{"discard 9"});
  EXPECT_EQ(front.current_drive(), 'Q');
  EXPECT_EQ(front.current_directory('C'), std::optional<std::string>("\\DIRC"));
  EXPECT_EQ(front.host_path("C:\\X"), "/host/C:\\X");
}

// A bare DOS error converts to a result without words and back.
TEST(DosResult, ABareErrorHasNoReason) {
  // The conversion is implicit both ways, so code that knows only the bare error can return it or
  // compare it. Going back to a DosError keeps the error and leaves the reason behind.
  const DosResult r = DosError::access_denied;
  EXPECT_EQ(r.error, DosError::access_denied);
  EXPECT_TRUE(r.reason.empty());
  EXPECT_FALSE(r.ok());
  const DosError back = r;
  EXPECT_EQ(back, DosError::access_denied);
  // A result built from nothing means success.
  EXPECT_TRUE(DosResult().ok());
}

}  // namespace
