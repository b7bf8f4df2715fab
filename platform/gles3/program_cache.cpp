// The program cache file: read for the current driver, programs loaded from it, written anew.
#include "platform/gles3/program_cache.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/data_file.h"
#include "platform/log.h"

namespace platform::gles3 {

uint64_t fnv1a(const void* data, size_t size, uint64_t h) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

namespace {

// Far above what the game's programs take (tens of kilobytes): a larger file is no cache.
constexpr size_t kMaxFileBytes = size_t(64) << 20;

// A binary the driver refuses raises an error as well as failing to link: cleared, so that
// it is not taken for a later call's (bounded: a lost context may keep reporting itself).
void drain_gl_errors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

void ProgramCache::open(std::filesystem::path file, std::vector<uint64_t> known) {
    known_ = std::move(known);
    GLint formats = 0;
#ifndef __EMSCRIPTEN__  // WebGL has no program binaries
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
#endif
    if (file.empty() || formats <= 0) return;
    file_ = std::move(file);
    for (GLenum what : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        const char* text = reinterpret_cast<const char*>(glGetString(what));
        driver_ += text ? text : "";
        driver_ += '\n';
    }
    // Only a regular file of a sane size is read; anything else standing there (a folder, a
    // FIFO, a link to a device) is moved out of the way so that the cache can be written.
    std::string bytes, why;
    const ReadOutcome read = read_data_file(file_, kMaxFileBytes, bytes, why);
    if (read == ReadOutcome::Missing) return;
    if (read == ReadOutcome::Refused) {
        std::string aside_why;
        const std::optional<std::filesystem::path> aside = set_aside(file_, aside_why);
        log_error("renderer: the program cache " + file_.string() + " cannot be read (" + why +
                  "); " +
                  (aside ? "moved it to " + aside->string() + ";"
                         : "it cannot be moved aside (" + aside_why + "), and") +
                  " programs are built from source");
        if (!aside) file_.clear();  // nothing to write over it either
        return;
    }
    if (!parse(bytes)) {
        entries_.clear();
        log_info("renderer: the program cache " + file_.string() +
                 " is not this driver's or is damaged; programs are built from source");
    }
}

GLuint ProgramCache::load(uint64_t key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return 0;
    const Entry& e = it->second;
    GLuint p = glCreateProgram();
    glProgramBinary(p, e.format, e.bytes.data(), static_cast<GLsizei>(e.bytes.size()));
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    drain_gl_errors();
    if (!ok) {
        glDeleteProgram(p);
        return 0;  // built from source, and replaced in the file
    }
    ++loaded_;
    return p;
}

void ProgramCache::store(uint64_t key, GLuint program) {
    if (!enabled()) return;
    GLint size = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &size);
    if (size <= 0) return;
    Entry e;
    e.bytes.resize(static_cast<size_t>(size));
    GLsizei got = 0;
    glGetProgramBinary(program, size, &got, &e.format, e.bytes.data());
    drain_gl_errors();
    if (got <= 0) return;
    e.bytes.resize(static_cast<size_t>(got));
    entries_[key] = std::move(e);
    changed_ = true;
}

void ProgramCache::flush() {
    if (!std::exchange(changed_, false)) return;
    write();
}

bool ProgramCache::parse(const std::string& bytes) {
    size_t at = 0;
    auto take = [&](void* out, size_t n) {
        if (bytes.size() - at < n) return false;
        std::memcpy(out, bytes.data() + at, n);
        at += n;
        return true;
    };
    char magic[4];
    uint32_t version = 0, length = 0, count = 0;
    if (!take(magic, 4) || std::memcmp(magic, "MMPB", 4) != 0) return false;
    if (!take(&version, 4) || version != kVersion || !take(&length, 4)) return false;
    if (bytes.size() - at < length || bytes.compare(at, length, driver_) != 0 ||
        length != driver_.size())
        return false;
    at += length;
    if (!take(&count, 4)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t key = 0, sum = 0;
        uint32_t format = 0, size = 0;
        if (!take(&key, 8) || !take(&format, 4) || !take(&size, 4) || !take(&sum, 8)) return false;
        if (bytes.size() - at < size) return false;
        Entry e;
        e.format = format;
        e.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        if (fnv1a(e.bytes.data(), e.bytes.size()) != sum) return false;
        if (std::find(known_.begin(), known_.end(), key) != known_.end())
            entries_[key] = std::move(e);
    }
    return at == bytes.size();
}

void ProgramCache::write() const {
    std::string out("MMPB");
    auto put = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
    uint32_t version = kVersion, length = static_cast<uint32_t>(driver_.size()),
             count = static_cast<uint32_t>(entries_.size());
    put(&version, 4);
    put(&length, 4);
    out += driver_;
    put(&count, 4);
    for (const auto& [key, e] : entries_) {
        uint32_t format = e.format, size = static_cast<uint32_t>(e.bytes.size());
        uint64_t sum = fnv1a(e.bytes.data(), e.bytes.size());
        put(&key, 8);
        put(&format, 4);
        put(&size, 4);
        put(&sum, 8);
        put(e.bytes.data(), e.bytes.size());
    }
    // A temporary name of this process's own: two games sharing a data folder each
    // write theirs whole before renaming it.
    std::filesystem::path temp = file_;
    temp += "." + std::to_string(::getpid()) + ".tmp";
    std::error_code ec;
    std::string why;
    const int fd = create_data_file(temp, why);
    if (fd < 0) return;  // a folder we cannot write to: programs are built each run
    bool written = true;
    for (size_t at = 0; at < out.size() && written;) {
        const ssize_t n = ::write(fd, out.data() + at, out.size() - at);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        at += written ? static_cast<size_t>(n) : 0;
    }
    written = ::close(fd) == 0 && written;
    if (!written) {
        std::filesystem::remove(temp, ec);
        return;
    }
    std::filesystem::rename(temp, file_, ec);
    if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace platform::gles3
