// Text, data and picture assets, loaded by path without extension from the asset folder
// ("Korvi/KorviMaskWordData" finds assets/Korvi/KorviMaskWordData.txt or .json ...).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Texture;

class Resources {
  public:
    explicit Resources(std::filesystem::path root = default_root()) : root_(std::move(root)) {}

    // The asset folder: $MOWMAZE_ASSETS, else "assets" beside the executable.
    static std::filesystem::path default_root();

    // The file's text, or nothing when no asset has that path (or it escapes the folder).
    std::optional<std::string> load_text(std::string_view path) const;
    // The file behind an asset path, when one exists.
    std::optional<std::filesystem::path> locate(std::string_view path) const;
    // Every file directly in an asset folder, sorted by name (one pass over the folder).
    std::vector<std::filesystem::path> list(std::string_view folder) const;
    // The PNG picture at an asset path ("icons/logo" or "icons/logo.png"), read once and
    // then shared: every caller of one file gets the same texture. Nothing, with one error
    // line per path, when the file is missing or not a readable PNG. Main thread only.
    std::shared_ptr<const Texture> texture(std::string_view path) const;
    // Forgets the cached textures nobody else holds any more, so their memory (and the
    // renderer's copy) is freed; a later texture() call reads the file again.
    void unload_unused();
    size_t cached_textures() const { return textures_.size(); }

    const std::filesystem::path& root() const { return root_; }
    // Asset paths in `folder` (one level, such as "levels") are read from `dir` instead.
    void mount(std::string folder, std::filesystem::path dir);
    // Where an asset folder's files are.
    std::filesystem::path folder_path(std::string_view folder) const;

  private:
    std::filesystem::path root_;
    std::vector<std::pair<std::string, std::filesystem::path>> mounts_;
    // Loading is logically a read: the caches are an implementation detail of const calls.
    mutable std::map<std::filesystem::path, std::shared_ptr<const Texture>> textures_;
    mutable std::set<std::string, std::less<>> failed_;  // paths already reported
};

}  // namespace platform
