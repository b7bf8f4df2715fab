// UI layout and pointer dispatch through real frames: events go in through Input and reach
// controls in the input phase.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/ui.h"
#include "tests/platform/probe.h"

using namespace platform;
using test::EngineTest;

// Drives layout, pointer dispatch, a slider, a joystick and key state through whole engine frames.
// Tests queue events on Input, run a frame so that the controls receive them, then check the
// controls' state or what their handlers recorded. The fixture builds one canvas as the default
// parent, and its buttons append their names to a shared list, so the list's order is the order of
// clicks. Positions are given either in canvas units, with y up from the bottom, or in screen
// pixels, with y down from the top, at two units per pixel.
class UiTest : public EngineTest {
  protected:
    UiTest() {
        UiSystem::of(engine);
        engine.display().set_size(540, 960);  // half the reference resolution
        canvas = &GameObject::create("Canvas");
        canvas->add_component<Canvas>();
    }
    Input& input() { return Input::of(engine); }

    // A control at (x, y) canvas units from the bottom left, w x h in size.
    template <class T>
    T& control(const char* name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        GameObject& o = GameObject::create(name, parent ? parent : canvas);
        // With anchors and pivot all at zero, the anchored position is the rectangle's own
        // bottom-left corner, measured from that of its parent.
        auto& r = o.add_component<RectTransform>();
        r.anchor_min = r.anchor_max = {0, 0};
        r.pivot = {0, 0};
        r.anchored_position = {x, y};
        r.size_delta = {w, h};
        o.add_component<Image>();
        return o.add_component<T>();
    }
    Button& button(const char* name, float x, float y, float w, float h) {
        Button& b = control<Button>(name, x, y, w, h);
        // The handler keeps the bare name pointer until a click, so the name must outlive the
        // button; string literals do.
        b.on_click.push_back([this, name] { clicks.push_back(name); });
        return b;
    }
    // Taps the screen at canvas point (x, y): down, then up a frame later.
    void tap(float x, float y) {
        // Halves the units and flips y: canvas (400, 400) becomes pixel (200, 760). The factor
        // holds only for the display size set in the constructor.
        Vector2 px{x * 0.5f, 960 - y * 0.5f};
        input().pointer({PointerEvent::Type::Down, 0, px});
        frames(1);
        input().pointer({PointerEvent::Type::Up, 0, px});
        frames(1);
    }

    GameObject* canvas;
    std::vector<std::string> clicks;
};

TEST_F(UiTest, RectanglesFollowAnchorsAndPivots) {
    GameObject& panel = GameObject::create("Panel", canvas);
    auto& pr = panel.add_component<RectTransform>();
    pr.stretch();
    // On stretched anchors the size is relative to the parent: 1080 - 80 = 1000 wide and 1920 - 80
    // = 1840 high, centred, which gives 40 to 1040 and 40 to 1880.
    pr.size_delta = {-80, -80};  // 40 units of margin each side
    GameObject& label = GameObject::create("Label", &panel);
    auto& lr = label.add_component<RectTransform>();
    lr.anchor_min = lr.anchor_max = {0.5f, 1};  // top centre
    lr.pivot = {0.5f, 1};
    // The anchor is the panel's top centre, (540, 1880). Ten units down puts the label's top edge
    // at 1870, and its height of 100 puts the bottom at 1770.
    lr.anchored_position = {0, -10};
    lr.size_delta = {400, 100};

    Rect p = pr.rect(), l = lr.rect();
    EXPECT_EQ(p.min, (Vector2{40, 40}));
    EXPECT_EQ(p.max, (Vector2{1040, 1880}));
    EXPECT_EQ(l.min, (Vector2{340, 1770}));
    EXPECT_EQ(l.max, (Vector2{740, 1870}));
    EXPECT_EQ(canvas->get_component<Canvas>()->screen_to_canvas({270, 0}), (Vector2{540, 1920}));
}

TEST_F(UiTest, PointerReachesTheTopMostInteractableControl) {
    Button& under = button("Under", 0, 0, 600, 600);
    Button& over = button("Over", 300, 300, 600, 600);  // later sibling: on top
    tap(400, 400);                                      // in the overlap
    tap(100, 100);                                      // only "Under"
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Under"}));

    clicks.clear();
    over.is_interactable = false;  // a non-interactable button fires nothing...
    tap(400, 400);
    EXPECT_TRUE(clicks.empty());  // ...and still covers what lies under it
    EXPECT_EQ(over.tint(), over.disabled_tint);

    over.game_object().set_active(false);  // a hidden control is not hit
    tap(400, 400);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under"}));

    // A plain panel image on top blocks the button underneath.
    clicks.clear();
    control<InputField>("Field", 2000, 2000, 1, 1);  // far away, harmless
    GameObject& cover = GameObject::create("Cover", canvas);
    cover.add_component<RectTransform>().stretch();
    cover.add_component<Image>();
    tap(100, 100);
    EXPECT_TRUE(clicks.empty());
    cover.get_component<Image>()->raycast_target = false;
    tap(100, 100);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under"}));
    EXPECT_TRUE(under.interactable());
}

TEST_F(UiTest, ReleasingOutsideCancelsTheClickAndPressedLookShows) {
    Button& b = button("Play", 0, 0, 200, 200);
    // Raw events take pixels: (50, 900) is canvas (100, 120), inside the 200-unit square.
    input().pointer({PointerEvent::Type::Down, 0, {50, 900}});
    frames(1);
    EXPECT_TRUE(b.pressed());
    EXPECT_EQ(b.tint(), b.pressed_tint);
    // Pixel (400, 100) is canvas (800, 1720), well off the button. Move and release are handled in
    // the same frame.
    input().pointer({PointerEvent::Type::Move, 0, {400, 100}});
    input().pointer({PointerEvent::Type::Up, 0, {400, 100}});
    frames(1);
    EXPECT_FALSE(b.pressed());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiTest, GroupOpacityAndInteractivityCoverTheSubtree) {
    GameObject& panel = GameObject::create("Panel", canvas);
    panel.add_component<RectTransform>().stretch();
    auto& group = panel.add_component<CanvasGroup>();
    group.alpha = 0.5f;
    GameObject& inner = GameObject::create("Inner", &panel);
    inner.add_component<CanvasGroup>().alpha = 0.5f;
    GameObject& leaf = GameObject::create("Leaf", &inner);
    // Alphas multiply up the ancestors: the leaf has no group of its own and gets 0.5 * 0.5.
    EXPECT_FLOAT_EQ(group_alpha(leaf), 0.25f);
    EXPECT_FLOAT_EQ(group_alpha(panel), 0.5f);
    EXPECT_FLOAT_EQ(group_alpha(*canvas), 1.0f);

    Button& b = control<Button>("B", 0, 0, 500, 500, &leaf);
    b.on_click.push_back([this] { clicks.push_back("B"); });
    // The group sits several levels above the button, so this also checks that the flag reaches
    // deep descendants.
    group.interactable = false;
    tap(100, 100);
    EXPECT_FALSE(b.interactable());
    group.interactable = true;
    group.blocks_raycasts = false;  // pointers pass through the whole subtree
    tap(100, 100);
    EXPECT_TRUE(clicks.empty());
    group.blocks_raycasts = true;
    tap(100, 100);
    EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));
}

TEST_F(UiTest, SliderFollowsTheDragAndTellsItsHandlers) {
    Slider& s = control<Slider>("Music", 100, 100, 800, 80);
    std::vector<float> seen;
    s.on_value_changed.push_back([&](float v) { seen.push_back(v); });
    // Canvas x is 300, which is 200 units along a slider 800 long, so the value is 0.25; y 140 is
    // its mid-height.
    input().pointer({PointerEvent::Type::Down, 0, {(100 + 200) * 0.5f, 960 - 140 * 0.5f}});
    frames(1);
    // x 1300 lies past the slider's right end at 900, and even off the screen. The drag still
    // holds the slider, and the value stops at 1.
    input().pointer({PointerEvent::Type::Move, 0, {(100 + 1200) * 0.5f, 960 - 140 * 0.5f}});
    frames(1);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f}));
    s.set_value_quietly(0.3f);
    EXPECT_FLOAT_EQ(s.value(), 0.3f);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(UiTest, JoystickAppearsWhereTheTouchStartsAndKeysPushItFully) {
    GameObject& area = GameObject::create("variableJoystick", canvas);
    area.add_component<RectTransform>().stretch();
    Joystick& j = area.add_component<Joystick>();
    j.radius = 100;
    EXPECT_FALSE(j.visible());
    EXPECT_EQ(j.value(), (Vector2{0, 0}));

    input().pointer({PointerEvent::Type::Down, 1, {200, 600}});  // canvas (400, 720)
    frames(1);
    EXPECT_TRUE(j.visible());
    EXPECT_EQ(j.base(), (Vector2{400, 720}));
    // Thirty pixels right and twenty down are 60 and 40 units; divided by the radius of 100 they
    // give 0.6 and -0.4, negative because canvas y points up.
    input().pointer({PointerEvent::Type::Move, 1, {230, 620}});  // 60 right, 40 down
    frames(1);
    EXPECT_NEAR(j.horizontal(), 0.6f, 1e-5);
    EXPECT_NEAR(j.vertical(), -0.4f, 1e-5);
    // This is 500 pixels, or 1000 units, above the base: ten times the radius.
    input().pointer({PointerEvent::Type::Move, 1, {200, 100}});  // far up: clamped to 1
    frames(1);
    EXPECT_NEAR(j.vertical(), 1.0f, 1e-5);
    EXPECT_NEAR(j.horizontal(), 0.0f, 1e-5);
    input().pointer({PointerEvent::Type::Up, 1, {200, 100}});
    frames(1);
    EXPECT_EQ(j.value(), (Vector2{0, 0}));
    EXPECT_FALSE(j.visible());

    struct Case {
        std::vector<Key> keys;
        Vector2 value;
    };
    // Keys on two axes each push fully, so W with A gives (-1, 1), longer than the drag's limit of
    // 1, while opposite keys cancel out.
    for (const Case& c : {Case{{Key::Left}, {-1, 0}}, Case{{Key::D}, {1, 0}},
                          Case{{Key::Up}, {0, 1}}, Case{{Key::S}, {0, -1}},
                          Case{{Key::W, Key::A}, {-1, 1}}, Case{{Key::Left, Key::Right}, {0, 0}}}) {
        for (Key k : c.keys)
            input().press(k);
        frames(1);
        EXPECT_EQ(j.value(), c.value);
        // Letting go of each key brings the stick back to zero, so no case leaks into the next.
        for (Key k : c.keys)
            input().release(k);
        frames(1);
        EXPECT_EQ(j.value(), (Vector2{0, 0}));
    }
}

TEST_F(UiTest, KeyWentDownThisFrameOnlyOnce) {
    input().press(Key::Space);
    input().press(Key::Space);  // auto-repeat while held is not a new press
    frames(1);
    EXPECT_TRUE(input().key_down(Key::Space));
    EXPECT_TRUE(input().key_held(Key::Space));
    // A frame without new events ends the "went down" state but not the held one.
    frames(1);
    EXPECT_FALSE(input().key_down(Key::Space));
    EXPECT_TRUE(input().key_held(Key::Space));
    // The release and the other key's press share one frame, and both must show after it.
    input().release(Key::Space);
    input().press(Key::Escape);
    frames(1);
    EXPECT_TRUE(input().key_down(Key::Escape));
    EXPECT_FALSE(input().key_held(Key::Space));
}
