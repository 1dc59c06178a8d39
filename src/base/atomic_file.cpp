#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "base/io_error.h"

namespace tornex {
namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

std::string FolderOf(const std::string& fileName) {
  const auto slash = fileName.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return fileName.substr(0, slash);
}

void WriteViaTemporary(const std::string& fileName, std::string_view bytes, bool sync) {
  if (fileName.empty()) throw IoError(fileName, "no file name given");
  // A fresh name beside the target, created with the usual 0666 & ~umask
  // (the kernel applies the umask; the process-wide value is never touched).
  std::random_device rd;
  int fd = -1;
  std::string tmpName;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".tmp-%08x", rd());
    tmpName = fileName + suffix;
    fd = ::open(tmpName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw IoError(fileName, "cannot create a file in " + FolderOf(fileName) + ": " + ErrnoText(errno));
  auto fail = [&](const std::string& what) {
    const int err = errno;
    ::close(fd);
    ::unlink(tmpName.c_str());
    throw IoError(fileName, what + ": " + ErrnoText(err));
  };
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write");
    }
    done += static_cast<size_t>(n);
  }
  // Replacing a file keeps its permissions.
  struct stat st {};
  if (::stat(fileName.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  if (sync && ::fsync(fd) != 0) fail("cannot flush");
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmpName.c_str());
    throw IoError(fileName, "cannot close: " + ErrnoText(err));
  }
  if (::rename(tmpName.c_str(), fileName.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmpName.c_str());
    throw IoError(fileName, "cannot replace the file: " + ErrnoText(err));
  }
}

}  // namespace

void WriteFileAtomically(const std::string& fileName, std::string_view bytes) {
  WriteViaTemporary(fileName, bytes, true);
}

void WriteFileAtomicallyNoSync(const std::string& fileName, std::string_view bytes) {
  WriteViaTemporary(fileName, bytes, false);
}

std::string ReadWholeFile(const std::string& fileName, size_t maxBytes) {
  FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) throw IoError(fileName, "cannot open: " + ErrnoText(errno));
  std::string data;
  char buf[65536];
  for (;;) {
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    if (n > 0) {
      if (data.size() + n > maxBytes) {
        std::fclose(f);
        throw IoError(fileName, "file is too large");
      }
      data.append(buf, n);
    }
    if (n < sizeof buf) break;
  }
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) throw IoError(fileName, "cannot read");
  return data;
}

}  // namespace tornex
