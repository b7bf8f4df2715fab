// Text entry through real frames: clicks go in through Input and UiSystem's pointer
// dispatch, typed text and editing keys through Input, and the fields are read back.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/ui.h"
#include "tests/platform/probe.h"

using namespace platform;
using test::EngineTest;

namespace {

// What a field told its handlers, in order.
struct Heard {
    std::vector<std::string> changes, ends;
};

class TextEntryTest : public EngineTest {
  protected:
    TextEntryTest() {
        UiSystem::of(engine);
        engine.display().set_size(540, 960);  // half the reference resolution
        canvas = &GameObject::create("Canvas");
        canvas->add_component<Canvas>();
    }
    Input& input() { return Input::of(engine); }

    // A field at (x, y) canvas units from the bottom left, w x h, that records its calls.
    InputField& field(const char* name, float x, float y, float w, float h, Heard& heard,
                      GameObject* parent = nullptr) {
        GameObject& o = GameObject::create(name, parent ? parent : canvas);
        auto& r = o.add_component<RectTransform>();
        r.anchor_min = r.anchor_max = r.pivot = {0, 0};
        r.anchored_position = {x, y};
        r.size_delta = {w, h};
        o.add_component<Image>();
        auto& f = o.add_component<InputField>();
        f.on_value_changed.push_back(
            [&heard](const std::string& t) { heard.changes.push_back(t); });
        f.on_end_edit.push_back([&heard](const std::string& t) { heard.ends.push_back(t); });
        return f;
    }
    // A press and a release at canvas point (x, y), a frame apart.
    void click(float x, float y) {
        Vector2 px{x * 0.5f, 960 - y * 0.5f};
        input().pointer({PointerEvent::Type::Down, 0, px});
        frames(1);
        input().pointer({PointerEvent::Type::Up, 0, px});
        frames(1);
    }
    void click(const InputField& f) {
        Vector2 c = ui_rect(f.game_object()).center();
        click(c.x, c.y);
    }
    void type(const std::string& text) {
        input().text(text);
        frames(1);
    }
    void key(Key k) {
        input().press(k);
        frames(1);
        input().release(k);
        frames(1);
    }

    GameObject* canvas;
};

}  // namespace

TEST_F(TextEntryTest, ClickFocusesAndTypingAcrossFramesAppends) {
    Heard heard;
    InputField& name = field("Name", 100, 100, 600, 120, heard);
    type("lost");  // nothing is focused: the text goes nowhere
    EXPECT_EQ(name.text, "");
    EXPECT_FALSE(name.focused());

    click(name);
    ASSERT_TRUE(name.focused());
    EXPECT_EQ(UiSystem::of(engine).focused_field(), &name);
    type("Jo");
    type("sé");
    frames(3);  // frames without typing change nothing
    type("");
    EXPECT_EQ(name.text, "José");
    EXPECT_EQ(heard.changes, (std::vector<std::string>{"Jo", "José"}));
    EXPECT_TRUE(heard.ends.empty());
    EXPECT_TRUE(name.focused());
}

TEST_F(TextEntryTest, EverythingTypedWithinOneFrameArrivesInOrder) {
    Heard heard;
    InputField& f = field("Field", 100, 100, 600, 120, heard);
    // The way a script types: click through dispatch, the text, then a single frame.
    input().tap({400 * 0.5f, 960 - 160 * 0.5f});
    input().text("ab");
    input().text("c");
    input().press(Key::Backspace);
    input().release(Key::Backspace);
    input().text("d😀");
    frames(1);
    EXPECT_EQ(f.text, "abd😀");
    EXPECT_EQ(heard.changes, (std::vector<std::string>{"abc", "ab", "abd😀"}));
    EXPECT_EQ(input().typed_text(), "abcd😀");  // the frame's text, for anyone reading it
}

TEST_F(TextEntryTest, BackspaceRemovesWholeCodePoints) {
    struct Case {
        std::string text;
        int presses;
        std::string left;
    };
    Heard heard;
    InputField& f = field("Field", 100, 100, 600, 120, heard);
    click(f);
    for (const Case& c :
         {Case{"a😀", 1, "a"}, Case{"añ", 1, "a"}, Case{"€x€", 1, "€x"}, Case{"€x€", 2, "€"},
          Case{"日本語", 2, "日"}, Case{"😀😀", 3, ""}, Case{"abc", 0, "abc"}}) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.presses));
        f.text.clear();
        type(c.text);
        for (int i = 0; i < c.presses; ++i)
            key(Key::Backspace);
        EXPECT_EQ(f.text, c.left);
    }
    // Held down, the system repeats it: every repeat deletes one more.
    f.text.clear();
    type("hello");
    heard.changes.clear();
    input().press(Key::Backspace);
    input().repeat(Key::Backspace);
    input().repeat(Key::Backspace);
    frames(1);
    input().repeat(Key::Backspace);
    frames(1);
    input().release(Key::Backspace);
    input().repeat(Key::Backspace);  // released: a late repeat deletes nothing
    frames(1);
    EXPECT_EQ(f.text, "h");
    EXPECT_EQ(heard.changes, (std::vector<std::string>{"hell", "hel", "he", "h"}));
    EXPECT_TRUE(f.focused());
}

TEST_F(TextEntryTest, ReturnEndsTheEditWithTheText) {
    Heard heard;
    InputField& f = field("Field", 100, 100, 600, 120, heard);
    click(f);
    input().text("Mow");
    input().press(Key::Return);
    input().text("er");  // after Return, in the same frame: not taken
    frames(1);
    input().release(Key::Return);
    EXPECT_EQ(f.text, "Mow");
    EXPECT_EQ(heard.ends, (std::vector<std::string>{"Mow"}));
    EXPECT_FALSE(f.focused());
    EXPECT_EQ(UiSystem::of(engine).focused_field(), nullptr);

    type("more");
    key(Key::Return);  // not focused: no second end
    EXPECT_EQ(f.text, "Mow");
    EXPECT_EQ(heard.ends.size(), 1u);

    click(f);  // a new edit goes on from the text
    type("er");
    key(Key::Return);
    EXPECT_EQ(heard.ends, (std::vector<std::string>{"Mow", "Mower"}));
}

TEST_F(TextEntryTest, APressAnywhereElseEndsTheEdit) {
    Heard heard;
    InputField& f = field("Field", 100, 100, 600, 120, heard);
    GameObject& ok = GameObject::create("Ok", canvas);
    auto& r = ok.add_component<RectTransform>();
    r.anchor_min = r.anchor_max = r.pivot = {0, 0};
    r.anchored_position = {100, 400};
    ok.add_component<Image>();
    int clicks = 0;
    ok.add_component<Button>().on_click.push_back([&] { ++clicks; });

    click(f);
    type("abc");
    click(f);  // pressing the field being edited keeps the edit
    EXPECT_TRUE(f.focused());
    EXPECT_TRUE(heard.ends.empty());

    // Empty canvas: the edit ends on the press, before the release.
    input().pointer({PointerEvent::Type::Down, 0, {450, 100}});
    frames(1);
    EXPECT_FALSE(f.focused());
    EXPECT_EQ(heard.ends, (std::vector<std::string>{"abc"}));
    input().pointer({PointerEvent::Type::Up, 0, {450, 100}});
    frames(1);
    type("x");
    EXPECT_EQ(f.text, "abc");

    // A button: the edit ends and the button still gets its click.
    click(f);
    type("d");
    click(150, 450);
    EXPECT_FALSE(f.focused());
    EXPECT_EQ(heard.ends, (std::vector<std::string>{"abc", "abcd"}));
    EXPECT_EQ(clicks, 1);

    // Pressing the field and letting go elsewhere does not focus it.
    Vector2 c = screen_center(f.game_object());
    input().pointer({PointerEvent::Type::Down, 0, c});
    frames(1);
    input().pointer({PointerEvent::Type::Up, 0, {450, 100}});
    frames(1);
    EXPECT_FALSE(f.focused());
}

TEST_F(TextEntryTest, CharacterLimitCountsCodePoints) {
    Heard heard;
    InputField& f = field("Field", 100, 100, 600, 120, heard);
    f.character_limit = 5;
    click(f);
    type("héllo wörld");
    EXPECT_EQ(f.text, "héllo");
    type("!");  // full: no change, no call
    EXPECT_EQ(heard.changes, (std::vector<std::string>{"héllo"}));
    key(Key::Backspace);
    type("😀😀");
    EXPECT_EQ(f.text, "héll😀");
    f.character_limit = 0;  // none
    type("\t12\n3");        // one line: control characters are left out
    EXPECT_EQ(f.text, "héll😀123");

    // Text that is not UTF-8 is refused with an error line and changes nothing.
    input().text("\xC3(");
    frames(1);
    EXPECT_EQ(f.text, "héll😀123");
    EXPECT_EQ(log.errors(), 1);
}

TEST_F(TextEntryTest, NonInteractableFieldTakesNoFocusAndNoText) {
    Heard heard;
    GameObject& panel = GameObject::create("Panel", canvas);
    panel.add_component<RectTransform>().stretch();
    CanvasGroup& group = panel.add_component<CanvasGroup>();
    InputField& f = field("Field", 100, 100, 600, 120, heard, &panel);

    f.is_interactable = false;
    click(f);
    type("a");
    EXPECT_FALSE(f.focused());
    f.is_interactable = true;
    group.interactable = false;  // a group above switches it off just as well
    click(f);
    type("b");
    EXPECT_FALSE(f.focused());
    EXPECT_EQ(f.text, "");
    f.focus();  // nor can code focus it
    EXPECT_FALSE(f.focused());

    // Losing interactivity while focused ends the edit; later text is ignored.
    group.interactable = true;
    click(f);
    type("c");
    ASSERT_TRUE(f.focused());
    f.is_interactable = false;
    type("d");
    EXPECT_EQ(f.text, "c");
    EXPECT_FALSE(f.focused());
    EXPECT_EQ(heard.ends, (std::vector<std::string>{"c"}));
    EXPECT_EQ(heard.changes, (std::vector<std::string>{"c"}));
}

TEST_F(TextEntryTest, OnlyOneFieldIsFocusedAtATime) {
    Heard a_heard, b_heard;
    InputField& a = field("A", 100, 100, 600, 120, a_heard);
    InputField& b = field("B", 100, 400, 600, 120, b_heard);
    click(a);
    type("first");
    click(b);
    EXPECT_FALSE(a.focused());
    EXPECT_TRUE(b.focused());
    EXPECT_EQ(a_heard.ends, (std::vector<std::string>{"first"}));
    type("second");
    EXPECT_EQ(a.text, "first");
    EXPECT_EQ(b.text, "second");

    a.focus();  // from code: the other edit ends
    EXPECT_EQ(b_heard.ends, (std::vector<std::string>{"second"}));
    EXPECT_EQ(UiSystem::of(engine).focused_field(), &a);

    // A hidden field loses its focus quietly, and the next click focuses the other.
    a.game_object().set_active(false);
    EXPECT_EQ(UiSystem::of(engine).focused_field(), nullptr);
    type("x");
    EXPECT_EQ(a.text, "first");
    click(b);
    EXPECT_TRUE(b.focused());
    engine.destroy(b.game_object());
    frames(1);
    EXPECT_EQ(UiSystem::of(engine).focused_field(), nullptr);
    EXPECT_EQ(a_heard.ends.size(), 1u);
}
