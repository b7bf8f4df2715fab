#include "level/LevelPaths.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "frontend/CoinFlight.h"
#include "frontend/UI_Manager.h"
#include "level/SlideModel.h"
#include "level/WinMower.h"
#include "level/movePlayer.h"
#include "platform/eased_move.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "sdk/SDKManager.h"
#include "sdk/VeskSDKInterface.h"

namespace level {

using frontend::UI_Manager;
using platform::engine;
using platform::GameObject;
using platform::Vector3;

platform::Ref<LevelPaths> LevelPaths::instance;
platform::Ref<LevelPaths> LevelPaths::levelpath_instance;

namespace {
// The level counter as stored; a negative one (a damaged or hand-edited store) is level 0.
int savelevel() {
    int v = engine().store().get_int("savelevel", 0);
    if (v >= 0) return v;
    platform::log_error("settings: \"savelevel\" was " + std::to_string(v) + "; using 0");
    engine().store().set_int("savelevel", 0);
    return 0;
}
}  // namespace

void LevelPaths::bind(platform::BindTable& t) {
    t.bind("GameStart", &LevelPaths::GameStart);
    t.bind("loadingEnd", &LevelPaths::loadingEnd);
    t.bind("KorviNextLevel", &LevelPaths::KorviNextLevel);
    t.bind("nextlevel", &LevelPaths::nextlevel);
    t.bind("skipbtncall", &LevelPaths::skipbtncall);
    t.bind("showrewardedvideoforskipbtn", &LevelPaths::showrewardedvideoforskipbtn);
    t.bind("create_lvl", &LevelPaths::create_lvl);
    t.bind("create_butterflies", &LevelPaths::create_butterflies);
    t.bind("onAwake", &LevelPaths::onAwake);
    t.bind("moveCam", &LevelPaths::moveCam);
    t.field("count", &LevelPaths::count);
    t.field("storeLvlNumber", &LevelPaths::storeLvlNumber);
    t.field("cameraInTransition", &LevelPaths::cameraInTransition);
    t.field("gamestarted", &LevelPaths::gamestarted);
}

void LevelPaths::start() {
    instance = this;
    cameraInTransition = false;
    gamestarted = false;
    count = savelevel();
    CreateMatrixPrefab();
    set_label();
    levelpath_instance = this;
    // A game already past its last level (quit at the end) can be reset from settings.
    if (UI_Manager* ui = UI_Manager::instance.get(); ui && ui->resetgamebtn && past_last_level())
        ui->resetgamebtn->is_interactable = true;
    if (cam) {
        Vector3 c = cam->transform().position();
        EndingT = {c.x + endingX, c.y, c.z};
        StartingT = {startingX, c.y, c.z};
    }
}

void LevelPaths::set_label() {
    // Counted in 64 bits: the counter may stand at the top of its range. Past the last level
    // (every one won, before a reset) it names the last rather than one that is not there.
    int64_t shown = int64_t{savelevel()} + 1;
    if (past_last_level()) shown = static_cast<int64_t>(lvls.size());
    if (lvltext) lvltext->text = "Level : " + std::to_string(shown);
}

void LevelPaths::CreateMatrixPrefab() {
    int cols = static_cast<int>(MatrixSize.x), rows = static_cast<int>(MatrixSize.y);
    Matrix.assign(cols, {});
    for (int c = 0; c < cols; ++c) {
        Matrix[c].reserve(rows);
        for (int r = 0; r < rows; ++r) {
            // Placed as it is cloned, so its collider registers where it stands.
            GameObject& cube = engine().instantiate(CubePrefab, {float(c), 0, float(r)},
                                                    platform::Quaternion{}, &game_object());
            Matrix[c].emplace_back(cube);
        }
    }
    // Until a level is built, every cube stands as a wall of the maze.
    std::vector<int> look;
    for (bool wall : wall_cells([](int, int) { return false; }).wall)
        look.push_back(wall ? 0 : -1);
    draw_walls(look);
}

void LevelPaths::onAwake() {
    if (Matrix.empty()) CreateMatrixPrefab();
}

bool LevelPaths::past_last_level() const {
    return !lvls.empty() && savelevel() >= static_cast<int>(lvls.size());
}

int LevelPaths::level_index() const {
    return savelevel() >= kRandomFrom ? storeLvlNumber : savelevel();
}

void LevelPaths::create_lvl() {
    if (lvlrestartedcheck)
        lvlrestartedcheck = false;
    else  // 100 to the second-to-last level, both included
        storeLvlNumber =
            platform::random::range(kRandomPoolStart, static_cast<int>(lvls.size()) - 1);
    buttonsInteractionTrue();
    if (skipbtnn) skipbtnn->set_active(false);
    if (!cameraInTransition) {
        cameraInTransition = true;
        start_routine(_cometoplace());
        start_routine(createlvlRoutine());
    }
    engine().clock().set_time_scale(1);
    invoke("skipbtncall", 5.0f);
}

platform::Routine LevelPaths::createlvlRoutine() {
    co_await platform::wait_seconds(0.65f);
    build_level();
}

void LevelPaths::build_level() {
    destroyPlayer();
    if (winMower) engine().destroy(*winMower);
    // Every effect made since the last build, not only the last of each kind.
    for (const auto& b : butterflies_)
        if (b) engine().destroy(*b);
    butterflies_.clear();
    advanced_ = false;
    int index = savelevel() >= kRandomFrom ? storeLvlNumber : count;
    lvl = level_image(index);
    set_label();
    engine().store().set_int("savelevel", count);

    // The old level's cells are taken up again for the new one rather than freed and
    // cloned anew: each holds a dozen objects and components.
    bubblePops.reset();
    if (!GrassChildOf) GrassChildOf = GameObject::create("GrassParent");
    grassNext = 0;
    if (FlowerChildOf) engine().destroy(*FlowerChildOf);
    FlowerChildOf = GameObject::create("FlowerParent");
    checkFlower = false;
    buttonsInteractionTrue();
    if (materialController) materialController->SetNewColorCombo();

    if (!lvl) {
        // The grid stays whole: nothing to play, but nothing breaks either.
        makeTrue();
        dress_walls([](int, int) { return false; });
        hideUnusedGrass();
        platform::log_error("level " + std::to_string(index) + ": no readable level image");
        return;
    }
    // Each wall cube is set once to what the new level needs (as the whole grid made active
    // and the grass cells then hidden would end), so a cube that stays hidden is not
    // shown and hidden again, with its collider and renderer in and out of their lists.
    const platform::Color white = platform::Color::white(), red = platform::Color::red();
    // What the image holds at each cell of the grid, read once: a wall, grass or the start.
    enum Held : uint8_t { kWall, kGrass, kStart };
    const int cols = std::max(0, static_cast<int>(MatrixSize.x));
    const int rows = std::max(0, static_cast<int>(MatrixSize.y));
    std::vector<uint8_t> held(static_cast<size_t>(cols) * rows, kWall);
    for (int x = 0; x < std::min(cols, lvl->width()); ++x)
        for (int y = 0; y < std::min(rows, lvl->height()); ++y) {
            platform::Color c = lvl->pixel(x, y);
            held[x * rows + y] = c == white ? kGrass : (c == red ? kStart : kWall);
        }
    makeTrue([&](int c, int r) { return held[c * rows + r] == kWall; });
    dress_walls([&](int c, int r) { return held[c * rows + r] != kWall; });
    int w = std::min({lvl->width(), cols, static_cast<int>(Matrix.size())});
    for (int x = 0; x < w; ++x) {
        int h = std::min({lvl->height(), rows, static_cast<int>(Matrix[x].size())});
        for (int y = 0; y < h; ++y) {
            if (held[x * rows + y] == kWall) continue;
            createGrass(x, y);
            if (held[x * rows + y] == kStart) createPlayer(x, y);
        }
    }
    hideUnusedGrass();
}

std::pair<int, int> LevelPaths::most_grass_level() const {
    std::pair<int, int> best{0, 0};
    for (size_t i = 0; i < lvls.size(); ++i) {
        std::string e;
        auto img = level_image(static_cast<int>(i));
        auto m = img ? SlideModel::from_texture(*img, static_cast<int>(MatrixSize.x),
                                                static_cast<int>(MatrixSize.y), e)
                     : std::nullopt;
        if (m && m->grass_count() > best.second) best = {static_cast<int>(i), m->grass_count()};
    }
    return best;
}

std::shared_ptr<const platform::Texture> LevelPaths::level_image(int index) const {
    if (index < 0 || index >= static_cast<int>(lvls.size())) return nullptr;
    const LevelImage& entry = lvls[index];
    if (entry.image || entry.file.empty()) return entry.image;
    std::string error;
    auto img = platform::Texture::read_png(entry.file, error, static_cast<int>(MatrixSize.x),
                                           static_cast<int>(MatrixSize.y));
    if (!img) {
        platform::log_error("level " + std::to_string(index) + ": " + error);
        return nullptr;
    }
    return std::make_shared<const platform::Texture>(std::move(*img));
}

void LevelPaths::createGrass(int x, int y) {
    if (!Grass || !Matrix[x][y]) return;
    GameObject& parent = *GrassChildOf;
    while (grassNext < parent.child_count() && parent.child(grassNext).destroyed())
        ++grassNext;
    const Vector3 at = Matrix[x][y]->transform().position();
    if (grassNext < parent.child_count())
        engine().rearm(parent.child(grassNext), at, platform::Quaternion{});
    else
        engine().instantiate(Grass, at, platform::Quaternion{}, &parent);
    ++grassNext;
}

WallCells LevelPaths::wall_cells(const std::function<bool(int, int)>& grass) const {
    WallCells cells;
    cells.columns = static_cast<int>(Matrix.size());
    cells.rows = std::max(0, static_cast<int>(MatrixSize.y));
    const size_t n = static_cast<size_t>(cells.columns) * cells.rows;
    cells.wall.assign(n, false);
    cells.grass.assign(n, false);
    for (int c = 0; c < cells.columns; ++c)
        for (int r = 0; r < cells.rows; ++r) {
            const size_t i = static_cast<size_t>(c) * cells.rows + r;
            cells.wall[i] = r < static_cast<int>(Matrix[c].size()) && Matrix[c][r] &&
                            Matrix[c][r]->active_self();
            cells.grass[i] = grass(c, r);
        }
    return cells;
}

void LevelPaths::dress_walls(const std::function<bool(int, int)>& grass) {
    if (wallLooks.empty()) return;
    draw_walls(looks_by_distance(wall_cells(grass), static_cast<int>(wallLooks.size())));
}

void LevelPaths::draw_walls(const std::vector<int>& look) {
    if (wallLooks.empty()) return;
    GameObject& self = game_object();
    if (wallMeshes.empty()) {
        GameObject& walls = GameObject::create("Walls", &self);
        for (size_t k = 0; k <= wallLooks.size(); ++k) {
            GameObject& o = GameObject::create(
                k < wallLooks.size() ? "WallLook" + std::to_string(k) : "WallSeams", &walls);
            wallMeshes.emplace_back(o.add_component<platform::MeshRenderer>());
        }
    }
    // The blocks' ground is that of cube (0, 0), in the space of the renderers.
    const Vector3 base = Matrix.empty() || Matrix[0].empty() || !Matrix[0][0]
                             ? Vector3{}
                             : Matrix[0][0]->transform().position() - self.transform().position();
    const int rows = std::max(0, static_cast<int>(MatrixSize.y));
    WallMeshes meshes = wall_meshes(look, static_cast<int>(Matrix.size()), rows, wallLooks, base,
                                    static_cast<bool>(seamGround), seamWidth);
    for (size_t k = 0; k < wallLooks.size() && k < wallMeshes.size(); ++k) {
        platform::MeshRenderer* m = wallMeshes[k].get();
        if (!m) continue;
        m->shared_material =
            wallLooks[k].material ? wallLooks[k].material : platform::Material::default_material();
        m->mesh = wallLooks[k].mesh;
        m->custom_mesh = std::make_shared<const platform::MeshData>(std::move(meshes.looks[k]));
    }
    platform::MeshRenderer* seams =
        wallMeshes.size() > wallLooks.size() ? wallMeshes[wallLooks.size()].get() : nullptr;
    if (!seams) return;
    seams->set_enabled(meshes.seams.has_value());
    if (!meshes.seams) return;
    seams->shared_material = seamGround;
    seams->mesh = platform::MeshKind::Cube;  // drawn with the ground, after what stands on it
    seams->custom_mesh = std::make_shared<const platform::MeshData>(std::move(*meshes.seams));
}

void LevelPaths::hideUnusedGrass() {
    if (!GrassChildOf) return;
    for (size_t i = grassNext; i < GrassChildOf->child_count(); ++i)
        GrassChildOf->child(i).set_active(false);
}

void LevelPaths::createPlayer(int x, int y) {
    if (!Player_ || !Matrix[x][y]) return;
    GameObject& p = engine().instantiate(
        Player_, Matrix[x][y]->transform().position() + Vector3{-0.5f, 0.5f, -0.5f},
        platform::Quaternion{});
    playerInHeir = p;
}

void LevelPaths::makeTrue() {
    makeTrue([](int, int) { return true; });
}

void LevelPaths::makeTrue(const std::function<bool(int, int)>& wall) {
    int cols = static_cast<int>(MatrixSize.x), rows = static_cast<int>(MatrixSize.y);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            bool there = c < static_cast<int>(Matrix.size()) &&
                         r < static_cast<int>(Matrix[c].size()) && Matrix[c][r];
            if (there)
                Matrix[c][r]->set_active(wall(c, r));
            else
                platform::log_info("got null" + std::to_string(c) + "  " + std::to_string(r));
        }
}

void LevelPaths::destroyPlayer() {
    if (playerInHeir) engine().destroy(*playerInHeir);
}

void LevelPaths::send_off_player() {
    if (GameObject* mower = playerInHeir.get()) {
        platform::Transform& from = mower->transform();
        GameObject& looks = GameObject::create("WinMower");
        looks.transform().set_position(from.position());
        looks.transform().set_rotation(from.rotation());
        // Its model and blade, not the start-up marks or its workings.
        std::vector<GameObject*> parts;
        for (size_t i = 0; i < mower->child_count(); ++i)
            if (mower->child(i).name() != "Beacon") parts.push_back(&mower->child(i));
        for (GameObject* part : parts)
            part->set_parent(&looks);
        auto& w = looks.add_component<WinMower>();
        w.target = from.position();
        if (const movePlayer* mp = mower->get_component<movePlayer>(); mp && !mp->stationary) {
            w.target = mp->slideTarget;
            w.slide_seconds = mp->finalTime * (1 - mp->i);
        }
        winMower = looks;
    }
    destroyPlayer();
}

void LevelPaths::set_buttons_interactable(bool on) {
    for (int k : {0, 2, 3, 4}) {
        if (k >= static_cast<int>(gameplaybtns.size()) || !gameplaybtns[k]) continue;
        if (auto* b = gameplaybtns[k]->get_component<platform::Button>()) b->is_interactable = on;
    }
}

void LevelPaths::buttonsInteractionTrue() {
    set_buttons_interactable(true);
}
void LevelPaths::buttonsInteractionFalse() {
    set_buttons_interactable(false);
}

platform::Routine LevelPaths::_cometoplace() {
    if (!cam) {
        cameraInTransition = false;
        GameBooted = false;
        co_return;
    }
    platform::Transform& t = cam->transform();
    // The swing goes out to the side of where the camera stands and comes back in over the
    // new level's own spot, the one that centres its maze.
    const CameraFrame frame = level_frame(level_index());
    cam->field_of_view = frame.field_of_view;
    framed_ = {engine().display().width(), engine().display().height()};
    EndingT = t.position() + Vector3{endingX, 0, 0};
    StartingT = frame.position;
    if (camTransitionClip) camTransitionClip->play();

    // Out to one side, a pause, a jump to the mirror side, and back in.
    for (int phase = 0; phase < 2; ++phase) {
        const Vector3 target = phase == 0 ? EndingT : StartingT;
        const platform::Curve& curve = phase == 0 ? CurveCamEnd : CurveCamStart;
        if (phase == 1) t.set_position(StartingT - Vector3{endingX, 0, 0});
        i = 0;
        rate = 1.0f / timee;
        platform::EasedMove move;
        while (!(t.position() == target)) {
            Vector3 p = t.position();
            move.step(p, target, engine().clock().delta_time(), timee, curve);
            t.set_position(p);
            i = move.progress;
            co_await platform::next_frame();
        }
        if (phase == 0) co_await platform::wait_seconds(0.1f);
    }
    cameraInTransition = false;
    GameBooted = false;
}

CameraFrame LevelPaths::level_frame(int index) const {
    CameraFrame rest{StartingT, cam ? cam->field_of_view : 60};
    if (index >= 0 && index < static_cast<int>(fovValues.size()))
        rest.field_of_view = static_cast<float>(fovValues[index]);
    auto img = level_image(index);
    if (!cam || !img) return rest;
    // The cells the maze takes: its grass and start, and the walls around them.
    const int cols = static_cast<int>(MatrixSize.x), rows = static_cast<int>(MatrixSize.y);
    int c0 = cols, c1 = -1, r0 = rows, r1 = -1;
    for (int x = 0; x < std::min(cols, img->width()); ++x)
        for (int y = 0; y < std::min(rows, img->height()); ++y)
            if (platform::Color p = img->pixel(x, y);
                p == platform::Color::white() || p == platform::Color::red())
                c0 = std::min(c0, x), c1 = std::max(c1, x), r0 = std::min(r0, y),
                r1 = std::max(r1, y);
    if (c1 < 0) return rest;
    c0 = std::max(0, c0 - 1), r0 = std::max(0, r0 - 1);
    c1 = std::min(cols - 1, c1 + 1), r1 = std::min(rows - 1, r1 + 1);
    // Cell (c, r) covers x from c - 1 to c and z from r - 1 to r; walls stand 0.9 high.
    const FramedBox box{{float(c0 - 1), 0, float(r0 - 1)}, {float(c1), 0.9f, float(r1)}};
    const platform::Display& d = engine().display();
    const CameraView view{StartingT,       cam->transform().rotation(),
                          cam->near_plane, cam->far_plane,
                          d.width(),       d.height()};
    const platform::Rect screen{{0, 0}, {float(d.width()), float(d.height())}};
    const platform::Rect free = freeArea ? freeArea(d.width(), d.height()) : screen;
    // A little room between the maze and the controls, a fiftieth of the screen's width.
    return frame_box(box, view, rest.field_of_view, free, 0.02f * float(d.width()));
}

void LevelPaths::moveCam() {
    start_routine(_cometoplace());
}

void LevelPaths::GameStart() {
    for (int k : {0, 1, 2})
        if (k < static_cast<int>(gameplaybtns.size()) && gameplaybtns[k])
            gameplaybtns[k]->set_active(true);
    count = savelevel();
    create_lvl();
    engine().clock().set_time_scale(1);
    if (UI_Manager* ui = UI_Manager::uimanager_instance.get()) {
        ui->hide_panel(UI_Manager::MainMenu);
        ui->show_panel(UI_Manager::Loading);
    }
    gamestarted = true;
    complete_offered_ = false;
    invoke("loadingEnd", 1.0f);
}

void LevelPaths::loadingEnd() {
    if (UI_Manager* ui = UI_Manager::uimanager_instance.get()) {
        ui->hide_panel(UI_Manager::Loading);
        ui->show_panel(UI_Manager::Hud);
    }
}

void LevelPaths::offer_all_complete() {
    UI_Manager* ui = UI_Manager::instance.get();
    if (!ui || complete_offered_ || cameraInTransition || !past_last_level() ||
        !ui->panel_shown(UI_Manager::Hud))
        return;
    complete_offered_ = true;
    if (ui->resetgamebtn) ui->resetgamebtn->is_interactable = true;
    ui->show_panel(UI_Manager::AllComplete);
}

bool LevelPaths::checkedGrass() {
    if (!bubblePops) {
        bubblePops.emplace();
        if (GrassChildOf)
            for (BubblePop* b : GrassChildOf->get_components_in_children<BubblePop>())
                bubblePops->emplace_back(b);
    }
    for (const auto& b : *bubblePops)
        if (b && !b->popped) return true;
    return false;
}

void LevelPaths::update() {
    // A screen that changed shape (a window resized, the whole screen on and off) frames the
    // level on show again where it rests; a swing frames the next one itself.
    const platform::Display& d = engine().display();
    if (cam && !cameraInTransition && framed_ != std::pair{d.width(), d.height()}) {
        if (framed_.first > 0) {
            const CameraFrame frame = level_frame(level_index());
            cam->transform().set_position(frame.position);
            StartingT = frame.position;
            if (gamestarted) cam->field_of_view = frame.field_of_view;
        }
        framed_ = {d.width(), d.height()};
    }
    // No win is taken while no level is in play: a level left for the menu before its win
    // was taken (during a swing) is not won, as a level left half cut is not, and the
    // menu's buttons are not locked by it.
    if (GameBooted || !gamestarted) return;
    offer_all_complete();
    // Past the last level below the random mode the board is empty: nothing to win there.
    if (!lvl && past_last_level()) return;
    if (checkedGrass()) return;
    buttonsInteractionFalse();
    if (checkFlower) return;
    // No win is taken while a swing runs: a Continue pressed then would ask for a build
    // that the swing swallows, leaving the player on a won board with no mower. A level
    // finished during the swing is won on the first frame after it.
    if (cameraInTransition) return;
    send_off_player();
    if (winLevelText) winLevelText->text = "Level " + std::to_string(int64_t{savelevel()} + 1);
    if (winPanel) winPanel->set_active(true);
    create_confetti();
    checkFlower = true;
}

void LevelPaths::create_confetti() {
    if (!Confetti_Prefab) return;
    confettiParticles = engine().instantiate(Confetti_Prefab, {9, 3.5f, 0}, platform::Quaternion{});
}

void LevelPaths::create_butterflies() {
    if (!Butterflies_Prefab) return;
    butterfliesParticles = engine().instantiate(Butterflies_Prefab);
    butterflies_.push_back(butterfliesParticles);
    if (Butterflies_Prefab2) {
        butterfliesParticles2 = engine().instantiate(Butterflies_Prefab2);
        butterflies_.push_back(butterfliesParticles2);
    }
    if (Butterflies_Prefab3) {
        butterfliesParticles3 = engine().instantiate(Butterflies_Prefab3);
        butterflies_.push_back(butterfliesParticles3);
    }
}

void LevelPaths::KorviNextLevel() {
    // One advance per level: a second Continue before the next build (two quick taps) would
    // pay again and skip a level.
    if (std::exchange(advanced_, true)) return;
    start_routine(SpawnFlowers());
}

platform::Routine LevelPaths::SpawnFlowers() {
    const int64_t before = engine().store().get_int("levelreward");
    rewardcoin();
    if (coinFlight) coinFlight->fly(before, engine().store().get_int("levelreward"));
    if (count < std::numeric_limits<int>::max()) count += 1;  // stops at the top, never wraps
    engine().store().set_int("savelevel", count);
    co_await platform::next_frame();
    invoke("nextlevel", 0.0f);
}

void LevelPaths::rewardcoin() {
    platform::Store& s = engine().store();
    s.add_int("levelreward", kLevelReward);
}

void LevelPaths::nextlevel() {
    create_lvl();
    if (winPanel) winPanel->set_active(false);
}

void LevelPaths::skipbtncall() {
    if (!skipbtnn) return;
    skipbtnn->set_active(true);
    if (auto* b = skipbtnn->get_component<platform::Button>()) b->is_interactable = true;
}

void LevelPaths::showrewardedvideoforskipbtn() {
    // The video's result slot holds one handler: this one replaces any other caller's.
    platform::Ref<LevelPaths> self = *this;
    sdk::VeskSDKInterface::Instance().OnRewardVideo = [self](const std::string& code) {
        if (self) self->skipvideocallback(code);
    };
    sdk::SDKManager::Instance().ShowReward();
}

void LevelPaths::skipvideocallback(const std::string& code) {
    if (code == "1" || code == "106") skipbtn();
}

void LevelPaths::skipbtn() {
    int old = count;
    if (count < std::numeric_limits<int>::max()) count += 1;  // stops at the top, never wraps
    // Past the last level of the list: the player may now start over.
    if (old == static_cast<int>(lvls.size()) - 1)
        if (auto* ui = frontend::UI_Manager::instance.get())
            if (ui->resetgamebtn) ui->resetgamebtn->is_interactable = true;
    engine().store().set_int("savelevel", count);
    create_lvl();
}

}  // namespace level
