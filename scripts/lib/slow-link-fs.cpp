// slow-link-fs: serves a host folder through FUSE and makes every operation that costs a round trip
// on a real share (a VPN to a branch office) wait a fixed delay, so that tests and the bench see what
// a client pays in round trips, not in bytes. Each request sleeps on its own thread, so requests in
// flight at once overlap as they do on a real link.
//
//   slow-link-fs <mountpoint> -o root=<served folder>,delay_us=<n>[,log=<file>][,batch_bytes=<n>]
//                [,attr_ttl_ms=<n>] [other FUSE options, -f to stay in the foreground]
//
// What costs one delay (one line "<operation> <path>" in the log, when one is given):
// - opening a folder; each batch of its entries (as many as fit into batch_bytes of an SMB2
//   directory reply, 64 KiB by default) and the reply that says the listing ended; closing it (the
//   kernel sends that after closedir() has returned, so it is counted but the caller does not wait).
// - opening or creating a file; each read or write request (the kernel sends up to 1 MiB at once);
//   closing (the kernel's flush at close(), which the caller waits for; release comes later and
//   costs nothing, so that one close costs one round trip); fsync.
// - every change of the namespace or of attributes: mkdir, rmdir, unlink, rename, link, symlink,
//   truncate, utimens, chmod, chown; reading a link.
// - a look-up of a path whose attributes the client does not know: an SMB client gets the
//   attributes with each listing and each open, so a path listed, opened or looked up in the last
//   attr_ttl_ms (10 s by default), or an entry of a folder listed then, costs nothing.
// The kernel caches nothing (timeouts 0): what the client sees is always the served folder as it is
// now, also when the tests change it on the host; only the cost follows what the client knows.
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  char* root = nullptr;
  char* log = nullptr;
  unsigned delay_us = 0;
  unsigned batch_bytes = 65536;
  unsigned attr_ttl_ms = 10000;
};

const fuse_opt kOptionSpecs[] = {
    {"root=%s", offsetof(Options, root), 0},
    {"log=%s", offsetof(Options, log), 0},
    {"delay_us=%u", offsetof(Options, delay_us), 0},
    {"batch_bytes=%u", offsetof(Options, batch_bytes), 0},
    {"attr_ttl_ms=%u", offsetof(Options, attr_ttl_ms), 0},
    FUSE_OPT_END,
};

// The served folder, the link's delay and what the client already knows about which paths.
class Link {
public:
  Link(std::string root, std::chrono::microseconds delay, int log, size_t batchBytes, std::chrono::milliseconds ttl)
      : root_(std::move(root)), delay_(delay), log_(log), batchBytes_(batchBytes), ttl_(ttl) {}
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  ~Link() {
    if (log_ >= 0) close(log_);
  }

  std::string Host(const char* path) const { return root_ + path; }
  size_t BatchBytes() const { return batchBytes_; }

  // One round trip: written to the log first (one O_APPEND write per line, so lines of threads
  // at once do not mix), then slept on this request's own thread.
  void RoundTrip(const char* operation, const char* path) const {
    if (log_ >= 0) {
      std::string line = std::string(operation) + " " + path + "\n";
      (void)!write(log_, line.data(), line.size());
    }
    if (delay_.count() > 0) std::this_thread::sleep_for(delay_);
  }

  // The client learnt the attributes of this path (an open, a look-up) or of every entry of this
  // folder (a listing).
  void Learnt(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    known_[path] = Clock::now();
  }
  void Listed(const std::string& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    listed_[folder] = Clock::now();
  }
  bool Knows(const std::string& path) const {
    if (path == "/") return true;  // the share's root comes with the connection
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    const auto known = known_.find(path);
    if (known != known_.end() && now - known->second < ttl_) return true;
    const auto slash = path.rfind('/');
    const auto parent = listed_.find(slash == 0 ? std::string("/") : path.substr(0, slash));
    return parent != listed_.end() && now - parent->second < ttl_;
  }

private:
  const std::string root_;
  const std::chrono::microseconds delay_;
  const int log_;
  const size_t batchBytes_;
  const std::chrono::milliseconds ttl_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Clock::time_point> known_;
  std::unordered_map<std::string, Clock::time_point> listed_;
};

Link& TheLink() { return *static_cast<Link*>(fuse_get_context()->private_data); }

int Errno(int result) { return result < 0 ? -errno : result; }

// An open folder: its entries as read at the open, with the attributes that come with them, and
// which SMB2 reply each belongs to.
struct Folder {
  struct Entry {
    std::string name;
    struct stat attributes;
    size_t batch;
  };
  std::vector<Entry> entries;
  std::string path;
};

void* Init(fuse_conn_info* conn, fuse_config* config) {
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  config->use_ino = 1;
  // Reads and writes of up to 1 MiB, as an SMB2 client sends them; closes (released in the
  // background) and several clients at once must not queue behind the kernel's default of 12.
  conn->max_write = 1u << 20;
  conn->max_readahead = 1u << 20;
  conn->max_background = 256;
  conn->congestion_threshold = 192;
  return fuse_get_context()->private_data;
}

int GetAttr(const char* path, struct stat* attributes, fuse_file_info* file) {
  Link& link = TheLink();
  if (!file && !link.Knows(path)) link.RoundTrip("getattr", path);
  const int result = file ? fstat(static_cast<int>(file->fh), attributes) : lstat(link.Host(path).c_str(), attributes);
  if (result == 0) link.Learnt(path);
  return Errno(result);
}

int OpenDir(const char* path, fuse_file_info* file) {
  Link& link = TheLink();
  link.RoundTrip("opendir", path);
  const std::string host = link.Host(path);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(host.c_str()), closedir);
  if (!dir) return -errno;
  auto folder = std::make_unique<Folder>();
  folder->path = path;
  size_t used = 0;
  size_t batch = 0;
  errno = 0;
  while (const dirent* entry = readdir(dir.get())) {
    Folder::Entry e{entry->d_name, {}, 0};
    if (fstatat(dirfd(dir.get()), entry->d_name, &e.attributes, AT_SYMLINK_NOFOLLOW) != 0) {
      e.attributes = {};
      e.attributes.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
    }
    // FileIdBothDirectoryInformation: 104 bytes and the name in UTF-16, 8-byte aligned.
    const size_t bytes = (104 + 2 * e.name.size() + 7) / 8 * 8;
    if (used > 0 && used + bytes > link.BatchBytes()) {
      ++batch;
      used = 0;
    }
    used += bytes;
    e.batch = batch;
    folder->entries.push_back(std::move(e));
  }
  if (errno != 0) return -errno;
  file->fh = reinterpret_cast<uint64_t>(folder.release());
  link.Learnt(path);
  return 0;
}

// Entries from `offset` on, as far as the kernel's buffer takes them; a call that starts one of the
// server's replies pays for it, and a call past the last entry pays for the reply that ends the
// listing.
int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset, fuse_file_info* file,
            fuse_readdir_flags) {
  Link& link = TheLink();
  auto& folder = *reinterpret_cast<Folder*>(file->fh);
  const auto first = static_cast<size_t>(offset);
  if (first >= folder.entries.size()) {
    link.RoundTrip("readdir-end", path);
    return 0;
  }
  for (size_t next = first; next < folder.entries.size(); ++next) {
    const auto& entry = folder.entries[next];
    // An entry the kernel's buffer had no room for comes again at the next call; its batch is paid
    // once it is delivered.
    if (fill(buffer, entry.name.c_str(), &entry.attributes, static_cast<off_t>(next + 1), FUSE_FILL_DIR_PLUS)) break;
    if (next == 0 || folder.entries[next - 1].batch != entry.batch) link.RoundTrip("readdir", path);
  }
  link.Listed(folder.path);
  return 0;
}

int ReleaseDir(const char* path, fuse_file_info* file) {
  std::unique_ptr<Folder> folder(reinterpret_cast<Folder*>(file->fh));
  TheLink().RoundTrip("releasedir", path);
  return 0;
}

int OpenFile(const char* path, fuse_file_info* file, const char* operation, int fd) {
  Link& link = TheLink();
  link.RoundTrip(operation, path);
  if (fd < 0) return -errno;
  file->fh = static_cast<uint64_t>(fd);
  link.Learnt(path);
  return 0;
}

int Open(const char* path, fuse_file_info* file) {
  return OpenFile(path, file, "open", open(TheLink().Host(path).c_str(), file->flags));
}

int Create(const char* path, mode_t mode, fuse_file_info* file) {
  return OpenFile(path, file, "create", open(TheLink().Host(path).c_str(), file->flags | O_CREAT, mode));
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  TheLink().RoundTrip("read", path);
  return static_cast<int>(Errno(static_cast<int>(pread(static_cast<int>(file->fh), buffer, size, offset))));
}

int Write(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  TheLink().RoundTrip("write", path);
  return static_cast<int>(Errno(static_cast<int>(pwrite(static_cast<int>(file->fh), buffer, size, offset))));
}

int Flush(const char* path, fuse_file_info*) {
  TheLink().RoundTrip("close", path);
  return 0;
}

int Release(const char*, fuse_file_info* file) {
  close(static_cast<int>(file->fh));
  return 0;
}

int Fsync(const char* path, int dataOnly, fuse_file_info* file) {
  TheLink().RoundTrip("fsync", path);
  const int fd = static_cast<int>(file->fh);
  return Errno(dataOnly ? fdatasync(fd) : fsync(fd));
}

// Namespace and attribute changes: one round trip each.
int MkDir(const char* path, mode_t mode) {
  TheLink().RoundTrip("mkdir", path);
  return Errno(mkdir(TheLink().Host(path).c_str(), mode));
}

int RmDir(const char* path) {
  TheLink().RoundTrip("rmdir", path);
  return Errno(rmdir(TheLink().Host(path).c_str()));
}

int Unlink(const char* path) {
  TheLink().RoundTrip("unlink", path);
  return Errno(unlink(TheLink().Host(path).c_str()));
}

int Rename(const char* from, const char* to, unsigned int flags) {
  TheLink().RoundTrip("rename", from);
  return Errno(renameat2(AT_FDCWD, TheLink().Host(from).c_str(), AT_FDCWD, TheLink().Host(to).c_str(), flags));
}

int HardLink(const char* from, const char* to) {
  TheLink().RoundTrip("link", to);
  return Errno(link(TheLink().Host(from).c_str(), TheLink().Host(to).c_str()));
}

int Symlink(const char* target, const char* path) {
  TheLink().RoundTrip("symlink", path);
  return Errno(symlink(target, TheLink().Host(path).c_str()));
}

int ReadLink(const char* path, char* buffer, size_t size) {
  TheLink().RoundTrip("readlink", path);
  const ssize_t length = readlink(TheLink().Host(path).c_str(), buffer, size - 1);
  if (length < 0) return -errno;
  buffer[length] = '\0';
  return 0;
}

int Truncate(const char* path, off_t size, fuse_file_info* file) {
  TheLink().RoundTrip("truncate", path);
  return Errno(file ? ftruncate(static_cast<int>(file->fh), size) : truncate(TheLink().Host(path).c_str(), size));
}

int Utimens(const char* path, const timespec times[2], fuse_file_info* file) {
  TheLink().RoundTrip("utimens", path);
  return Errno(file ? futimens(static_cast<int>(file->fh), times)
                    : utimensat(AT_FDCWD, TheLink().Host(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int Chmod(const char* path, mode_t mode, fuse_file_info* file) {
  TheLink().RoundTrip("chmod", path);
  return Errno(file ? fchmod(static_cast<int>(file->fh), mode) : chmod(TheLink().Host(path).c_str(), mode));
}

int Chown(const char* path, uid_t user, gid_t group, fuse_file_info* file) {
  TheLink().RoundTrip("chown", path);
  return Errno(file ? fchown(static_cast<int>(file->fh), user, group)
                    : lchown(TheLink().Host(path).c_str(), user, group));
}

// The volume's size comes with the connection: Wine asks for it often, a share answers once.
int StatFs(const char*, struct statvfs* volume) {
  return Errno(statvfs(TheLink().Host("/").c_str(), volume));
}

fuse_operations Operations() {
  fuse_operations ops{};
  ops.init = Init;
  ops.getattr = GetAttr;
  ops.opendir = OpenDir;
  ops.readdir = ReadDir;
  ops.releasedir = ReleaseDir;
  ops.open = Open;
  ops.create = Create;
  ops.read = Read;
  ops.write = Write;
  ops.flush = Flush;
  ops.release = Release;
  ops.fsync = Fsync;
  ops.mkdir = MkDir;
  ops.rmdir = RmDir;
  ops.unlink = Unlink;
  ops.rename = Rename;
  ops.link = HardLink;
  ops.symlink = Symlink;
  ops.readlink = ReadLink;
  ops.truncate = Truncate;
  ops.utimens = Utimens;
  ops.chmod = Chmod;
  ops.chown = Chown;
  ops.statfs = StatFs;
  return ops;
}

}  // namespace

int main(int argc, char* argv[]) {
  fuse_args args = FUSE_ARGS_INIT(argc, argv);
  Options options;
  if (fuse_opt_parse(&args, &options, kOptionSpecs, nullptr) != 0) return 1;
  if (!options.root) {
    std::fprintf(stderr, "slow-link-fs: no served folder (-o root=<folder>)\n");
    return 1;
  }
  char* root = realpath(options.root, nullptr);
  if (!root) {
    std::fprintf(stderr, "slow-link-fs: %s: %s\n", options.root, std::strerror(errno));
    return 1;
  }
  int log = -1;
  if (options.log) {
    log = open(options.log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) {
      std::fprintf(stderr, "slow-link-fs: %s: %s\n", options.log, std::strerror(errno));
      return 1;
    }
  }
  Link link(std::string(std::strcmp(root, "/") == 0 ? "" : root), std::chrono::microseconds(options.delay_us), log,
            options.batch_bytes, std::chrono::milliseconds(options.attr_ttl_ms));
  std::free(root);
  // Enough threads for every request a few clients keep in flight; later options may say otherwise.
  fuse_opt_insert_arg(&args, 1, "-omax_threads=256");
  const fuse_operations ops = Operations();
  const int code = fuse_main(args.argc, args.argv, &ops, &link);
  fuse_opt_free_args(&args);
  return code;
}
