#include "scenes/GameAssets.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"

namespace scenes {

using nlohmann::json;

platform::MeshRenderer& mesh(platform::GameObject& parent, const std::string& name,
                             platform::MeshKind kind, platform::Vector3 pos,
                             platform::Vector3 scale,
                             std::shared_ptr<platform::Material> material) {
    platform::GameObject& o = platform::GameObject::create(name, &parent);
    o.transform().local_position = pos;
    o.transform().local_scale = scale;
    auto& r = o.add_component<platform::MeshRenderer>();
    r.mesh = kind;
    r.shared_material = std::move(material);
    return r;
}

std::optional<platform::Color> parse_hex_color(const std::string& s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    uint8_t v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        auto [p, ec] = std::from_chars(s.data() + 1 + i * 2, s.data() + 3 + i * 2, v[i], 16);
        if (ec != std::errc() || p != s.data() + 3 + i * 2) return std::nullopt;
    }
    return platform::Color::from_bytes(v[0], v[1], v[2], v[3]);
}

LevelList load_levels(const platform::Resources& res) {
    LevelList list;
    std::vector<std::filesystem::path> files = res.list("levels");
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "level%03d.png", i);
        auto file = std::find_if(files.begin(), files.end(),
                                 [&](const auto& f) { return f.filename() == name; });
        if (file == files.end()) break;
        std::string error;
        auto img = platform::Texture::read_png(*file, error);
        if (!img) platform::log_error("level " + std::to_string(i) + ": " + error);
        list.images.push_back(img ? std::make_shared<const platform::Texture>(std::move(*img))
                                  : nullptr);
    }
    if (list.images.empty())
        platform::log_error("no level images under " + res.folder_path("levels").string());
    std::istringstream fov(res.load_text("levels/fov").value_or(""));
    for (std::string line; std::getline(fov, line);) {
        int v = 0;
        auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), v);
        list.fov.push_back(ec == std::errc() && v > 0 && v < 180 ? v : 55);
    }
    if (list.fov.size() < list.images.size()) {
        platform::log_error("levels/fov.txt has " + std::to_string(list.fov.size()) +
                            " entries for " + std::to_string(list.images.size()) + " levels");
        list.fov.resize(list.images.size(), 55);
    }
    return list;
}

namespace {
std::optional<json> load_json(const platform::Resources& res, const char* path) {
    auto text = res.load_text(path);
    if (!text) {
        platform::log_error(std::string("missing asset ") + path);
        return std::nullopt;
    }
    json j = json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        platform::log_error(std::string(path) + ": not valid JSON");
        return std::nullopt;
    }
    return j;
}

platform::Vector3 vec3(const json& j, platform::Vector3 fallback) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
        !j[2].is_number())
        return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}
}  // namespace

std::shared_ptr<platform::AudioClip> load_sound(const platform::Resources& res,
                                                const std::string& name) {
    auto file = res.locate("sounds/" + name);
    if (!file) {
        platform::log_error("missing sound " + (res.root() / "sounds" / (name + ".pcm")).string());
        return nullptr;
    }
    std::string error;
    auto clip = platform::AudioClip::load_pcm(name, *file, error);
    if (!clip) platform::log_error(error);
    return clip;
}

std::vector<level::ColorCombo> load_color_pairs(const platform::Resources& res) {
    std::vector<level::ColorCombo> out;
    auto j = load_json(res, "colors");
    if (!j || !(*j)["pairs"].is_array()) return out;
    for (const json& p : (*j)["pairs"]) {
        auto a = parse_hex_color(p.value("a", "")), b = parse_hex_color(p.value("b", ""));
        if (!a || !b) {
            platform::log_error("colors.json: pair " + std::to_string(out.size()) +
                                " is not two colours");
            a = b = platform::Color::white();
        }
        out.push_back({*a, *b});
    }
    return out;
}

std::vector<CutterModel> load_cutters(const platform::Resources& res) {
    std::vector<CutterModel> out;
    auto j = load_json(res, "cutters");
    if (!j || !(*j)["cutters"].is_array()) return out;
    static const std::pair<const char*, platform::MeshKind> kMeshes[] = {
        {"cube", platform::MeshKind::Cube},
        {"sphere", platform::MeshKind::Sphere},
        {"disc", platform::MeshKind::Disc},
        {"cylinder", platform::MeshKind::Cylinder},
        {"roundedbox", platform::MeshKind::RoundedBox}};
    for (const json& c : (*j)["cutters"]) {
        CutterModel m;
        m.name = c.value("name", "Cutter");
        m.price = std::max(0, c.value("price", 0));
        if (c.contains("parts") && c["parts"].is_array())
            for (const json& p : c["parts"]) {
                std::string mesh = p.value("mesh", "");
                auto kind = std::find_if(std::begin(kMeshes), std::end(kMeshes),
                                         [&](const auto& e) { return mesh == e.first; });
                auto color = parse_hex_color(p.value("color", ""));
                if (kind == std::end(kMeshes) || !color) {
                    platform::log_error("cutters.json: " + m.name +
                                        " has a part that cannot be drawn");
                    continue;
                }
                m.parts.push_back({kind->second, vec3(p.value("position", json()), {}),
                                   vec3(p.value("scale", json()), {1, 1, 1}),
                                   vec3(p.value("rotation", json()), {}), *color});
            }
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace scenes
