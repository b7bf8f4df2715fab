#include "tools/crashloop/power_cut_vfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/check.h"

namespace crashloop {
namespace {

// What a write or truncate changed since the last sync: the bytes it overwrote and the
// file's size before it. Undone newest first, they give back the synced file.
struct Undo {
    int64_t offset;
    int64_t size_before;
    std::string bytes;
};

struct FileLog {
    bool durable = false;  // the file exists after a power cut (it was synced or was there)
    ino_t inode = 0;       // which file the log is about: one renamed away is not this one
    int64_t synced_size = 0;
    std::vector<Undo> undo;
};

// By path: SQLite may open one file through several handles, and a sync through any of
// them makes the file durable.
std::map<std::string, FileLog> g_logs;
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;
int64_t g_ops = 0;
int64_t g_cut_at = 0;

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;  // lives right after this struct, in the block SQLite allocated
    FileLog* log;        // nothing for temporary files, which no power cut can keep
    const char* name;    // the path, as SQLite gave it (it outlives the open file)
};

ShimFile* shim(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f);
}
sqlite3_file* real(sqlite3_file* f) {
    return shim(f)->real;
}

int64_t size_of(sqlite3_file* f) {
    sqlite3_int64 size = 0;
    if (real(f)->pMethods->xFileSize(real(f), &size) != SQLITE_OK) return -1;
    return size;
}

[[noreturn]] void cut_power(const char* op, const char* file) {
    // Said before anything else, straight to the descriptor: where the cut fell.
    const char* base = std::strrchr(file, '/');
    std::string line = std::string(kPowerCutMark) + op + " " + (base ? base + 1 : file) + "\n";
    [[maybe_unused]] ssize_t said = ::write(STDOUT_FILENO, line.data(), line.size());
    for (auto& [path, log] : g_logs) {
        if (!log.durable) {
            ::unlink(path.c_str());
            continue;
        }
        int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) continue;
        for (auto it = log.undo.rbegin(); it != log.undo.rend(); ++it) {
            if (!it->bytes.empty() &&
                ::pwrite(fd, it->bytes.data(), it->bytes.size(), it->offset) !=
                    static_cast<ssize_t>(it->bytes.size()))
                _exit(1);
            if (::ftruncate(fd, it->size_before) != 0) _exit(1);
        }
        if (::ftruncate(fd, log.synced_size) != 0) _exit(1);
        ::close(fd);
    }
    _exit(kPowerCutExit);
}

// Counts a write or sync and cuts the power when it is the chosen one.
void count_op(const char* op, sqlite3_file* f) {
    if (++g_ops == g_cut_at) cut_power(op, shim(f)->name);
}

// Keeps what [offset, offset + n) holds now, before it is overwritten or cut off.
int remember(sqlite3_file* f, int64_t offset, int64_t n) {
    FileLog* log = shim(f)->log;
    if (!log) return SQLITE_OK;
    int64_t size = size_of(f);
    if (size < 0) return SQLITE_IOERR_FSTAT;
    Undo u{offset, size, {}};
    int64_t end = std::min(offset + n, size);
    if (end > offset) {
        u.bytes.resize(static_cast<size_t>(end - offset));
        int rc = real(f)->pMethods->xRead(real(f), u.bytes.data(), static_cast<int>(end - offset),
                                          offset);
        if (rc != SQLITE_OK) return rc;
    }
    log->undo.push_back(std::move(u));
    return SQLITE_OK;
}

int x_close(sqlite3_file* f) {
    return real(f)->pMethods->xClose(real(f));
}
int x_read(sqlite3_file* f, void* buf, int n, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), buf, n, offset);
}
int x_write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 offset) {
    if (shim(f)->log) count_op("write", f);
    if (int rc = remember(f, offset, n); rc != SQLITE_OK) return rc;
    return real(f)->pMethods->xWrite(real(f), buf, n, offset);
}
int x_truncate(sqlite3_file* f, sqlite3_int64 size) {
    int64_t now = size_of(f);
    if (now < 0) return SQLITE_IOERR_FSTAT;
    if (int rc = remember(f, size, std::max<int64_t>(0, now - size)); rc != SQLITE_OK) return rc;
    return real(f)->pMethods->xTruncate(real(f), size);
}
int x_sync(sqlite3_file* f, int flags) {
    FileLog* log = shim(f)->log;
    if (log) count_op("sync", f);
    int rc = real(f)->pMethods->xSync(real(f), flags);
    if (rc == SQLITE_OK && log) {
        int64_t size = size_of(f);
        if (size < 0) return SQLITE_IOERR_FSTAT;
        log->durable = true;
        log->synced_size = size;
        log->undo.clear();
    }
    return rc;
}
int x_file_size(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int x_lock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int x_unlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int x_check_reserved_lock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int x_file_control(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int x_sector_size(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int x_device_characteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
// The WAL index lives in shared memory; the first connection after a crash rebuilds it
// from the WAL file, so it passes straight through.
int x_shm_map(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int x_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void x_shm_barrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int x_shm_unmap(sqlite3_file* f, int delete_flag) {
    return real(f)->pMethods->xShmUnmap(real(f), delete_flag);
}
int x_fetch(sqlite3_file* f, sqlite3_int64 offset, int n, void** out) {
    return real(f)->pMethods->xFetch(real(f), offset, n, out);
}
int x_unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), offset, p);
}

int v_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
    ShimFile* s = shim(f);
    s->real = reinterpret_cast<sqlite3_file*>(s + 1);
    s->log = nullptr;
    s->name = name;
    if (name && !(flags & SQLITE_OPEN_DELETEONCLOSE)) {
        FileLog& log = g_logs[name];
        struct stat st;
        if (::stat(name, &st) != 0) {
            log = FileLog{};  // made now: it lasts once it has been synced
        } else if (st.st_ino != log.inode) {
            // First seen in this process, or put there from outside SQLite (a damaged
            // store moved aside and a new one made): what is on disk now survived.
            log = FileLog{true, st.st_ino, st.st_size, {}};
        }
        s->log = &log;
    }
    int rc = g_real->xOpen(g_real, name, s->real, flags, out_flags);
    if (rc != SQLITE_OK || !s->real->pMethods) {
        f->pMethods = nullptr;
        return rc;
    }
    if (g_methods.iVersion == 0) {
        g_methods = sqlite3_io_methods{std::min(s->real->pMethods->iVersion, 3),
                                       x_close,
                                       x_read,
                                       x_write,
                                       x_truncate,
                                       x_sync,
                                       x_file_size,
                                       x_lock,
                                       x_unlock,
                                       x_check_reserved_lock,
                                       x_file_control,
                                       x_sector_size,
                                       x_device_characteristics,
                                       x_shm_map,
                                       x_shm_lock,
                                       x_shm_barrier,
                                       x_shm_unmap,
                                       x_fetch,
                                       x_unfetch};
    }
    f->pMethods = &g_methods;
    if (struct stat st; s->log && ::stat(name, &st) == 0) s->log->inode = st.st_ino;
    return rc;
}

// A deleted file stays deleted: the unix VFS syncs the folder when the delete must last.
int v_delete(sqlite3_vfs*, const char* name, int sync_dir) {
    int rc = g_real->xDelete(g_real, name, sync_dir);
    if (auto it = g_logs.find(name); it != g_logs.end()) it->second = FileLog{};
    return rc;
}
int v_access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}
int v_full_pathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}
void* v_dl_open(sqlite3_vfs*, const char* name) {
    return g_real->xDlOpen(g_real, name);
}
void v_dl_error(sqlite3_vfs*, int n, char* out) {
    g_real->xDlError(g_real, n, out);
}
void (*v_dl_sym(sqlite3_vfs*, void* h, const char* sym))(void) {
    return g_real->xDlSym(g_real, h, sym);
}
void v_dl_close(sqlite3_vfs*, void* h) {
    g_real->xDlClose(g_real, h);
}
int v_randomness(sqlite3_vfs*, int n, char* out) {
    return g_real->xRandomness(g_real, n, out);
}
int v_sleep(sqlite3_vfs*, int us) {
    return g_real->xSleep(g_real, us);
}
int v_current_time(sqlite3_vfs*, double* out) {
    return g_real->xCurrentTime(g_real, out);
}
int v_get_last_error(sqlite3_vfs*, int n, char* out) {
    return g_real->xGetLastError(g_real, n, out);
}
int v_current_time_int64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_real->xCurrentTimeInt64(g_real, out);
}

}  // namespace

void install_power_cut_vfs(int64_t cut_at) {
    MM_CHECK(!g_real, "the power-cut VFS is installed once");
    g_real = sqlite3_vfs_find(nullptr);
    MM_CHECK(g_real && g_real->iVersion >= 2, "SQLite has a default VFS of version 2 or later");
    g_cut_at = cut_at;
    g_vfs = sqlite3_vfs{2,
                        static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile,
                        g_real->mxPathname,
                        nullptr,
                        "powercut",
                        nullptr,
                        v_open,
                        v_delete,
                        v_access,
                        v_full_pathname,
                        v_dl_open,
                        v_dl_error,
                        v_dl_sym,
                        v_dl_close,
                        v_randomness,
                        v_sleep,
                        v_current_time,
                        v_get_last_error,
                        v_current_time_int64,
                        nullptr,
                        nullptr,
                        nullptr};
    MM_CHECK(sqlite3_vfs_register(&g_vfs, 1) == SQLITE_OK, "the power-cut VFS registers");
}

int64_t power_cut_ops() {
    return g_ops;
}

}  // namespace crashloop
