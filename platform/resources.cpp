// Asset lookup by extension-less path.
#include "platform/resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "platform/texture.h"

namespace platform {

std::filesystem::path Resources::default_root() {
    // An unset or empty variable counts as no choice and falls through to the lookup beside the
    // executable.
    if (const char* env = std::getenv("MOWMAZE_ASSETS"); env && *env) return env;
    std::error_code ec;
    // The error_code overload reports failure instead of throwing, so where this link can't be
    // read the working directory's "assets" is used.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path() / "assets";
    return std::filesystem::current_path() / "assets";
}

namespace {
// Asset paths stay inside the asset folder.
bool safe(const std::filesystem::path& rel) {
    // Compares whole path components: "a/../b" is refused, while a name such as "a..b" passes.
    return !rel.is_absolute() &&
           std::none_of(rel.begin(), rel.end(), [](const auto& part) { return part == ".."; });
}
}  // namespace

void Resources::mount(std::string folder, std::filesystem::path dir) {
    mounts_.emplace_back(std::move(folder), std::move(dir));
}

std::filesystem::path Resources::folder_path(std::string_view folder) const {
    // The whole folder string must match, so with "levels" mounted, "levels/a" still resolves
    // under root_. If a name is mounted twice, the earlier mount wins.
    for (const auto& [name, dir] : mounts_)
        if (name == folder) return dir;
    return root_ / folder;
}

std::vector<std::filesystem::path> Resources::list(std::string_view folder) const {
    std::vector<std::filesystem::path> out;
    if (!safe(folder)) return out;
    std::error_code ec;
    // A folder that can't be opened gives an end iterator through ec, so the result is an empty
    // list.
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
    // stem() drops only the last extension: "logo" matches logo.png, but "logo.png" would need a
    // file like logo.png.txt, which is why texture() tries the exact name first.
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
    // An empty file inserts nothing and still returns an empty string, distinct from the nullopt
    // of a missing one.
    s << in.rdbuf();
    return s.str();
}

std::shared_ptr<const Texture> Resources::texture(std::string_view path) const {
    auto refuse = [&](const std::string& why) -> std::shared_ptr<const Texture> {
        // The set only silences repeated messages; a path that failed is looked up again on each
        // call, so a file added later still loads.
        if (failed_.emplace(path).second)
            log_error("texture \"" + std::string(path) + "\": " + why);
        return nullptr;
    };
    std::filesystem::path rel(path);
    if (path.empty() || !safe(rel)) return refuse("not a path inside the asset folder");
    // The exact file when the path names one, else the extension-less lookup.
    std::error_code ec;
    std::optional<std::filesystem::path> file;
    std::filesystem::path exact = folder_path(rel.parent_path().string()) / rel.filename();
    // A dot in the name need not mean an extension: "v1.2" falls back to locate(), which can find
    // v1.2.png.
    if (rel.has_extension() && std::filesystem::is_regular_file(exact, ec))
        file = exact;
    else
        file = locate(path);
    if (!file) return refuse("no such asset under " + root_.string());
    // Keyed by the file found, not the path asked for, so "icons/logo" and "icons/logo.png" share
    // one entry when both resolve to the same file.
    std::filesystem::path key = file->lexically_normal();
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    std::string error;
    std::optional<Texture> img = Texture::read_png(*file, error);
    if (!img) return refuse(error);
    auto tex = std::make_shared<const Texture>(std::move(*img));
    textures_.emplace(key, tex);
    return tex;
}

void Resources::unload_unused() {
    // A count of 1 means the map holds the sole reference. Textures still held elsewhere stay, or
    // the next texture() call would load a second copy.
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace platform
