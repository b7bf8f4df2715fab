// Wiring by method name: each kind of authored binding reached through real input, the
// scene-build check of names and argument kinds, run-time calls of missing names, weak
// targets, and values read by name.
#include <gtest/gtest.h>

#include <regex>

#include "platform/bindings.h"
#include "platform/input.h"
#include "platform/inspect.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/wiring.h"
#include "tests/platform/probe.h"

using namespace platform;
using test::EngineTest;

namespace {

// A settings panel as a scene would author it: a method of every kind, and fields.
class Panel : public BoundComponent<Panel> {
  public:
    // Counts calls of Open, so a test can tell one call from none or from a repeat.
    int opened = 0;
    // Holds the argument of every SetVolume call in order, so a test can check the whole sequence
    // and not just the last value. It is not in the bind table, so it cannot be read by name.
    std::vector<float> volumes;
    std::string title = "Settings";
    int blinks = 0;
    float volume = 0.5f;
    bool muted = false;
    Vector3 offset{1.5f, -2, 0.25f};

    // The pointer given for a method also fixes its argument kind: none for Open and Blink, a
    // float for SetVolume, text for Rename. The order of the field calls matters too, because the
    // "it offers" message in ValuesReadByName lists the fields in this order.
    static void bind(BindTable& t) {
        t.bind("Open", &Panel::Open);
        t.bind("SetVolume", &Panel::SetVolume);
        t.bind("Rename", &Panel::Rename);
        t.bind("Blink", &Panel::Blink);
        t.field("opened", &Panel::opened);
        t.field("volume", &Panel::volume);
        t.field("muted", &Panel::muted);
        t.field("title", &Panel::title);
        t.field("offset", &Panel::offset);
    }
    void Open() { ++opened; }
    void SetVolume(float v) {
        volumes.push_back(v);
        volume = v;
    }
    void Rename(const std::string& s) { title = s; }
    // Counts before it waits, so the count is already 1 when the routine reaches its first wait,
    // and it grows by one on each resume. The loop has no exit of its own; it ends only when
    // stopped from outside.
    Routine Blink() {
        for (;;) {
            ++blinks;
            co_await next_frame();
        }
    }
};

// Raises a plain event once, `after` frames after it starts, as an animation would.
class Fade : public Component {
  public:
    int after = 3;
    std::vector<std::function<void()>> on_finished;
    void update() override {
        // With `after` at 3, the updates bring it to 2, 1 and 0, and the third one raises the
        // event. Later updates take it below zero, which is also non-zero, so the event is not
        // raised again.
        if (--after != 0) return;
        // The loop runs over a copy, so a handler that adds to or removes from on_finished cannot
        // invalidate the iteration.
        auto handlers = on_finished;
        for (auto& h : handlers)
            h();
    }
};

// Sets up a canvas for the controls and a panel as the target of the bindings. The panel is an
// object of its own outside the canvas, so it is reached only through the wiring or through direct
// calls.
class WiringTest : public EngineTest {
  protected:
    WiringTest() {
        UiSystem::of(engine);
        engine.display().set_size(540, 960);  // half the reference resolution
        canvas = &GameObject::create("Canvas");
        canvas->add_component<Canvas>();
        panel = &GameObject::create("SettingsPanel").add_component<Panel>();
    }

    // A control at (x, y) canvas units from the bottom left, w x h in size.
    template <class T>
    T& control(const char* name, float x, float y, float w, float h) {
        GameObject& o = GameObject::create(name, canvas);
        auto& r = o.add_component<RectTransform>();
        // With anchors and pivot all at zero, anchored_position is the control's bottom left
        // corner, so a control covers x to x + w and y to y + h.
        r.anchor_min = r.anchor_max = r.pivot = {0, 0};
        r.anchored_position = {x, y};
        r.size_delta = {w, h};
        o.add_component<Image>();
        return o.add_component<T>();
    }
    // Canvas units to screen pixels (y down, half scale).
    static Vector2 px(float x, float y) { return {x * 0.5f, 960 - y * 0.5f}; }
    // Takes canvas units and runs a frame after the event, so a Down is handled before the Up or
    // Move that follows. For example, (200, 150) is sent as pixel (100, 885): 200 * 0.5, and 960 -
    // 150 * 0.5.
    void pointer(PointerEvent::Type type, float x, float y) {
        Input::of(engine).pointer({type, 0, px(x, y)});
        frames(1);
    }

    GameObject* canvas;
    Panel* panel;
};

}  // namespace

TEST_F(WiringTest, AClickThroughThePointerCallsTheMethod) {
    Button& b = control<Button>("OpenButton", 100, 100, 200, 100);
    wire_click(b, *panel, "Open");
    frames(1);
    // The button covers 100 to 300 across and 100 to 200 up, so (200, 150) is its centre.
    pointer(PointerEvent::Type::Down, 200, 150);
    pointer(PointerEvent::Type::Up, 200, 150);
    EXPECT_EQ(panel->opened, 1);
    // Released outside: no click.
    pointer(PointerEvent::Type::Down, 200, 150);
    // The press began on the button but ends far outside it, so the count stays at the 1 left by
    // the first click.
    pointer(PointerEvent::Type::Up, 800, 800);
    EXPECT_EQ(panel->opened, 1);
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(WiringTest, ASliderDragPassesEachValue) {
    Slider& s = control<Slider>("Volume", 100, 500, 400, 60);
    wire_value_changed(s, *panel, "SetVolume");
    frames(1);
    // The slider runs from x = 100 to 500, so 200 gives (200 - 100) / 400 = 0.25 and 400 gives
    // 0.75. At 900 the same sum gives 2, which is held at 1.
    pointer(PointerEvent::Type::Down, 200, 530);  // a quarter of the way along
    pointer(PointerEvent::Type::Move, 400, 530);  // three quarters
    pointer(PointerEvent::Type::Move, 900, 530);  // past the end: full
    pointer(PointerEvent::Type::Up, 900, 530);
    // Exact comparison works here because these three values have exact float forms. The list also
    // shows that the Up, at the same place as the last Move, passes no fourth value.
    EXPECT_EQ(panel->volumes, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    EXPECT_FLOAT_EQ(s.value(), 1.0f);
}

TEST_F(WiringTest, AnEndOfEditPassesTheText) {
    InputField& f = control<InputField>("NameField", 100, 800, 400, 80);
    wire_end_edit(f, *panel, "Rename");
    pointer(PointerEvent::Type::Down, 200, 840);
    pointer(PointerEvent::Type::Up, 200, 840);
    // The handlers below are called directly, so this check is what shows that the click at (200,
    // 840), inside the field, really reached it.
    ASSERT_TRUE(f.focused());
    // What the text entry does when the player confirms.
    f.text = "Mower Club";
    // Calls the event's handlers by hand with the new text; the wired one must hand that text on
    // to Rename.
    for (auto& h : f.on_end_edit)
        h(f.text);
    EXPECT_EQ(panel->title, "Mower Club");
}

TEST_F(WiringTest, APlainEventCallsMethodsAndStartsRoutines) {
    GameObject& logo = GameObject::create("Logo");
    Fade& fade = logo.add_component<Fade>();
    // The third argument is the label that names the event in a wiring error, as the "Fade
    // finished" case of the death test shows. Two bindings share the one event, and both must run
    // when it is raised.
    wire(fade.on_finished, logo, "Fade finished", *panel, "Open");
    wire(fade.on_finished, logo, "Fade finished", *panel, "Blink");
    // The limit of 10 keeps the test from hanging if Fade is not updated. The check before each
    // frame shows that Open is not called before the countdown ends.
    for (int i = 0; i < 10 && fade.after > 0; ++i) {
        EXPECT_EQ(panel->opened, 0);
        frames(1);
    }
    ASSERT_EQ(fade.after, 0);  // the event was raised in this frame
    EXPECT_EQ(panel->opened, 1);
    EXPECT_EQ(panel->blinks, 1);  // the routine runs to its first wait at once
    // Each frame resumes the routine once, so the count goes from 1 to 3.
    frames(2);
    EXPECT_EQ(panel->blinks, 3);
    panel->stop_routine("Blink");  // started under its bound name
    frames(1);
    EXPECT_EQ(panel->blinks, 3);
}

TEST_F(WiringTest, ADestroyedTargetDropsTheClick) {
    Button& b = control<Button>("OpenButton", 100, 100, 200, 100);
    int clicks = 0;
    // An ordinary listener beside the wired ones. It proves that the click took place, so the
    // silence of the destroyed target is not just a missed click.
    b.on_click.push_back([&] { ++clicks; });
    GameObject& other = GameObject::create("Other");
    wire_click(b, other.add_component<test::Probe>("gone"), "Ping");
    wire_click(b, *panel, "Open");
    frames(1);
    engine.destroy(other);
    frames(1);
    // Emptied here so that anything found in the journal later comes from the click and not from
    // the setup.
    take_journal();
    pointer(PointerEvent::Type::Down, 200, 150);
    pointer(PointerEvent::Type::Up, 200, 150);
    EXPECT_EQ(clicks, 1);                 // the click happened
    EXPECT_EQ(panel->opened, 1);          // the live target got it
    EXPECT_TRUE(take_journal().empty());  // the destroyed one was skipped
    EXPECT_EQ(log.errors(), 0);           // quietly
}

TEST_F(WiringTest, MissingNamesAtRunTimeAreReported) {
    GameObject& lamp = GameObject::create("Lamp");
    lamp.add_component<Panel>();
    // A second component, so the object's error line has more than one name to list.
    lamp.add_component<test::Probe>("p");
    frames(1);
    // The log is emptied before each step, so each count of 1 covers that step alone.
    log.clear();

    // At run time a wrong name returns false and logs a line, while the same mistake during wiring
    // ends the process, as the death tests below check.
    EXPECT_FALSE(panel->call("Opne"));
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(
        log.contains("call by name: \"SettingsPanel\" -> Panel.Opne: Panel binds no such method"));

    // A host message that no component of the object binds: one line for the object.
    log.clear();
    engine.post_message({"Lamp", "Opne", ""});
    frames(1);
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.contains(
        "host message: \"Lamp\" has no method \"Opne\" (its components: Panel, Probe)"));

    // A float method reached by name reads its text as a number, and refuses anything else.
    log.clear();
    engine.post_message({"SettingsPanel", "SetVolume", "0.3"});
    // The refused text must not reach SetVolume, so volumes holds just the 0.3 from the message
    // before it.
    engine.post_message({"SettingsPanel", "SetVolume", "loud"});
    frames(1);
    EXPECT_EQ(panel->volumes, (std::vector<float>{0.3f}));
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.contains(
        "call by name: \"SettingsPanel\" -> Panel.SetVolume takes a number, not \"loud\""));
}

namespace {

// EXPECT_DEATH reads its message as a regular expression, where a plain dot would match any
// character. In the replacement, $& stands for the matched character, so "Panel.Opne" becomes
// "Panel\.Opne".
std::string literally(const std::string& s) {
    return std::regex_replace(s, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

}  // namespace

// Each case crosses an event with a method that does not fit it: an unbound name, or an argument
// kind other than the one the event passes. The expected message names the source object, the
// event, the target method and both kinds.
TEST(WiringDeathTest, ABadNameOrKindStopsTheSceneBuild) {
    enum class Event { Click, Slider, EndEdit, Plain };
    struct Case {
        Event event;
        const char* method;
        const char* message;
    } cases[] = {
        {Event::Click, "Opne",
         R"(wiring: "Source" Button click -> Panel.Opne: Panel binds no such method)"},
        {Event::Slider, "Open",
         "wiring: \"Source\" Slider value change -> Panel.Open: Panel binds it with no "
         "argument, but the event passes a float"},
        {Event::Click, "SetVolume",
         "wiring: \"Source\" Button click -> Panel.SetVolume: Panel binds it taking a float, "
         "but the event passes nothing"},
        {Event::EndEdit, "SetVolume",
         "wiring: \"Source\" InputField end edit -> Panel.SetVolume: Panel binds it taking a "
         "float, but the event passes text"},
        {Event::Plain, "Rename",
         "wiring: \"Source\" Fade finished -> Panel.Rename: Panel binds it taking text, but "
         "the event passes nothing"},
    };
    // The death statement runs in a child process, so the engine and objects are built inside it
    // and one case's abort does not stop the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_DEATH(
            {
                Engine e;
                Panel& target = GameObject::create("Target").add_component<Panel>();
                GameObject& source = GameObject::create("Source");
                switch (c.event) {
                    // The wire function chosen here decides what the event passes: nothing for a
                    // click, a float for a slider, text for an end of edit, and nothing for the
                    // plain event.
                    case Event::Click:
                        wire_click(source.add_component<Button>(), target, c.method);
                        break;
                    case Event::Slider:
                        wire_value_changed(source.add_component<Slider>(), target, c.method);
                        break;
                    case Event::EndEdit:
                        wire_end_edit(source.add_component<InputField>(), target, c.method);
                        break;
                    case Event::Plain:
                        wire(source.add_component<Fade>().on_finished, source, "Fade finished",
                             target, c.method);
                        break;
                }
            },
            literally(c.message));
    }
}

// Panel binds "Open" but Camera does not, so the name is looked up on the target's own type. The
// result is the same message as for a misspelt name.
TEST(WiringDeathTest, AComponentWithoutABindTableBindsNothing) {
    EXPECT_DEATH(
        {
            Engine e;
            GameObject& cam = GameObject::create("Main Camera");
            Camera& target = cam.add_component<Camera>();
            wire_click(GameObject::create("Source").add_component<Button>(), target, "Open");
        },
        literally(R"(wiring: "Source" Button click -> Camera.Open: Camera binds no such method)"));
}

TEST_F(WiringTest, ValuesReadByName) {
    GameObject& board = GameObject::create("Board");
    board.transform().local_position = {10, 0, 0};
    // The camera is a child of the board, so its position differs from its local_position: 10 + 1
    // = 11 across, with the other two axes unchanged because the board is at 0 there.
    GameObject& cam = GameObject::create("Eye", &board);
    cam.transform().local_position = {1, 2.5f, -3};
    cam.add_component<Camera>().field_of_view = 55;
    panel->muted = true;
    panel->volume = 1.0f / 3;

    struct Case {
        GameObject* object;
        const char* field;
        const char* value;
    } cases[] = {
        {&cam, "local_position", "1,2.5,-3"},
        {&cam, "position", "11,2.5,-3"},
        {&cam, "field_of_view", "55"},
        {&cam, "active", "true"},
        {&panel->game_object(), "opened", "0"},
        {&panel->game_object(), "volume", "0.333"},  // three decimals, no float noise
        {&panel->game_object(), "muted", "true"},
        {&panel->game_object(), "title", "Settings"},
        {&panel->game_object(), "offset", "1.5,-2,0.25"},
    };
    // Stops at the first value that cannot be read, since the next line dereferences the optional;
    // the error text then says why.
    for (const Case& c : cases) {
        std::string error;
        std::optional<std::string> v = read_value(*c.object, c.field, error);
        ASSERT_TRUE(v) << c.field << ": " << error;
        EXPECT_EQ(*v, c.value) << c.field;
    }

    // Values follow the object as it changes.
    board.set_active(false);
    // Only the parent is switched off, yet the child must read "false": "active" reflects the
    // parents' state as well as the object's own.
    std::string error;
    EXPECT_EQ(read_value(cam, "active", error), "false");
    panel->Open();
    EXPECT_EQ(read_value(panel->game_object(), "opened", error), "1");

    // An unknown name says what the object offers; no camera, no field of view.
    EXPECT_FALSE(read_value(panel->game_object(), "field_of_view", error));
    // The names common to both objects come first, then the panel's fields in bind order. Members
    // left out of the bind table, such as blinks and volumes, do not appear.
    EXPECT_EQ(error,
              "\"SettingsPanel\" has no value \"field_of_view\"; it offers: active position "
              "local_position opened volume muted title offset");
    EXPECT_FALSE(read_value(cam, "fov", error));
    EXPECT_EQ(error,
              "\"Eye\" has no value \"fov\"; it offers: active position local_position "
              "field_of_view");
}
