// Asset lookup by extension-less path.
#include "platform/resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

std::filesystem::path Resources::default_root() {
    if (const char* env = std::getenv("MOWMAZE_ASSETS"); env && *env) return env;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path() / "assets";
    return std::filesystem::current_path() / "assets";
}

namespace {
// Asset paths stay inside the asset folder.
bool safe(const std::filesystem::path& rel) {
    return !rel.is_absolute() &&
           std::none_of(rel.begin(), rel.end(), [](const auto& part) { return part == ".."; });
}
}  // namespace

void Resources::mount(std::string folder, std::filesystem::path dir) {
    mounts_.emplace_back(std::move(folder), std::move(dir));
}

std::filesystem::path Resources::folder_path(std::string_view folder) const {
    for (const auto& [name, dir] : mounts_)
        if (name == folder) return dir;
    return root_ / folder;
}

std::vector<std::filesystem::path> Resources::list(std::string_view folder) const {
    std::vector<std::filesystem::path> out;
    if (!safe(folder)) return out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_path(folder), ec))
        if (entry.is_regular_file(ec)) out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<std::filesystem::path> Resources::locate(std::string_view path) const {
    std::filesystem::path rel(path);
    if (path.empty() || !safe(rel)) return std::nullopt;
    std::filesystem::path dir = folder_path(rel.parent_path().string());
    std::string stem = rel.filename().string();
    std::error_code ec;
    std::optional<std::filesystem::path> best;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().stem() != stem) continue;
        // Several files with one stem: take the first by name, so the choice is stable.
        if (!best || entry.path() < *best) best = entry.path();
    }
    return best;
}

std::optional<std::string> Resources::load_text(std::string_view path) const {
    std::optional<std::filesystem::path> file = locate(path);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace platform
