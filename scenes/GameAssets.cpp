/*
 * Reads the game's authored assets through `Resources` into plain lists for the scenes: levels
 * with their fields of view, products, sounds, colour pairs and cutter models. The JSON loaders
 * share one path: `load_json` parses the document, `root_list` picks its list, and `member` with
 * the typed readers takes each entry apart. A bad entry costs only itself: it is logged and then
 * left out or given a default, so a loader hands back what it could read. The loaders share no
 * state and can run in any order. `mesh` stands apart and builds a rendered child object in the
 * scene.
 */
#include "scenes/GameAssets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "platform/log.h"

namespace scenes {

using nlohmann::json;

// The material is held by shared pointer and not cloned here, so callers that pass the same
// pointer to several meshes have them share one material.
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

// Takes "#RRGGBB" or "#RRGGBBAA". The loop runs once per digit pair: length 7 gives three bytes
// and leaves alpha at its preset 255, length 9 fills alpha as well. The length test comes first,
// so an empty string never reaches `s[0]`.
std::optional<platform::Color> parse_hex_color(const std::string& s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    uint8_t v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        auto [p, ec] = std::from_chars(s.data() + 1 + i * 2, s.data() + 3 + i * 2, v[i], 16);
        // `from_chars` stops at the first character that is no hex digit, so "1G" would read as 1;
        // comparing the end pointer is what refuses it.
        if (ec != std::errc() || p != s.data() + 3 + i * 2) return std::nullopt;
    }
    return platform::Color::from_bytes(v[0], v[1], v[2], v[3]);
}

namespace {
// Used both for a line that cannot be read and for a level that has no line.
constexpr int kDefaultFov = 55;

// The number of a level file's name ("level007.png" is 7); nothing for other names.
std::optional<int> level_number(const std::filesystem::path& file) {
    std::string name = file.filename().string();
    constexpr std::string_view prefix = "level", suffix = ".png";
    // The name must be longer than prefix and suffix together, so "level.png" is refused and at
    // least one character is left for the number.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix))
        return std::nullopt;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size() - suffix.size();
    int n = 0;
    auto [p, ec] = std::from_chars(first, last, n);
    // `from_chars` accepts a minus sign, so "level-1.png" has to be refused by the sign test.
    // Leading zeros are optional: "level7.png" and "level007.png" both give 7.
    if (ec != std::errc() || p != last || n < 0) return std::nullopt;
    return n;
}

// One line of the field-of-view table: a whole number of degrees, 1 to 179.
std::optional<int> fov_value(std::string line) {
    // `getline` leaves the carriage return of a CRLF file on the line. Only the end is trimmed; a
    // leading blank makes the line invalid, and so does an empty line.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    int v = 0;
    auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), v);
    if (ec != std::errc() || p != line.data() + line.size() || v <= 0 || v >= 180)
        return std::nullopt;
    return v;
}
}  // namespace

// A level is known by its position in `files`, which equals the number in its file name. Once
// there is at least one file, `fov` leaves here with exactly as many entries, so the same index
// serves both lists.
LevelList load_levels(const platform::Resources& res) {
    LevelList list;
    // Names only: each image is read when its level is built (LevelPaths::level_image).
    std::map<int, std::filesystem::path> numbered;
    // `emplace` keeps the first file listed for a number; a second one with the same number is
    // dropped without a message. The map also puts the files in numeric order, whatever order
    // `list` gives.
    for (const std::filesystem::path& f : res.list("levels"))
        if (std::optional<int> n = level_number(f)) numbered.emplace(*n, f);
    // Stops at the first gap, so that position and number stay equal. With files 0, 1 and 3 the
    // list holds two files; without a number 0 it holds none.
    for (int i = 0;; ++i) {
        auto file = numbered.find(i);
        if (file == numbered.end()) break;
        list.files.push_back(file->second);
    }
    if (list.files.size() < numbered.size()) {
        char name[32];
        // The count of files taken is also the first number not found: for 0, 1 and 3 this names
        // "level002.png" and reports one file left out.
        std::snprintf(name, sizeof name, "level%03d.png", static_cast<int>(list.files.size()));
        platform::log_error("levels: " + std::string(name) + " is missing; the " +
                            std::to_string(numbered.size() - list.files.size()) +
                            " level files numbered after it are left out");
    }
    if (list.files.empty())
        platform::log_error("no level images under " + res.folder_path("levels").string());
    // A missing table reads as empty text, so the loop is skipped and the padding at the end gives
    // each level the default.
    std::istringstream fov(res.load_text("levels/fov").value_or(""));
    // A few bad lines are named, cut to a readable length, and the rest only counted; lines
    // past the last level are ignored with one line.
    constexpr int kNamed = 5;
    constexpr size_t kShown = 60;
    int line_no = 0, bad = 0, past = 0;
    for (std::string line; std::getline(fov, line);) {
        ++line_no;
        if (!list.files.empty() && list.fov.size() >= list.files.size()) {
            ++past;
            continue;
        }
        std::optional<int> v = fov_value(line);
        // `bad` rises only for unreadable lines and goes on counting past `kNamed`, which the
        // summary after the loop relies on.
        if (!v && ++bad <= kNamed) {
            // Quoted cut short, its control bytes shown as '?' so the log stays text.
            std::string shown = line.size() > kShown ? line.substr(0, kShown) + "..." : line;
            // Without the cast, bytes from 0x80 up would be negative where `char` is signed, and
            // UTF-8 text would be masked as control bytes.
            for (char& c : shown)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
            platform::log_error("levels/fov.txt: line " + std::to_string(line_no) + " \"" + shown +
                                "\" is not a field of view of 1 to 179 degrees; " +
                                std::to_string(kDefaultFov) + " is used");
        }
        // A bad line still takes its place, otherwise the values after it would slide to the wrong
        // levels.
        list.fov.push_back(v.value_or(kDefaultFov));
    }
    if (bad > kNamed)
        platform::log_error("levels/fov.txt: " + std::to_string(bad - kNamed) +
                            " more lines are not fields of view; " + std::to_string(kDefaultFov) +
                            " is used for them");
    if (past > 0)
        platform::log_info("levels/fov.txt: " + std::to_string(past) +
                           " lines past the last level's are ignored");
    if (list.fov.size() < list.files.size()) {
        platform::log_error("levels/fov.txt has " + std::to_string(list.fov.size()) +
                            " entries for " + std::to_string(list.files.size()) + " levels");
        list.fov.resize(list.files.size(), kDefaultFov);
    }
    return list;
}

namespace {
// The document of an authored JSON file; nothing, with an error line, when it is missing or
// not JSON. Its shape is checked by the caller, entry by entry.
std::optional<json> load_json(const platform::Resources& res, const char* path) {
    auto text = res.load_text(path);
    if (!text) {
        platform::log_error(std::string("missing asset ") + path + ".json");
        return std::nullopt;
    }
    // The `false` turns exceptions off: a syntax error yields a discarded value, tested next,
    // instead of a throw.
    json j = json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        platform::log_error(std::string(path) + ".json: not valid JSON");
        return std::nullopt;
    }
    return j;
}

// The list under `key` of an object root; nothing, with an error line, for any other shape.
const json* root_list(const json& root, const char* file, const char* key) {
    // The returned pointer points into `root`, so the caller has to keep the document alive while
    // it walks the list. An empty list counts as valid and is returned without an error.
    if (root.is_object()) {
        auto it = root.find(key);
        if (it != root.end() && it->is_array()) return &*it;
    }
    platform::log_error(std::string(file) + ": expected an object with a list \"" + key +
                        "\"; nothing is read from it");
    return nullptr;
}

// A member of an object entry; nothing when the entry is no object or lacks the key.
const json* member(const json& entry, const char* key) {
    if (!entry.is_object()) return nullptr;
    auto it = entry.find(key);
    // The result points into `entry`. A key that is present with a JSON null gives a pointer to
    // that null, so callers still have to check the type.
    return it == entry.end() ? nullptr : &*it;
}

std::optional<platform::Color> color_member(const json& entry, const char* key) {
    // A missing key, a value that is no string and a malformed colour all give the same empty
    // result; the caller writes the one error line.
    const json* v = member(entry, key);
    if (!v || !v->is_string()) return std::nullopt;
    return parse_hex_color(v->get_ref<const std::string&>());
}

// Three finite numbers that fit a float; nothing for anything else.
std::optional<platform::Vector3> vec3(const json& j) {
    if (!j.is_array() || j.size() != 3) return std::nullopt;
    float v[3];
    for (size_t k = 0; k < 3; ++k) {
        if (!j[k].is_number()) return std::nullopt;
        double d = j[k].get<double>();
        // The range is tested while the value is still a double, because converting one beyond the
        // float range is undefined. 1e39, for example, is refused here.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            return std::nullopt;
        v[k] = static_cast<float>(d);
    }
    return platform::Vector3{v[0], v[1], v[2]};
}

// A whole number clamped to 0..INT_MAX; nothing when it is no whole number.
std::optional<int> count_value(const json& j) {
    constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<int>::max());
    // The unsigned case must come first: `is_number_integer` is true for unsigned values too, and
    // one above the int64 range would be misread there. 3000000000 becomes 2147483647, -5 becomes
    // 0, and 2.0 is refused because it is stored as a floating-point number.
    if (j.is_number_unsigned()) return static_cast<int>(std::min(j.get<uint64_t>(), kMax));
    if (j.is_number_integer())
        return static_cast<int>(
            std::clamp<int64_t>(j.get<int64_t>(), 0, static_cast<int64_t>(kMax)));
    return std::nullopt;
}
}  // namespace

std::vector<Product> load_products(const platform::Resources& res) {
    std::vector<Product> out;
    auto j = load_json(res, "products");
    if (!j) return out;
    const json* products = root_list(*j, "products.json", "products");
    // `products` is null when the root has the wrong shape; the test in the condition then skips
    // the loop, since `root_list` has already logged it.
    for (size_t i = 0; products && i < products->size(); ++i) {
        const json& p = (*products)[i];
        const json* id = member(p, "id");
        const json* shown = member(p, "shown");
        // Both stay empty when the key is missing or the value is not whole, so the check below
        // tests presence, not value: 0 coins or a price of 0 is accepted.
        std::optional<int> coins, price;
        if (const json* c = member(p, "coins")) coins = count_value(*c);
        if (const json* c = member(p, "price")) price = count_value(*c);
        if (!id || !id->is_string() || !shown || !shown->is_string() || !coins || !price) {
            platform::log_error("products.json: product " + std::to_string(i) +
                                " needs an \"id\", whole \"coins\" and \"price\", and a "
                                "\"shown\" price; it is left out");
            continue;
        }
        out.push_back({id->get<std::string>(), *coins, *price, shown->get<std::string>()});
    }
    return out;
}

std::shared_ptr<platform::AudioClip> load_sound(const platform::Resources& res,
                                                const std::string& name) {
    // The name goes in without an extension; `locate` finds the file. Null comes back both when
    // nothing is found and when the clip fails to load, each with an error line.
    auto file = res.locate("sounds/" + name);
    if (!file) {
        platform::log_error("missing sound " + (res.root() / "sounds" / (name + ".ogg")).string());
        return nullptr;
    }
    std::string error;
    auto clip = platform::AudioClip::load(name, *file, error);
    if (!clip) platform::log_error(error);
    return clip;
}

ColorTables load_color_pairs(const platform::Resources& res) {
    ColorTables out;
    auto j = load_json(res, "colors");
    if (!j) return out;
    for (bool safe : {false, true}) {
        const char* list = safe ? "safe_pairs" : "pairs";
        // The colour-blind list may be left out: the main one is played then.
        if (safe && (!j->is_object() || !j->contains(list))) break;
        // A main list of the wrong shape does not end the loop, so the colour-blind list is still
        // read. If the root itself is no object, the break above keeps the error from being logged
        // twice.
        const json* pairs = root_list(*j, "colors.json", list);
        if (!pairs) continue;
        for (size_t i = 0; i < pairs->size(); ++i) {
            auto a = color_member((*pairs)[i], "a"), b = color_member((*pairs)[i], "b");
            if (!a || !b) {
                platform::log_error(
                    "colors.json: " + std::string(safe ? "colour-blind " : "") + "pair " +
                    std::to_string(i) +
                    " is not two colours \"a\" and \"b\" (\"#RRGGBB\"); it is left out");
                continue;
            }
            (safe ? out.safe : out.pairs).push_back({*a, *b});
        }
    }
    return out;
}

// Names are not checked for duplicates here; `load_cutter_table` takes the first model with a
// matching name and replaces its price with the one from its own table.
std::vector<CutterModel> load_cutters(const platform::Resources& res) {
    std::vector<CutterModel> out;
    auto j = load_json(res, "cutters");
    if (!j) return out;
    const json* cutters = root_list(*j, "cutters.json", "cutters");
    if (!cutters) return out;
    // The match is exact and case-sensitive, so "Cube" is not a known mesh.
    static const std::pair<const char*, platform::MeshKind> kMeshes[] = {
        {"cube", platform::MeshKind::Cube},
        {"sphere", platform::MeshKind::Sphere},
        {"disc", platform::MeshKind::Disc},
        {"cylinder", platform::MeshKind::Cylinder},
        {"roundedbox", platform::MeshKind::RoundedBox}};
    for (size_t i = 0; i < cutters->size(); ++i) {
        const json& c = (*cutters)[i];
        const std::string where = "cutters.json: cutter " + std::to_string(i);
        // The name is what the cutter table finds the model by: without it there is no model.
        const json* name = member(c, "name");
        if (!name || !name->is_string()) {
            platform::log_error(where + " has no name; it is left out");
            continue;
        }
        CutterModel m;
        m.name = name->get<std::string>();
        const std::string who = where + " (" + m.name + ")";
        // An absent price is no error and leaves the field as `CutterModel` sets it up; only a
        // price that is present but not whole is logged.
        if (const json* price = member(c, "price")) {
            std::optional<int> p = count_value(*price);
            if (!p) platform::log_error(who + ": the price is not a whole number; 0 is used");
            m.price = p.value_or(0);
        }
        // Its blade ("parts") and what its body has of its own ("body"), each a list of parts.
        for (auto [key, into] : {std::pair{"parts", &m.parts}, std::pair{"body", &m.body}}) {
            // A missing list is accepted silently as no parts; only a value of another type is
            // reported.
            const json* parts = member(c, key);
            if (parts && !parts->is_array()) {
                platform::log_error(who + ": \"" + key + "\" is not a list; it has none");
                parts = nullptr;
            }
            for (size_t k = 0; parts && k < parts->size(); ++k) {
                const json& p = (*parts)[k];
                const std::string part =
                    who + ": " + (into == &m.parts ? "part " : "body part ") + std::to_string(k);
                const json* mesh_name = member(p, "mesh");
                // A missing or non-string mesh name matches no row, so it ends at `std::end` just
                // like an unknown name.
                auto kind =
                    std::find_if(std::begin(kMeshes), std::end(kMeshes), [&](const auto& e) {
                        return mesh_name && mesh_name->is_string() &&
                               mesh_name->get_ref<const std::string&>() == e.first;
                    });
                auto color = color_member(p, "color");
                if (kind == std::end(kMeshes) || !color) {
                    platform::log_error(
                        part + " has no known mesh or no colour (\"#RRGGBB\"); it is left out");
                    continue;
                }
                // The defaults go in first and the loop below overwrites a field only with a valid
                // vector. An absent key therefore keeps its default silently, with the scale at 1,
                // while a malformed one is logged and the part is still kept.
                CutterPart out_part{kind->second, {}, {1, 1, 1}, {}, *color};
                for (auto [name, field] : {std::pair{"position", &out_part.position},
                                           std::pair{"scale", &out_part.scale},
                                           std::pair{"rotation", &out_part.rotation}}) {
                    const json* v = member(p, name);
                    if (!v) continue;
                    if (std::optional<platform::Vector3> xyz = vec3(*v))
                        *field = *xyz;
                    else
                        platform::log_error(part + ": \"" + name +
                                            "\" is not three numbers; the default is used");
                }
                into->push_back(out_part);
            }
        }
        // The move has to wait until both lists are read, since `into` points at vectors inside
        // `m`.
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace scenes
