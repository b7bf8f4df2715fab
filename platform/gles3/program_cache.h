// Linked GL programs kept from run to run in the data folder (gl_programs.bin).
#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::gles3 {

// FNV-1a, 64 bits: keys and checksums of the program cache.
uint64_t fnv1a(const void* data, size_t size, uint64_t h = 14695981039346656037ull);

// Under a software renderer compiling a run's first shader costs milliseconds even where the
// driver keeps its own cache; loading a linked binary skips the compiler. The file holds the
// driver it was made by (vendor, renderer, version) and, for each program, a hash of its
// sources, the binary's format and bytes and a checksum of them. Whatever does not match,
// does not read whole or does not link is built from source instead, and the file is written
// anew (a temporary file renamed over it, so a run that stops half-way leaves the old one or
// the new one).
//
// Layout, in the machine's byte order: "MMPB", u32 version, u32 length + driver text,
// u32 count, then per program: u64 source hash, u32 format, u32 size, u64 checksum, bytes.
class ProgramCache {
  public:
    static constexpr uint32_t kVersion = 1;

    // Reads the file (when there is one) for the driver of the current context, keeping
    // the programs of the `known` source hashes: those of other builds are dropped, and
    // leave the file the next time it is written. An empty path, or a driver without binary
    // formats, keeps nothing.
    void open(std::filesystem::path file, std::vector<uint64_t> known);
    bool enabled() const { return !file_.empty(); }
    // The program kept under `key`, linked; 0 when there is none or it does not link.
    GLuint load(uint64_t key);
    // Keeps the binary of `program`, just linked from source, for the next flush.
    void store(uint64_t key, GLuint program);
    // Writes the file when programs were kept since the last flush: once per frame that
    // built any, not once per program.
    void flush();
    size_t loaded() const { return loaded_; }

  private:
    struct Entry {
        GLenum format = 0;
        std::vector<unsigned char> bytes;
    };

    bool parse(const std::string& bytes);
    void write() const;

    std::filesystem::path file_;
    std::vector<uint64_t> known_;
    std::string driver_;
    std::unordered_map<uint64_t, Entry> entries_;
    size_t loaded_ = 0;
    bool changed_ = false;
};

}  // namespace platform::gles3
