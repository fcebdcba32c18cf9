#pragma once
// Runs part of a test in a child process: as the unprivileged account (the
// tests may run as root, who writes through any mode bits), or on a small
// file system of its own that only the child sees, to fill it up.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace testsupport {

// Runs fn in a child and gives what it returned; a child that fails or
// dies adds "[child failed: STATUS]".
inline std::string InChild(const std::function<std::string()>& fn, bool unprivileged = false) {
  int out[2];
  if (::pipe(out) != 0) return "pipe failed";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(4);
    const std::string text = fn();
    ssize_t written = ::write(out[1], text.data(), text.size());
    ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 5);
  }
  ::close(out[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += "[child failed: " + std::to_string(status) + "]";
  return text;
}

// The text a small-disk child gives when it could not mount one.
inline constexpr const char* kNoSmallDisk = "skip: ";

// Runs fn(dir) in a child with a fresh file system of `kib` kB mounted at
// `dir`, in a mount namespace of its own (the mount goes with the child).
// Gives what fn returned, or kNoSmallDisk and the reason.
inline std::string OnASmallDisk(const std::string& dir, int kib, const std::function<std::string()>& fn) {
  return InChild([&] {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
      const int rootError = errno;
      // Not root: a user namespace of one's own may mount a tmpfs.
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return std::string(kNoSmallDisk) + "no mount namespace: " + std::strerror(rootError) + ", " + std::strerror(errno);
      }
      auto write = [](const char* file, const std::string& text) {
        int fd = ::open(file, O_WRONLY | O_CLOEXEC);
        bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0) ::close(fd);
        return ok;
      };
      if (!write("/proc/self/setgroups", "deny") ||
          !write("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
          !write("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
        return std::string(kNoSmallDisk) + "cannot map the account in a user namespace";
      }
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.c_str(), "tmpfs", 0, ("size=" + std::to_string(kib) + "k,mode=0755").c_str()) != 0) {
      return std::string(kNoSmallDisk) + "cannot mount a tmpfs: " + std::strerror(errno);
    }
    return fn();
  });
}

// Writes `name` in dir until the file system refuses for want of space,
// then gives back `leaveFree` bytes of it.
inline bool FillDisk(const std::string& dir, const std::string& name, long leaveFree = 0) {
  const std::string path = dir + "/" + name;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  static const char block[4096] = {};
  long size = 0;
  for (std::size_t chunk = sizeof block; chunk > 0; chunk /= 2) {
    for (ssize_t n; (n = ::write(fd, block, chunk)) > 0;) size += n;
  }
  const bool full = errno == ENOSPC;
  if (leaveFree > 0 && ::ftruncate(fd, size > leaveFree ? size - leaveFree : 0) != 0) return false;
  ::close(fd);
  return full;
}

}  // namespace testsupport
