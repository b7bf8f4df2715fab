// An SQLite VFS of our own that wraps the system's default one and can cut the power: it
// remembers, for every database file, what its last sync made durable, and at a chosen
// write or sync drops every write since, the way a machine losing power loses whatever
// was still only in the page cache.
#pragma once

#include <cstdint>

namespace crashloop {

// The exit code of a process whose power was cut.
constexpr int kPowerCutExit = 86;
// The line a cut writes on standard output first: this, "write" or "sync", and the file.
constexpr const char* kPowerCutMark = "crashloop: power cut at the ";

// Makes the shim SQLite's default VFS; call before any database is opened. The `cut_at`-th
// write or sync of a database file (counting from 1, in this process) does not happen:
// instead every file is put back to what was durable at its last sync (a file never synced
// since it was made is removed) and the process ends at once with kPowerCutExit, running
// no destructor and no further commit. 0 never cuts.
void install_power_cut_vfs(int64_t cut_at);

// Writes and syncs of database files so far.
int64_t power_cut_ops();

}  // namespace crashloop
