#pragma once
// A file system of a chosen type mounted for one test: tmpfs, or ext4,
// btrfs or xfs on a sparse loop image. Only root can make one, and only
// where the kernel and the mkfs tool have the type; otherwise nothing is
// mounted and why_not() says why, for the test's skip message.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/scratch_folder.h"

namespace files_test {

class MountedFileSystem {
 public:
  MountedFileSystem(std::string type, int mebibytes) : type_(std::move(type)) {
    if (::geteuid() != 0) {
      why_not_ = "only root can mount the " + type_ + " file system the test needs";
      return;
    }
    const std::filesystem::path dir = place_.path() / "mnt";
    std::filesystem::create_directories(dir);
    const std::string size = std::to_string(mebibytes);
    std::string command;
    if (type_ == "tmpfs") {
      command = "mount -t tmpfs -o size=" + size + "m tmpfs '" + dir.string() + "'";
    } else {
      const std::string image = (place_.path() / "image").string();
      const std::string mkfs = "/usr/sbin/mkfs." + type_;
      if (::access(mkfs.c_str(), X_OK) != 0) {
        why_not_ = "no " + mkfs + " (the package of " + type_ + "'s tools is not installed)";
        return;
      }
      const std::string force = type_ == "ext4" ? "-F -q" : "-f -q";
      command = "truncate -s " + size + "M '" + image + "' && " + mkfs + " " + force + " '" + image +
                "' && mount -o loop '" + image + "' '" + dir.string() + "'";
    }
    if (std::system(("(" + command + ") >/dev/null 2>&1").c_str()) != 0) {
      why_not_ = "could not make and mount the " + type_ + " file system (" + command + ")";
      return;
    }
    mounted_ = dir;
  }
  ~MountedFileSystem() {
    if (mounted_.empty()) return;
    const std::string where = "'" + mounted_.string() + "'";
    if (std::system(("umount " + where + " >/dev/null 2>&1").c_str()) != 0) {
      std::system(("umount -l " + where + " >/dev/null 2>&1").c_str());  // still busy: detach it
    }
  }
  MountedFileSystem(const MountedFileSystem&) = delete;
  MountedFileSystem& operator=(const MountedFileSystem&) = delete;

  bool mounted() const { return !mounted_.empty(); }
  const std::string& why_not() const { return why_not_; }
  const std::string& type() const { return type_; }
  // The mounted file system's root folder.
  const std::filesystem::path& path() const { return mounted_; }

 private:
  std::string type_;
  ScratchFolder place_;  // the mount point and the image, removed after the unmount
  std::filesystem::path mounted_;
  std::string why_not_;
};

}  // namespace files_test
