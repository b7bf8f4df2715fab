// The level controller: the wall grid, level choice (random once past level 200), the build
// routine and camera swing, the completion check, the win and the advance.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "frontend/CoinFlight.h"
#include "level/BubblePop.h"
#include "level/MaterialController.h"
#include "level/level_framing.h"
#include "level/wall_dressing.h"
#include "platform/audio.h"
#include "platform/bindings.h"
#include "platform/curve.h"
#include "platform/prefab.h"
#include "platform/render.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace level {

class LevelPaths : public platform::BoundComponent<LevelPaths> {
  public:
    // One entry of the level list: the image file, read when its level is built, or an
    // image already in memory (a level drawn in code). Empty: nothing to build.
    struct LevelImage {
        LevelImage() = default;
        LevelImage(std::nullptr_t) {}
        LevelImage(std::filesystem::path f) : file(std::move(f)) {}
        LevelImage(std::shared_ptr<const platform::Texture> img) : image(std::move(img)) {}
        LevelImage(std::shared_ptr<platform::Texture> img) : image(std::move(img)) {}
        std::filesystem::path file;
        std::shared_ptr<const platform::Texture> image;
    };

    static constexpr int kRandomFrom = 200;  // "savelevel" from which levels are drawn
    static constexpr int kRandomPoolStart = 100;
    static constexpr int kLevelReward = 100;

    bool lvlrestartedcheck = false;
    std::vector<int> fovValues;
    static platform::Ref<LevelPaths> instance;
    bool gamestarted = false;
    static platform::Ref<LevelPaths> levelpath_instance;
    std::vector<platform::Ref<platform::GameObject>> gameplaybtns;  // at least 5
    platform::Ref<platform::Text> lvltext;
    platform::Vector2 MatrixSize{20, 30};
    std::vector<std::vector<platform::Ref<platform::GameObject>>> Matrix;  // [column][row]
    platform::Ref<platform::GameObject> skipbtnn;
    platform::Prefab CubePrefab, Grass, Confetti_Prefab;
    // How a wall cube is drawn by how far it stands from the nearest grass cell, counted in
    // cells with a diagonal step as one: entry 0 for the walls of the maze itself (next to
    // grass), each further entry one cell farther out, the last for all beyond. The walls of
    // a look are drawn together, as one mesh made on every build from the wall grid (by the
    // "Walls" renderers under this object, see wall_dressing.h), rather than by the cubes,
    // which only collide: a frame then draws a few hundred boxes as three meshes, without
    // the faces that touch. Empty: the cubes stay as their template makes them.
    using WallLook = level::WallLook;
    std::vector<WallLook> wallLooks;
    // The ground in the seams between walls narrower than their cells: strips `seamWidth`
    // wide along each cell edge that such a wall touches, at the cubes' ground, drawn with
    // the walls. Elsewhere no view from above sees the ground: grass tiles and wider walls
    // cover their cells. None without a material.
    std::shared_ptr<platform::Material> seamGround;
    float seamWidth = 0.14f;
    // The walls as drawn: one renderer per entry of `wallLooks`, then the seams' ground.
    std::vector<platform::Ref<platform::MeshRenderer>> wallMeshes;
    platform::Prefab Butterflies_Prefab, Butterflies_Prefab2, Butterflies_Prefab3;
    platform::Ref<platform::GameObject> GrassChildOf, FlowerChildOf;
    // The cells are kept from level to level: children of GrassChildOf before this index
    // make the level on show, those after it wait hidden for a level with more grass.
    size_t grassNext = 0;
    platform::Ref<platform::GameObject> butterfliesParticles, butterfliesParticles2,
        butterfliesParticles3, confettiParticles;
    int count = 0;
    platform::Prefab Player_;
    platform::Ref<platform::GameObject> playerInHeir;
    // The mower's looks, finishing the winning slide and celebrating after the mower is gone.
    platform::Ref<platform::GameObject> winMower;
    // The level list. Only the level on show is held decoded (in `lvl`).
    std::vector<LevelImage> lvls;
    platform::Ref<platform::Camera> cam;
    float timee = 0.45f, endingX = 30, startingX = 9;
    platform::Vector3 EndingT, StartingT;
    // The screen free of the HUD's controls (pixels from the top left of a screen of the
    // size given) that every level is framed in: its maze centred there, whole. The whole
    // screen when unset.
    std::function<platform::Rect(int width, int height)> freeArea;
    platform::Curve CurveCamEnd, CurveCamStart;
    float rate = 0, i = 0;
    bool cameraInTransition = false;
    platform::Ref<platform::AudioSource> camTransitionClip;
    bool checkFlower = false;
    std::shared_ptr<const platform::Texture> lvl;
    bool GameBooted = true;
    int storeLvlNumber = 0;
    platform::Ref<platform::GameObject> winPanel;
    platform::Ref<platform::Text> winLevelText;      // the win card's "Level N"
    platform::Ref<frontend::CoinFlight> coinFlight;  // the paid coins' flight to the balance
    std::optional<std::vector<platform::Ref<BubblePop>>> bubblePops;
    platform::Ref<MaterialController> materialController;

    static void bind(platform::BindTable& t);

    void start() override;
    void update() override;

    void CreateMatrixPrefab();
    void onAwake();
    void create_lvl();
    platform::Routine createlvlRoutine();
    // The build itself (everything after the routine's wait), all within one frame.
    void build_level();
    void createGrass(int x, int y);
    // Draws the wall cubes on show, each in its entry of `wallLooks`, as one mesh per look;
    // `grass(column, row)` says where grass is.
    void dress_walls(const std::function<bool(int, int)>& grass);
    // Hides the kept cells the level on show does not use.
    void hideUnusedGrass();
    void createPlayer(int x, int y);
    void makeTrue();
    // Shows the wall cubes for which `wall(column, row)` holds and hides the others.
    void makeTrue(const std::function<bool(int, int)>& wall);
    void destroyPlayer();
    // At the win: the mower's looks go on without it (WinMower), then it is destroyed.
    void send_off_player();
    void buttonsInteractionTrue();
    void buttonsInteractionFalse();
    platform::Routine _cometoplace();
    // Where the camera rests over list entry `index` and how wide it sees: the maze (its grass
    // and the ring of walls around it) centred in the free area, the field of view from the
    // table or wider where the maze would not fit. With no image, where it stands.
    CameraFrame level_frame(int index) const;
    std::pair<int, int> framed_{0, 0};  // the screen the level on show was framed for
    void moveCam();

    void GameStart();
    void loadingEnd();
    bool checkedGrass();
    void create_confetti();
    void create_butterflies();
    void KorviNextLevel();
    platform::Routine SpawnFlowers();
    void rewardcoin();
    void nextlevel();
    void skipbtncall();
    // The skip button: a rewarded video, and on "1" or "106" the next level without coins.
    void showrewardedvideoforskipbtn();
    void skipvideocallback(const std::string& code);
    void skipbtn();

    // The level counter is past the last level of the list: every level is passed.
    bool past_last_level() const;
    // The list index the next build and swing use ("savelevel" or the random draw).
    int level_index() const;
    // The image of list entry `index`, read from its file when it has one. Nothing, with an
    // error line, when there is no such entry or its image cannot be read or is larger than
    // the grid (checked from the file's header, before any decoding).
    std::shared_ptr<const platform::Texture> level_image(int index) const;
    // The list index of the level with the most grass (the first of equals), and that count;
    // {0, 0} when no level can be read. Benchmarks build it as the heaviest case.
    std::pair<int, int> most_grass_level() const;

  private:
    // Draws the wall meshes with each cell in its entry of `wallLooks` (`look`, by cell:
    // column * rows + row; -1 where no cube is on show).
    void draw_walls(const std::vector<int>& look);
    // The wall cubes on show, and where `grass` says grass is.
    WallCells wall_cells(const std::function<bool(int, int)>& grass) const;
    void set_buttons_interactable(bool on);
    void set_label();
    // The butterfly effects made since the last build, which it destroys.
    std::vector<platform::Ref<platform::GameObject>> butterflies_;
    bool advanced_ = false;          // Continue was taken for the level on show
    bool complete_offered_ = false;  // since play last started
    // Offers the all-levels-complete panel once a visit, when play is past the last level,
    // the swing is done and the HUD is up (not the loading cover or settings).
    void offer_all_complete();
};

}  // namespace level
