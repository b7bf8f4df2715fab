// Level play through the real scene, as a player plays it: the road of a level, Restart and
// Home, random mode past level 200, what a build asked for during a camera swing does, and
// the colour pairs levels are drawn in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "frontend/UI_Manager.h"
#include "level/MaterialController.h"
#include "tests/support/game_fixture.h"

using frontend::UI_Manager;
using platform::Color;
using test::GameFixture;
using test::Stick;

namespace {

// Six grass cells in a room; one slide right cuts two of them, nothing is won by it.
const std::vector<std::string> kRoom = {
    "#####",
    "#...#",
    "#S..#",
    "#####",
};

// The same colours in either order: what a pair looks like on the board.
std::set<std::vector<float>> pair_of(Color a, Color b) {
    return {{a.r, a.g, a.b, a.a}, {b.r, b.g, b.b, b.a}};
}

}  // namespace

class LevelPlay : public GameFixture {
  protected:
    using LevelPaths = level::LevelPaths;

    // Levels 100 to 249 become boards that tell themselves apart by where the mower
    // starts: level k starts on cell (1 + (k - 100) % 18, 1 + (k - 100) / 18), with one
    // grass cell above the start, so no level is won on its own.
    void mark_random_pool() {
        for (int k = LevelPaths::kRandomPoolStart; k < static_cast<int>(lp().lvls.size()); ++k) {
            auto img = std::make_shared<platform::Texture>(20, 30, Color{0.2f, 0.2f, 0.2f, 1});
            auto [x, y] = pool_cell(k);
            img->set_pixel(x, y, Color::red());
            img->set_pixel(x, y + 1, Color::white());
            lp().lvls[k] = img;
        }
    }
    static std::pair<int, int> pool_cell(int k) {
        int n = k - LevelPaths::kRandomPoolStart;
        return {1 + n % 18, 1 + n / 18};
    }
    // The level on the board, told by where the mower stands (-1: no mower).
    int level_on_board() {
        auto cell = mower_cell();
        if (!cell) return -1;
        return LevelPaths::kRandomPoolStart + (cell->second - 1) * 18 + (cell->first - 1);
    }
};

TEST_F(LevelPlay, TheRoadOfTheFirstLevel) {
    EXPECT_EQ(label(), "Level : 1");
    EXPECT_TRUE(active("MainMenu"));
    EXPECT_FALSE(active("Hud"));
    EXPECT_TRUE(grass_cells().empty());  // the full wall grid until play starts
    EXPECT_FALSE(mower());
    const platform::Vector3 view = active("Main Camera")->transform().position();

    click("PlayButton");
    EXPECT_FALSE(active("MainMenu"));
    EXPECT_TRUE(active("Loading"));
    EXPECT_EQ(plays("swoosh"), 1);
    seconds(1.0);
    EXPECT_FALSE(active("Loading"));
    EXPECT_TRUE(active("Hud"));
    seconds(1.0);
    // The garden beside the board shows only during the swing on a phone's screen.
    EXPECT_FALSE(active("SwingGarden"));
    // Swung out and back in, to rest at the height it stood over the level's own spot.
    EXPECT_FALSE(lp().cameraInTransition);
    EXPECT_EQ(active("Main Camera")->transform().position().y, view.y);

    // Level 0: a column of three cells, the mower at the bottom.
    ASSERT_TRUE(mower());
    EXPECT_EQ(grass_cells().size(), 3u);
    EXPECT_EQ(grass_left(), 2);  // the start cell is cut where the mower appears
    EXPECT_TRUE(pressable("RestartButton"));
    EXPECT_FALSE(active("WinPanel"));
    push(Stick::Up);
    frames(2);
    EXPECT_TRUE(active("WinPanel"));
    EXPECT_FALSE(mower());  // the mower goes at the win
    // Nothing is paid or counted until the player continues.
    EXPECT_EQ(store().get_int("levelreward"), 0);
    EXPECT_EQ(store().get_int("savelevel"), 0);
    EXPECT_FALSE(interactable("RestartButton"));

    click_when_ready("ContinueButton");
    EXPECT_EQ(store().get_int("levelreward"), 100);
    EXPECT_EQ(store().get_int("savelevel"), 1);
    frames(3);
    EXPECT_FALSE(active("WinPanel"));
    // Still locked until the next level is actually built.
    EXPECT_FALSE(interactable("RestartButton"));
    seconds(0.7);
    EXPECT_TRUE(interactable("RestartButton"));
    EXPECT_EQ(label(), "Level : 2");
    EXPECT_TRUE(mower());
    EXPECT_EQ(grass_cells().size(), 5u);
    EXPECT_EQ(plays("swoosh"), 2);
}

TEST_F(LevelPlay, RestartRegrowsTheSameLevelInAFreshColourPair) {
    draw_level(0, kRoom);
    play();
    const auto start = mower_cell();
    ASSERT_TRUE(start);
    ASSERT_EQ(grass_left(), 5);
    ASSERT_TRUE(push(Stick::Right));
    ASSERT_EQ(grass_left(), 3);
    int swings = plays("swoosh");

    for (int round = 0; round < 3; ++round) {
        auto before = pair_of(*grass_colour(), *mower_colour());
        restart_level();
        seconds(2.0);
        EXPECT_EQ(mower_cell(), start);
        EXPECT_EQ(grass_left(), 5);
        EXPECT_EQ(label(), "Level : 1");
        EXPECT_EQ(store().get_int("savelevel"), 0);
        EXPECT_EQ(plays("swoosh"), swings + round + 1);
        ASSERT_TRUE(grass_colour() && mower_colour());
        EXPECT_NE(*grass_colour(), *mower_colour());
        EXPECT_NE(pair_of(*grass_colour(), *mower_colour()), before) << "round " << round;
    }
}

TEST_F(LevelPlay, RestartPastLevel200KeepsTheDrawnLevel) {
    mark_random_pool();
    store().set_int("savelevel", 200);
    play();
    const int drawn = level_on_board();
    ASSERT_GE(drawn, 100);
    ASSERT_LE(drawn, 248);
    EXPECT_EQ(label(), "Level : 201");
    for (int round = 0; round < 3; ++round) {
        restart_level();
        seconds(2.0);
        EXPECT_EQ(level_on_board(), drawn) << "round " << round;
        EXPECT_EQ(grass_left(), 1);
        EXPECT_FLOAT_EQ(camera().field_of_view, float(lp().fovValues[drawn]));
        EXPECT_EQ(label(), "Level : 201");
        EXPECT_EQ(store().get_int("savelevel"), 200);
    }
}

TEST_F(LevelPlay, RandomModeDrawsFromLevel100ToTheOneBeforeTheLast) {
    mark_random_pool();
    // Level 200 is still played in order, in its own field of view.
    draw_level(199, {"###", "#.#", "#S#", "###"});
    store().set_int("savelevel", 199);
    play();
    EXPECT_EQ(mower_cell(), (std::pair{1, 1}));
    EXPECT_EQ(grass_cells().size(), 2u);
    EXPECT_FLOAT_EQ(camera().field_of_view, float(lp().fovValues[199]));
    EXPECT_EQ(label(), "Level : 200");
    // Entry 199 is in the pool too: marked again, so its board tells it from entry 100's.
    mark_random_pool();

    // From 200 on, every start of play draws. Frames of a third of a second (the longest
    // the clock allows) keep a thousand and a half rounds cheap: enough that a pool that
    // reached the last level would show it (149/150 per draw: about 1 in 20 000 to miss).
    store().set_int("savelevel", 200);
    std::map<int, int> seen;
    const float slow = 1.0f / 3;
    for (int round = 0; round < 1500; ++round) {
        click("HomeButton");
        click("PlayButton");
        seconds(2.0, slow);
        int k = level_on_board();
        ++seen[k];
        ASSERT_GE(k, 100) << "round " << round;
        ASSERT_LE(k, 248) << "round " << round << ": the last level is never drawn";
        ASSERT_FLOAT_EQ(camera().field_of_view, float(lp().fovValues[k])) << "level " << k;
    }
    EXPECT_EQ(label(), "Level : 201");
    EXPECT_TRUE(seen.count(100));  // both ends of the pool are drawn
    EXPECT_TRUE(seen.count(248));
    EXPECT_GT(seen.size(), 140u);
}

TEST_F(LevelPlay, HomeShowsTheMenuAndLeavesTheLevelAsItIs) {
    draw_level(0, kRoom);
    play();
    ASSERT_TRUE(push(Stick::Right));
    const auto at = mower_cell();
    const int left = grass_left();
    platform::Ref<platform::GameObject> board = *active("GrassParent");
    ASSERT_NE(camera().field_of_view, 55.0f);

    click("HomeButton");
    EXPECT_TRUE(active("MainMenu"));
    EXPECT_FALSE(active("Hud"));
    EXPECT_FLOAT_EQ(camera().field_of_view, 55.0f);
    // Home and Settings are put away; Play shows them again.
    EXPECT_FALSE(lp().gameplaybtns[1]->active_self());
    EXPECT_FALSE(lp().gameplaybtns[2]->active_self());
    EXPECT_TRUE(lp().gameplaybtns[0]->active_self());
    seconds(2.0);
    EXPECT_EQ(mower_cell(), at);
    EXPECT_EQ(grass_left(), left);
    EXPECT_EQ(active("GrassParent"), board.get());
    EXPECT_EQ(plays("swoosh"), 1);

    play();  // the same level, grown again
    EXPECT_TRUE(active("HomeButton"));
    EXPECT_TRUE(active("SettingsButton"));
    EXPECT_EQ(grass_left(), 5);
    EXPECT_EQ(label(), "Level : 1");
}

TEST_F(LevelPlay, ABuildAskedForDuringASwingBuildsNothing) {
    draw_level(0, kRoom);
    play();
    const int swings = plays("swoosh");
    const platform::Vector3 view = active("Main Camera")->transform().position();

    restart_level();  // a swing, and the rebuild 0.65 s in
    seconds(0.3);
    ASSERT_NE(active("Main Camera")->transform().position(), view);  // the view is away
    restart_level();                                                 // during the swing: swallowed
    EXPECT_EQ(plays("swoosh"), swings + 1);

    // Cut two cells as soon as the first rebuild has put the mower down; a second build
    // would grow them back.
    platform::GameObject* old = mower();
    ASSERT_TRUE(within(1.0, [&] { return mower() && mower() != old; }));
    frames(1);
    ASSERT_TRUE(push(Stick::Right));
    seconds(2.0);
    EXPECT_EQ(grass_left(), 3);
    EXPECT_EQ(plays("swoosh"), swings + 1);
    EXPECT_EQ(active("Main Camera")->transform().position(), view);
    EXPECT_TRUE(interactable("RestartButton"));
}

TEST_F(LevelPlay, TheSkipButtonComesFiveSecondsAfterABuildRequest) {
    click("PlayButton");
    seconds(4.9);
    EXPECT_FALSE(active("SkipButton"));
    seconds(0.2);
    EXPECT_TRUE(active("SkipButton"));
    EXPECT_TRUE(pressable("SkipButton"));
    restart_level();  // every request puts it away again
    EXPECT_FALSE(active("SkipButton"));
    seconds(4.8);
    EXPECT_FALSE(active("SkipButton"));
    seconds(0.3);
    EXPECT_TRUE(active("SkipButton"));
}

TEST_F(LevelPlay, AWinDuringASwingIsTakenWhenTheSwingEnds) {
    // Play, Restart, slide at once on the rebuilt one-slide level, Continue as soon as the
    // win shows: the next level is built and playable.
    play();
    restart_level();
    platform::GameObject* old = mower();
    ASSERT_TRUE(within(1.0, [&] { return mower() && mower() != old; }));
    frames(1);
    ASSERT_TRUE(push(Stick::Up));
    ASSERT_TRUE(within(2.0, [&] { return active("WinPanel") != nullptr; }));
    click_when_ready("ContinueButton");
    seconds(2.0);
    EXPECT_FALSE(active("WinPanel"));
    EXPECT_EQ(label(), "Level : 2");
    EXPECT_TRUE(mower());
    EXPECT_EQ(grass_cells().size(), 5u);
    EXPECT_TRUE(interactable("RestartButton"));
    EXPECT_EQ(store().get_int("savelevel"), 1);
    EXPECT_EQ(store().get_int("levelreward"), 100);
}

TEST_F(LevelPlay, AWinOnTheOldBoardDuringARestartIsNotTaken) {
    // Restart, then slide at once, before the rebuild: the board is replaced by a fresh
    // one, and no win is left showing over it.
    play();
    restart_level();
    ASSERT_TRUE(push(Stick::Up));
    seconds(2.0);
    EXPECT_FALSE(active("WinPanel"));
    EXPECT_TRUE(mower());
    EXPECT_EQ(grass_left(), 2);
    EXPECT_TRUE(interactable("RestartButton"));
    EXPECT_EQ(store().get_int("levelreward"), 0);
}

TEST_F(LevelPlay, EveryCellOfALongSlideIsCutAtTenFramesPerSecond) {
    draw_level(0, {"###########", "#S........#", "###########"});
    play();
    ASSERT_EQ(grass_left(), 8);
    push(Stick::Right, 0.1f);  // ten frames a second: the mower jumps cells per frame
    EXPECT_EQ(grass_left(), 0);
    frames(2, 0.1f);
    EXPECT_TRUE(active("WinPanel"));
}

TEST_F(LevelPlay, LevelsAreDrawnInFreshPairsFromTheTableAfterTheFirstTwelve) {
    // Which pairs of the authored table a level can show: a pair is told by its colours.
    const std::vector<level::ColorCombo>& table = level::MaterialController::find()->colors;
    ASSERT_GE(table.size(), 14u);
    auto index_of = [&](Color grass, Color cutter) {
        std::vector<int> hits;
        for (size_t k = 0; k < table.size(); ++k)
            if (pair_of(table[k].colorA, table[k].colorB) == pair_of(grass, cutter))
                hits.push_back(static_cast<int>(k));
        return hits;
    };

    draw_level(0, kRoom);
    play();
    int previous = -1;
    std::set<int> pairs;
    bool grass_a = false, grass_b = false;
    for (int round = 0; round < 200; ++round) {
        ASSERT_TRUE(grass_colour() && mower_colour());
        Color grass = *grass_colour(), cutter = *mower_colour();
        std::vector<int> k = index_of(grass, cutter);
        ASSERT_EQ(k.size(), 1u) << "round " << round << ": not one pair of the table";
        EXPECT_GE(k[0], 12);
        EXPECT_NE(k[0], previous) << "the same pair twice in a row";
        pairs.insert(k[0]);
        (grass == table[k[0]].colorA ? grass_a : grass_b) = true;
        previous = k[0];
        restart_level();
        seconds(2.0, 1.0f / 3);
    }
    EXPECT_EQ(pairs.size(), table.size() - 12);  // every drawable pair comes up
    EXPECT_TRUE(grass_a && grass_b);             // and either colour can be the grass

    // A cut cell fades from the grass colour to (within a frame's step of) the mower's,
    // and the phone buzzes once per cell.
    restart_level();
    seconds(2.0);
    Color grass = *grass_colour(), cutter = *mower_colour();
    auto distance = [](Color a, Color b) {
        return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                         (a.b - b.b) * (a.b - b.b));
    };
    const uint64_t buzzes = engine.device().vibration_count();
    ASSERT_TRUE(push(Stick::Right));
    seconds(0.5);
    EXPECT_EQ(engine.device().vibration_count(), buzzes + 2);
    int faded = 0;
    for (platform::GameObject* g : grass_cells()) {
        Color tile = *colour_of(*g);
        if (!cut(*g)) {
            EXPECT_EQ(tile, grass);
        } else {
            EXPECT_LT(distance(tile, cutter), 0.1f * distance(grass, cutter));
            ++faded;
        }
    }
    EXPECT_EQ(faded, 3);  // the start and the two cells of the slide
}

TEST_F(LevelPlay, AnUnreadableLevelImageLeavesTheWallGrid) {
    lp().lvls[0] = nullptr;
    play();
    EXPECT_TRUE(log.contains("level 0: no readable level image"));
    EXPECT_FALSE(mower());
    EXPECT_TRUE(grass_cells().empty());
    platform::GameObject* grid = active("LevelPaths");
    ASSERT_TRUE(grid);
    size_t cubes = 0;
    for (size_t i = 0; i < grid->child_count(); ++i)
        cubes += grid->child(i).name() == "Cube" && grid->child(i).active_self();
    EXPECT_EQ(cubes, 20u * 30u);
}

// A level built over one that was partly cut: its board as its image draws it, every cell
// uncut grass in the new level's colours, cut one by one and won on the last cell, whether
// it has fewer or more grass cells than the old one (or none at all).
struct OverACutLevel {
    const char* name;
    std::vector<std::string> rows;              // empty: an unreadable image
    std::vector<std::pair<Stick, int>> pushes;  // and the grass left after each
    friend void PrintTo(const OverACutLevel& c, std::ostream* os) { *os << c.name; }
};

class LevelOverACutOne : public LevelPlay, public ::testing::WithParamInterface<OverACutLevel> {
  protected:
    using Cell = std::pair<int, int>;
    static Cell grid_cell(const platform::GameObject& g) {
        platform::Vector3 p = g.transform().position();
        return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))};
    }
    std::set<Cell> board() {
        std::set<Cell> out;
        for (platform::GameObject* g : grass_cells())
            out.insert(grid_cell(*g));
        return out;
    }
    static std::set<Cell> grass_of(const std::vector<std::string>& rows) {
        std::set<Cell> out;
        const int h = static_cast<int>(rows.size());
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < static_cast<int>(rows[r].size()); ++x)
                if (rows[r][x] == '.' || rows[r][x] == 'S') out.insert({x, h - 1 - r});
        return out;
    }
    // Each renderer of the cell, as drawn now.
    static std::vector<Color> colours_of(const platform::GameObject& g) {
        std::vector<Color> out;
        for (auto* r : g.get_components_in_children<platform::MeshRenderer>())
            out.push_back(r->drawn_material().color());
        return out;
    }
};

TEST_P(LevelOverACutOne, IsUncutGrassInItsOwnColours) {
    const OverACutLevel& c = GetParam();
    const std::vector<std::string> room = {
        "######", "#....#", "#....#", "#S...#", "######",
    };
    draw_level(0, room);
    play();
    ASSERT_TRUE(push(Stick::Right));
    ASSERT_EQ(grass_left(), 8);
    const Color old_grass = *grass_colour(), old_mower = *mower_colour();

    if (c.rows.empty())
        lp().lvls[0] = nullptr;
    else
        draw_level(0, c.rows);
    const std::set<Cell> want = c.rows.empty() ? std::set<Cell>{} : grass_of(c.rows);
    restart_level();
    // The frame of the build: the cells stand where the image says, each drawn as the
    // template builds it (all alike, in no colour of the old level) until it starts.
    ASSERT_TRUE(within(2.0, [&] { return board() == want; }));
    std::optional<Color> built;
    for (platform::GameObject* g : grass_cells())
        for (Color col : colours_of(*g)) {
            if (!built) built = col;
            EXPECT_EQ(col, *built);
            EXPECT_NE(col, old_grass);
            EXPECT_NE(col, old_mower);
        }
    seconds(2.0);
    EXPECT_EQ(board(), want);
    if (want.empty()) {
        EXPECT_FALSE(mower());
        return;
    }
    EXPECT_EQ(grass_left(), static_cast<int>(want.size()) - 1);  // but the start cell
    const Color grass = level::MaterialController::find()->BubbleColor();
    EXPECT_NE(pair_of(grass, *mower_colour()), pair_of(old_grass, old_mower));
    for (platform::GameObject* g : grass_cells()) {
        if (cut(*g)) continue;
        for (Color col : colours_of(*g))
            EXPECT_EQ(col, grass) << g->name() << " at " << grid_cell(*g).first << ","
                                  << grid_cell(*g).second;
        EXPECT_EQ(g->transform().local_scale, (platform::Vector3{1, 1, 1}));
    }
    for (const auto& [stick, left] : c.pushes) {
        EXPECT_FALSE(active("WinPanel"));
        ASSERT_TRUE(push(stick));
        EXPECT_EQ(grass_left(), left);
    }
    EXPECT_TRUE(active("WinPanel"));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelOverACutOne,
    ::testing::Values(OverACutLevel{"Smaller",
                                    {"######", "####.#", "#S...#", "######"},
                                    {{Stick::Right, 1}, {Stick::Up, 0}}},
                      OverACutLevel{"Larger",
                                    {"#########", "#.......#", "#S......#", "#########"},
                                    {{Stick::Right, 7}, {Stick::Up, 6}, {Stick::Left, 0}}},
                      OverACutLevel{"Unreadable", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UiManagerReferences, FirstStaysUntilGoneLastIsCurrent) {
    platform::Engine e;
    auto& a = platform::GameObject::create("A").add_component<UI_Manager>();
    auto& b = platform::GameObject::create("B").add_component<UI_Manager>();
    EXPECT_EQ(UI_Manager::instance.get(), &b);
    EXPECT_EQ(UI_Manager::uimanager_instance.get(), &a);
    e.destroy(a.game_object());
    e.step(1.0f / 60);
    auto& c = platform::GameObject::create("C").add_component<UI_Manager>();
    EXPECT_EQ(UI_Manager::instance.get(), &c);
    EXPECT_EQ(UI_Manager::uimanager_instance.get(), &c);
}

TEST_F(LevelPlay, ContinuePressedTwiceBeforeTheNextBuildPaysAndAdvancesOnce) {
    // Two taps one frame apart, and two frames apart: both land on Continue before it goes.
    for (int gap : {1, 2}) {
        SCOPED_TRACE(gap);
        store().set_int("savelevel", 0);
        store().set_int("levelreward", 0);
        if (gap == 2) click("HomeButton");
        play();
        push(Stick::Up);
        ASSERT_TRUE(within(1.0, [&] { return active("WinPanel") != nullptr; }));
        seconds(1.5);  // the card has slid into place
        platform::Vector2 at = platform::screen_center(*active("ContinueButton"));
        platform::Input::of(engine).tap(at);
        frames(gap);
        ASSERT_TRUE(pressable("ContinueButton"));  // still there for the second tap
        platform::Input::of(engine).tap(at);
        seconds(2.0);
        EXPECT_EQ(store().get_int("levelreward"), 100);
        EXPECT_EQ(store().get_int("savelevel"), 1);
        EXPECT_EQ(label(), "Level : 2");
        EXPECT_EQ(grass_cells().size(), 5u);  // level 2 on the board, not level 3
    }
}

TEST_F(LevelPlay, ResetWhileARestartsBuildIsPendingStartsOverFromTheFirstLevel) {
    // Every level passed: play goes on in random mode past the all-levels-complete panel.
    const int levels = static_cast<int>(lp().lvls.size());
    store().set_int("savelevel", levels);
    play();
    ASSERT_TRUE(within(2.0, [&] { return active("AllLevelsCompletePanel") != nullptr; }));
    click("AllCompleteLaterButton");
    ASSERT_TRUE(active("Hud"));

    // Restart, then settings and RESET before the rebuild 0.65 s later.
    restart_level();
    click("SettingsButton");
    click("ResetGameButton");
    seconds(2.0);
    EXPECT_EQ(store().get_int("savelevel"), 0);
    EXPECT_TRUE(active("MainMenu"));
    EXPECT_FALSE(active("WinPanel"));
    EXPECT_EQ(label(), "Level : 1");
    EXPECT_TRUE(pressable("PlayButton"));

    play();
    EXPECT_EQ(lp().count, 0);
    EXPECT_EQ(grass_cells().size(), 3u);  // the first level's column of three
    EXPECT_FALSE(active("WinPanel"));
    EXPECT_EQ(store().get_int("savelevel"), 0);
}

TEST_F(LevelPlay, HomeBetweenTheLastCutAndTheEndOfASwingLeavesACleanMenuAndNoWin) {
    // The second level is finished during its swing (slowed, so the player has time), and
    // the player goes Home before the swing ends, when its win would be taken.
    draw_level(1, {"###", "#.#", "#S#", "###"});
    play();
    push(Stick::Up);
    const float authored = lp().timee;
    lp().timee = 1.5f;
    click_when_ready("ContinueButton");
    ASSERT_TRUE(within(2.0, [&] { return mower() != nullptr && grass_left() == 1; }));
    frames(1);
    ASSERT_TRUE(push(Stick::Up));
    ASSERT_EQ(grass_left(), 0);
    ASSERT_TRUE(lp().cameraInTransition);
    click("HomeButton");
    seconds(3.0);
    ASSERT_FALSE(lp().cameraInTransition);
    EXPECT_TRUE(active("MainMenu"));
    EXPECT_FALSE(active("WinPanel"));
    for (const char* b : {"PlayButton", "ShopButton", "CoinsButton", "MenuSettingsButton"})
        EXPECT_TRUE(pressable(b)) << b;
    // Not won: nothing paid, and Play grows the same level again.
    EXPECT_EQ(store().get_int("levelreward"), 100);
    EXPECT_EQ(store().get_int("savelevel"), 1);
    lp().timee = authored;
    play();
    EXPECT_EQ(label(), "Level : 2");
    EXPECT_EQ(grass_left(), 1);
    EXPECT_FALSE(active("WinPanel"));
}

TEST_F(LevelPlay, EveryButterflyEffectMadeIsRemovedAtTheNextBuild) {
    play();
    for (int k = 0; k < 5; ++k)
        lp().call("create_butterflies", "");
    frames(1);
    for (const char* name : {"Butterflies", "Butterflies2", "Butterflies3"})
        EXPECT_EQ(engine.find_all(name).size(), 5u) << name;
    restart_level();
    seconds(1.0);
    for (const char* name : {"Butterflies", "Butterflies2", "Butterflies3"})
        EXPECT_EQ(engine.find_all(name).size(), 0u) << name;
}

// A tablet's screen sees past the board's frame at rest: the garden stays beside the board
// there, where a phone's would show the pale sky.
TEST_F(LevelPlay, OnATabletTheGardenStaysBesideTheBoardAtRest) {
    engine.display().set_size(1536, 2048);
    click("PlayButton");
    seconds(3.0);
    EXPECT_FALSE(lp().cameraInTransition);
    EXPECT_TRUE(active("SwingGarden"));
    engine.display().set_size(1080, 1920);
    frames(2);
    EXPECT_FALSE(active("SwingGarden"));
}
