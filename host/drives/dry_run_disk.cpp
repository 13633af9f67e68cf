// The dry run's disk: created files kept in memory, the rest read behind.

#include "host/drives/dry_run_disk.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

// The fraction is what is left once the whole seconds are taken off, so 1.25 s after the epoch
// becomes 1 second and 250,000,000 nanoseconds.
DosFileTime now_time() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
  return DosFileTime{seconds.count(), static_cast<std::int32_t>(nanos.count())};
}

// "/srv/c/A.TXT" gives "/srv/c". In "/A.TXT" the slash stands at 0, and the max keeps that one
// character, so the answer is "/" and not an empty string.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, std::max<std::size_t>(slash, 1));
}

}  // namespace

// The disk behind must still be there when this one goes: handles open on it are closed through it
// here. Kept readers and unfinished files need no such call.
DryRunDisk::~DryRunDisk() {
  for (auto& [handle, open] : open_) {
    if (open.behind) inner_.close(*open.behind);
  }
}

// The pointer leads into a map node, so it stays good while other handles are added, until this
// handle is erased. copy_range relies on this to hold two at once.
DryRunDisk::Open* DryRunDisk::find(DosHandle handle) {
  const auto it = open_.find(handle);
  return it == open_.end() ? nullptr : &it->second;
}

// Numbers only count up and are not used again, so a closed handle is not mistaken for a later
// one. They are this disk's own and unrelated to the handles behind.
DosHandle DryRunDisk::add(Open open) {
  const DosHandle handle = next_handle_++;
  open_.emplace(handle, std::move(open));
  return handle;
}

DosResult DryRunDisk::open_read(std::string_view full_name, DosHandle& handle) {
  Open open;
  open.name = std::string(full_name);
  // A file the run has closed comes before the one behind, so the run reads back what it wrote.
  // One still being written is not in kept_ yet, and its name opens the older content.
  if (const auto it = kept_.find(full_name); it != kept_.end()) {
    open.reader = std::make_unique<KeptFileReader>(it->second.file, inner_);
  } else {
    DosHandle behind = -1;
    if (DosResult r = inner_.open_read(full_name, behind); !r.ok()) return r;
    open.behind = behind;
  }
  handle = add(std::move(open));
  return DosResult();
}

DosResult DryRunDisk::create(std::string_view full_name, DosHandle& handle) {
  // Tried behind and dropped unnamed: it fails as the run's would, and leaves nothing.
  DosHandle probe = -1;
  if (DosResult r = inner_.create(full_name, probe); !r.ok()) return r;
  inner_.discard(probe);
  Open open;
  open.name = std::string(full_name);
  open.created = true;
  open.room_key = room_key_of(inner_.host_path(full_name));
  handle = add(std::move(open));
  return DosResult();
}

// The key is the device number, so drives whose folders share a file system also share one count
// of free room. Without a host path, or when either stat call fails, there is no key and the room
// goes uncounted.
std::optional<std::uint64_t> DryRunDisk::room_key_of(const std::string& host_path) {
  if (host_path.empty()) return std::nullopt;
  const std::string folder = folder_of(host_path);
  struct stat st {};
  struct statvfs fs {};
  if (::stat(folder.c_str(), &st) != 0 || ::statvfs(folder.c_str(), &fs) != 0) return std::nullopt;
  const auto key = static_cast<std::uint64_t>(st.st_dev);
  // The room is noted once: what the run takes is counted off it from then on.
  room_.try_emplace(key, static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize);
  return key;
}

std::uint64_t DryRunDisk::take_room(const std::optional<std::uint64_t>& key, std::uint64_t want) {
  // Without a key everything asked for is granted. With one, 300 wanted from 100 left takes 100
  // and leaves 0, so the count cannot wrap below zero.
  if (!key) return want;
  std::uint64_t& room = room_[*key];
  const std::uint64_t took = std::min(room, want);
  room -= took;
  return took;
}

void DryRunDisk::give_room(const std::optional<std::uint64_t>& key, std::uint64_t bytes) {
  if (key) room_[*key] += bytes;
}

DosResult DryRunDisk::read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) {
  count = 0;
  Open* open = find(handle);
  if (open == nullptr || open->created) return DosError::invalid_handle;
  if (open->reader) return open->reader->read(buffer, count);
  // A copy moved the position on without reading behind: catch up first.
  std::array<std::uint8_t, 1 << 16> scratch{};
  // A copy of 100,000 bytes from the start leaves position at 100,000 and behind_position at 0.
  // Full reads then drop 65,536 and 34,464 bytes before the caller's own read begins.
  while (open->behind_position < open->position) {
    std::size_t got = 0;
    const auto ask = static_cast<std::size_t>(
        std::min<std::uint64_t>(scratch.size(), open->position - open->behind_position));
    if (DosResult r = inner_.read(*open->behind, std::span(scratch.data(), ask), got); !r.ok()) return r;
    // The file behind ended before the position was reached. Leaving here avoids an endless loop,
    // and position is set back below to where the reads really stand.
    if (got == 0) break;
    open->behind_position += got;
  }
  DosResult r = inner_.read(*open->behind, buffer, count);
  open->behind_position += count;
  open->position = open->behind_position;
  return r;
}

// The sum of building.size and the tail's length is the file's size before and after this. The
// clear is needed because a moved-from string may hold anything.
void DryRunDisk::flush_tail(Open& open) {
  append_bytes(open.building, std::move(open.tail));
  open.tail.clear();
}

DosResult DryRunDisk::write(DosHandle handle, std::span<const std::uint8_t> bytes, std::size_t& count) {
  count = 0;
  Open* open = find(handle);
  if (open == nullptr || !open->created) return DosError::invalid_handle;
  // A full file system takes what room is left: a short write, as on the host.
  count = static_cast<std::size_t>(take_room(open->room_key, bytes.size()));
  // Written bytes gather in the tail and become a piece only when a copy or the close flushes
  // them.
  open->tail.append(reinterpret_cast<const char*>(bytes.data()), count);
  return DosResult();
}

DosResult DryRunDisk::copy_range(DosHandle source, DosHandle dest, std::uint64_t max, std::uint64_t& count) {
  count = 0;
  Open* in = find(source);
  Open* out = find(dest);
  if (in == nullptr || out == nullptr) return DosError::invalid_handle;
  if (in->created || !out->created) return DosError::access_denied;
  std::uint64_t size = 0;
  if (in->reader) {
    size = in->reader->file().size;
  } else if (DosResult r = inner_.get_size(*in->behind, size); !r.ok()) {
    return DosError::invalid_function;  // through read and write, then
  }
  const std::uint64_t position = in->reader ? in->reader->position() : in->position;
  // The subtraction is unsigned, so a position past the end must be caught first or it would wrap
  // to a huge length.
  const std::uint64_t left = size > position ? size - position : 0;
  if (left == 0) return DosResult();
  // With size 1000, position 400, max 500 and room for 200, min gives 500 and the room cuts it to
  // 200. The call succeeds with that short count; disk_full comes only when nothing at all fits.
  count = take_room(out->room_key, std::min(max, left));
  if (count == 0) return DosError::disk_full;
  // Bytes written earlier must become a piece before the copied one is added, or they would land
  // after it.
  flush_tail(*out);
  if (in->reader) {
    append_slice(out->building, in->reader->file(), position, count);
    in->reader->skip(count);
  } else {
    // Only the source's name, start and length are noted. behind_position stays where it is, and
    // the next read on the source catches up.
    append_run(out->building, in->name, position, count);
    in->position += count;
  }
  return DosResult();
}

DosResult DryRunDisk::get_time(DosHandle handle, DosFileTime& time) {
  Open* open = find(handle);
  if (open == nullptr) return DosError::invalid_handle;
  if (open->behind) return inner_.get_time(*open->behind, time);
  if (open->reader) {
    // Entries of kept_ are never erased, and a reader is only made for a name found there, so this
    // lookup cannot miss.
    time = kept_.find(open->name)->second.time;
    return DosResult();
  }
  // Until set_time is called, each question gets the present moment; close fixes the time for
  // good.
  time = open->time.value_or(now_time());
  return DosResult();
}

DosResult DryRunDisk::get_size(DosHandle handle, std::uint64_t& size) {
  Open* open = find(handle);
  if (open == nullptr) return DosError::invalid_handle;
  if (open->behind) return inner_.get_size(*open->behind, size);
  size = open->reader ? open->reader->file().size : open->building.size + open->tail.size();
  return DosResult();
}

DosResult DryRunDisk::set_time(DosHandle handle, const DosFileTime& time) {
  Open* open = find(handle);
  if (open == nullptr) return DosError::invalid_handle;
  if (!open->created) return DosError::access_denied;
  open->time = time;
  return DosResult();
}

// A file that cannot be opened counts as none, so close then gives no room back for it.
std::optional<std::uint64_t> DryRunDisk::size_behind(std::string_view name) {
  DosHandle h = -1;
  if (!inner_.open_read(name, h).ok()) return std::nullopt;
  std::uint64_t size = 0;
  const bool known = inner_.get_size(h, size).ok();
  inner_.close(h);
  return known ? std::optional(size) : std::nullopt;
}

DosResult DryRunDisk::close(DosHandle handle) {
  const auto it = open_.find(handle);
  if (it == open_.end()) return DosError::invalid_handle;
  // The entry leaves the table before anything else, so the handle is gone even when closing
  // behind fails.
  Open open = std::move(it->second);
  open_.erase(it);
  if (open.behind) return inner_.close(*open.behind);
  if (!open.created) return DosResult();
  flush_tail(open);
  // The file it replaces gives its room back, as the host's rename does.
  const auto old = kept_.find(open.name);
  // A kept file is asked first, because the one behind gave its room back when it was first
  // replaced. With 500 bytes behind, writing 800 and then 300 changes the room by -800 +500 -300
  // +800: 200 more than at the start, as 500 became 300.
  const std::optional<std::uint64_t> old_size = old != kept_.end() ? std::optional(old->second.file->size)
                                                                    : size_behind(open.name);
  if (old_size) give_room(open.room_key, *old_size);
  // A name is noted at its first close only, so plan lists it once however often it is rewritten.
  if (old == kept_.end()) order_.push_back(open.name);
  kept_[open.name] = Kept{std::make_shared<const KeptFile>(std::move(open.building)),
                          open.time.value_or(now_time())};
  return DosResult();
}

void DryRunDisk::discard(DosHandle handle) {
  const auto it = open_.find(handle);
  if (it == open_.end()) return;
  Open& open = it->second;
  if (open.behind) inner_.close(*open.behind);
  // An abandoned file returns what its writes and copies took, including bytes still in the tail.
  // Nothing enters kept_, so an earlier file of that name stands.
  if (open.created) give_room(open.room_key, open.building.size + open.tail.size());
  open_.erase(it);
}

// Both files are read side by side until they differ or end. A file behind that cannot be opened
// counts as created, and a failed read on either side counts as replaced.
PlannedFile::Change DryRunDisk::change_of(const std::string& name, const Kept& kept) {
  DosHandle h = -1;
  if (!inner_.open_read(name, h).ok()) return PlannedFile::Change::created;
  KeptFileReader mine(kept.file, inner_);
  std::array<std::uint8_t, 1 << 16> a{};
  std::array<std::uint8_t, 1 << 16> b{};
  bool same = true;
  for (;;) {
    std::size_t got_a = 0;
    std::size_t got_b = 0;
    const DosResult ra = mine.read(a, got_a);
    // The file there read to the same length, in as many reads as it takes.
    while (ra.ok() && got_b < got_a) {
      std::size_t more = 0;
      if (!inner_.read(h, std::span(b.data() + got_b, got_a - got_b), more).ok() || more == 0) break;
      got_b += more;
    }
    if (!ra.ok() || got_a != got_b || std::memcmp(a.data(), b.data(), got_a) != 0) {
      same = false;
      break;
    }
    // The kept file has ended with all bytes equal so far. One more byte is asked for behind,
    // since a longer file with the same beginning is still replaced.
    if (got_a == 0) {
      std::size_t extra = 0;
      same = inner_.read(h, std::span(b.data(), 1), extra).ok() && extra == 0;
      break;
    }
  }
  inner_.close(h);
  return same ? PlannedFile::Change::unchanged : PlannedFile::Change::replaced;
}

// Each file's whole content may be read here, from the kept pieces and from behind. kept_ and
// order_ are left as they are.
std::vector<PlannedFile> DryRunDisk::plan() {
  std::vector<PlannedFile> files;
  for (const std::string& name : order_) {
    const Kept& kept = kept_.find(name)->second;
    files.push_back(PlannedFile{name, inner_.host_path(name), kept.file->size, kept.time, change_of(name, kept)});
  }
  return files;
}
