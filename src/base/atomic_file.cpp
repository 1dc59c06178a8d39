#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "base/io_error.h"

namespace tornex {
namespace {

std::string ErrnoText(int err) {
  return std::strerror(err);
}

std::string FolderOf(const std::string& fileName) {
  const auto slash = fileName.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return fileName.substr(0, slash);
}

// Temporaries in flight, for the signal handler: a fixed table that the
// handler can read without locks or allocation. state: 0 free, 1 being filled,
// 2 holds a name whose file may exist.
constexpr int kSlots = 64;
constexpr size_t kSlotPath = 4096;
struct TemporarySlot {
  std::atomic<int> state{0};
  char path[kSlotPath];
};
TemporarySlot g_slots[kSlots];
// A signal sets g_dying and waits until no thread is between registering a
// temporary and creating it (g_creating), so its scan sees every file that
// exists; threads that come later see g_dying and create nothing.
std::atomic<bool> g_dying{false};
std::atomic<int> g_creating{0};

// Returns the slot, or -1 when the table is full or the name too long (such a
// temporary is still removed on every failure, only not on a signal).
int RegisterTemporary(const std::string& name) {
  if (name.size() >= kSlotPath) return -1;
  for (int k = 0; k < kSlots; ++k) {
    int expected = 0;
    if (g_slots[k].state.compare_exchange_strong(expected, 1)) {
      std::memcpy(g_slots[k].path, name.c_str(), name.size() + 1);
      g_slots[k].state.store(2);
      return k;
    }
  }
  return -1;
}

void ReleaseTemporary(int slot) {
  if (slot >= 0) g_slots[slot].state.store(0);
}

extern "C" void RemoveTemporariesAndDie(int sig) {
  g_dying.store(true);
  // Bounded: the interrupted thread may itself be the one creating a file.
  for (int waited = 0; g_creating.load() != 0 && waited < 500; ++waited) {
    const timespec ms{0, 1000000};
    ::nanosleep(&ms, nullptr);
  }
  for (TemporarySlot& s : g_slots)
    if (s.state.load() == 2) ::unlink(s.path);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

struct Temporary {
  std::string name;
  int slot = -1;
};

void DropTemporary(Temporary& t) {
  ::unlink(t.name.c_str());
  ReleaseTemporary(t.slot);
  t.slot = -1;
}

// Writes bytes to a fresh temporary beside fileName and closes it; the name is
// registered before the file exists, so a signal never misses it.
Temporary WriteTemporary(const std::string& fileName, std::string_view bytes, bool sync) {
  if (fileName.empty()) throw IoError(IoErrorCode::NoFileName, fileName, "no file name given");
  std::error_code ec;
  if (std::filesystem::is_directory(fileName, ec))
    throw IoError(IoErrorCode::IsFolder, fileName, "cannot replace a folder");
  // A fresh name beside the target, created with the usual 0666 & ~umask
  // (the kernel applies the umask; the process-wide value is never touched).
  std::random_device rd;
  int fd = -1;
  Temporary t;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".tmp-%08x", rd());
    t.name = fileName + suffix;
    g_creating.fetch_add(1);
    if (g_dying.load()) {
      g_creating.fetch_sub(1);
      for (;;) ::pause();  // the process is about to end
    }
    t.slot = RegisterTemporary(t.name);
    fd = ::open(t.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const int err = errno;
    if (fd < 0) {
      ReleaseTemporary(t.slot);
      t.slot = -1;
    }
    g_creating.fetch_sub(1);
    errno = err;
    if (fd < 0 && err != EEXIST) break;
  }
  if (fd < 0)
    throw IoError(IoErrorCode::CannotCreate, fileName,
                  "cannot create a file in " + FolderOf(fileName) + ": " + ErrnoText(errno));
  auto fail = [&](IoErrorCode code, const std::string& what) {
    const int err = errno;
    ::close(fd);
    DropTemporary(t);
    throw IoError(code, fileName, what + ": " + ErrnoText(err));
  };
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(IoErrorCode::CannotWrite, "cannot write");
    }
    done += static_cast<size_t>(n);
  }
  // Replacing a file keeps its permissions.
  struct stat st {};
  if (::stat(fileName.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  if (sync && ::fsync(fd) != 0) fail(IoErrorCode::CannotFlush, "cannot flush");
  if (::close(fd) != 0) {
    const int err = errno;
    DropTemporary(t);
    throw IoError(IoErrorCode::CannotClose, fileName, "cannot close: " + ErrnoText(err));
  }
  return t;
}

void RenameOver(Temporary& t, const std::string& fileName) {
  if (::rename(t.name.c_str(), fileName.c_str()) != 0) {
    const int err = errno;
    DropTemporary(t);
    throw IoError(IoErrorCode::CannotReplace, fileName, "cannot replace the file: " + ErrnoText(err));
  }
  ReleaseTemporary(t.slot);
  t.slot = -1;
}

void WriteViaTemporary(const std::string& fileName, std::string_view bytes, bool sync) {
  Temporary t = WriteTemporary(fileName, bytes, sync);
  RenameOver(t, fileName);
}

}  // namespace

void WriteFileAtomically(const std::string& fileName, std::string_view bytes) {
  WriteViaTemporary(fileName, bytes, true);
}

void WriteFileAtomicallyNoSync(const std::string& fileName, std::string_view bytes) {
  WriteViaTemporary(fileName, bytes, false);
}

void StagedFiles::Add(const std::string& fileName, std::string_view bytes) {
  try {
    Temporary t = WriteTemporary(fileName, bytes, sync_);
    staged_.push_back({fileName, std::move(t.name), t.slot});
  } catch (...) {
    Discard();
    throw;
  }
}

void StagedFiles::Commit() {
  for (size_t k = 0; k < staged_.size(); ++k) {
    Temporary t{staged_[k].temporary, staged_[k].slot};
    staged_[k].slot = -1;
    staged_[k].temporary.clear();
    try {
      RenameOver(t, staged_[k].target);
    } catch (...) {
      Discard();
      throw;
    }
  }
  staged_.clear();
}

void StagedFiles::Discard() {
  for (Staged& s : staged_) {
    if (s.temporary.empty()) continue;
    Temporary t{s.temporary, s.slot};
    DropTemporary(t);
  }
  staged_.clear();
}

void RemoveTemporariesOnSignals() {
  struct sigaction sa {};
  sa.sa_handler = RemoveTemporariesAndDie;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
}

std::string ReadWholeFile(const std::string& fileName, size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO without a writer must not wait for one.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) throw IoError(IoErrorCode::NoSuchFile, fileName, "no such file");
    throw IoError(IoErrorCode::CannotOpen, fileName, "cannot open: " + ErrnoText(err));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    throw IoError(IoErrorCode::CannotRead, fileName, "cannot read: " + ErrnoText(errno));
  if (!S_ISREG(st.st_mode)) throw IoError(IoErrorCode::NotRegularFile, fileName, "not a regular file");
  if (uint64_t(st.st_size) > maxBytes)
    throw IoError(IoErrorCode::TooLarge, fileName,
                  "file is too large (" + std::to_string(st.st_size) + " bytes, at most " +
                      std::to_string(maxBytes) + ")");
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::string data;
  data.resize(size_t(st.st_size));
  size_t got = 0;
  for (;;) {
    // A file that grows while it is read is still held to maxBytes.
    if (got == data.size()) {
      if (data.size() >= maxBytes) {
        char probe;
        const ssize_t n = ::read(fd, &probe, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw IoError(IoErrorCode::CannotRead, fileName, "cannot read: " + ErrnoText(errno));
        if (n > 0) throw IoError(IoErrorCode::GrewTooLarge, fileName, "file is too large");
        break;
      }
      data.resize(std::min(maxBytes, std::max(data.size() * 2, data.size() + 65536)));
    }
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw IoError(IoErrorCode::CannotRead, fileName, "cannot read: " + ErrnoText(errno));
    if (n == 0) break;
    got += size_t(n);
  }
  data.resize(got);
  return data;
}

}  // namespace tornex
