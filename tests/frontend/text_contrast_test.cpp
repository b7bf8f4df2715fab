// Letters every player can read: on every screen of the game, each label and caption against
// what the game paints under it (its rim where it has one) has the contrast of the common
// readability rule: 4.5:1 for small letters, 3:1 for large ones (56 canvas units and up,
// about 19 points of bold type on a phone). The colour pairs of the grass do too: uncut
// grass against cut grass, 3:1 in every pair the game draws, and the mower's outline
// against both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "level/BubblePop.h"
#include "level/LevelPaths.h"
#include "level/MaterialController.h"
#include "level/PlayerMaterial.h"
#include "platform/render.h"
#include "tests/support/game_fixture.h"

namespace {

using platform::Color;
using platform::GameObject;

double channel(float c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(Color c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(Color a, Color b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Color over(Color top, Color under) {
    return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
            top.b * top.a + under.b * (1 - top.a), 1};
}

class TextContrast : public test::GameFixture {
  protected:
    // The texts on show that read too faintly, and how many were checked.
    std::string faint(int& checked) {
        std::ostringstream out;
        // Drawing order: each canvas's hierarchy, parents before children.
        std::vector<const GameObject*> order;
        std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
            if (!o.active_in_hierarchy()) return;
            order.push_back(&o);
            for (size_t i = 0; i < o.child_count(); ++i)
                walk(o.child(i));
        };
        for (platform::Canvas* c : engine.find_objects_of_type<platform::Canvas>())
            walk(c->game_object());
        for (size_t i = 0; i < order.size(); ++i) {
            const platform::Text* t = order[i]->get_component<platform::Text>();
            if (!t || !t->enabled() || t->text.empty()) continue;
            // A control out of use need not read as one in use.
            if (const auto* b = order[i]->get_component_in_parent<platform::Button>();
                b && !b->interactable())
                continue;
            const double need = t->font_size >= 56 ? 3.0 : 4.5;
            // What lies under it: its rim, or the last plain picture drawn before it under
            // its middle; one that lets the board show through, over black and over white.
            Color under{0, 0, 0, 0};
            if (t->outline_width >= 1.5f && t->outline.a >= 0.99f) {
                under = t->outline;
            } else {
                const platform::Vector2 mid = platform::ui_rect(*order[i]).center();
                for (size_t k = i; k-- > 0 && under.a == 0;) {
                    const platform::Image* img = order[k]->get_component<platform::Image>();
                    if (img && img->enabled() && !img->texture && img->color.a >= 0.5f &&
                        platform::ui_rect(*order[k]).contains(mid))
                        under = img->color;
                }
            }
            if (under.a == 0) continue;  // over the board
            ++checked;
            double c = 1e9;
            for (Color base : {Color{0, 0, 0, 1}, Color{1, 1, 1, 1}}) {
                const Color plate = over(under, base);
                c = std::min(c, contrast(over(t->color, plate), plate));
            }
            if (c < need) out << " " << order[i]->name() << " \"" << t->text << "\" " << c << ":1;";
        }
        return out.str();
    }
    void expect_readable(const char* screen) {
        int checked = 0;
        EXPECT_EQ(faint(checked), "") << screen;
        EXPECT_GT(checked, 0) << screen;
    }
};

TEST_F(TextContrast, EveryLabelAndCaptionReadsAgainstWhatLiesUnderIt) {
    expect_readable("the menu");
    click("MenuSettingsButton");
    seconds(0.6);
    expect_readable("the settings");
    click("SettingsCloseButton");
    seconds(0.6);
    click("CoinsButton");
    seconds(0.6);
    expect_readable("the coin store");
    click("CoinStoreCloseButton");
    seconds(0.6);
    click("ShopButton");
    seconds(1.5);
    expect_readable("the shop");
    click_when_ready("ShopBackButton");
    ASSERT_TRUE(within(3, [&] { return pressable("AdInterstitialClose"); }));
    expect_readable("the interstitial");
    click("AdInterstitialClose");
    seconds(1.0);
    click("PlayButton");
    seconds(7.5);
    expect_readable("in play");
    push(test::Stick::Up);  // level 1: one slide up wins
    ASSERT_TRUE(within(5, [&] { return active("WinPanel") != nullptr; }));
    seconds(1.5);
    expect_readable("the win card");
}

TEST_F(TextContrast, UncutAndCutGrassStandApartInEveryPairTheGameDraws) {
    level::MaterialController* mc = level::MaterialController::find();
    ASSERT_TRUE(mc);
    ASSERT_GE(mc->colors.size(), 14u);
    for (size_t i = 12; i < mc->colors.size(); ++i)
        EXPECT_GE(contrast(mc->colors[i].colorA, mc->colors[i].colorB), 3.0) << "pair " << i;
}

TEST_F(TextContrast, TheMowersOutlineStandsOutOnUncutAndCutGrassInEveryPair) {
    click("PlayButton");
    seconds(3.0);
    // The dark skirt round the mower and the white band inside it, as the game paints them.
    Color outline[2];
    int found = 0;
    for (platform::MeshRenderer* r : engine.find_objects_of_type<platform::MeshRenderer>())
        for (const char* name : {"Skirt", "Band"})
            if (r->game_object().name() == name &&
                r->game_object().get_component_in_parent<level::PlayerMaterial>())
                outline[name[0] == 'B'] = r->drawn_material().color(), ++found;
    ASSERT_EQ(found, 2);
    level::MaterialController* mc = level::MaterialController::find();
    ASSERT_TRUE(mc);
    std::vector<level::ColorCombo> drawn(mc->colors.begin() + 12, mc->colors.end());
    drawn.insert(drawn.end(), mc->safeColors.begin(), mc->safeColors.end());  // colour-blind
    for (size_t i = 0; i < drawn.size(); ++i)
        for (Color grass : {drawn[i].colorA, drawn[i].colorB})
            EXPECT_GE(std::max(contrast(outline[0], grass), contrast(outline[1], grass)), 3.0)
                << "pair " << i;
}

// The common colour-vision deficiencies, as linear-RGB matrices at full severity.
constexpr double kDeficiencies[3][3][3] = {{{0.152286, 1.052583, -0.204868},
                                            {0.114503, 0.786281, 0.099216},
                                            {-0.003882, -0.048116, 1.051998}},
                                           {{0.367322, 0.860646, -0.227968},
                                            {0.280085, 0.672501, 0.047413},
                                            {-0.011820, 0.042940, 0.968881}},
                                           {{1.255528, -0.076749, -0.178779},
                                            {-0.078411, 0.930809, 0.147602},
                                            {0.004733, 0.691367, 0.303900}}};
const char* const kDeficiencyNames[3] = {"protanopia", "deuteranopia", "tritanopia"};

// A colour as an eye with deficiency `d` sees it.
Color seen_by(Color c, int d) {
    const double lin[3] = {channel(c.r), channel(c.g), channel(c.b)};
    float out[3];
    for (int i = 0; i < 3; ++i) {
        double v = 0;
        for (int j = 0; j < 3; ++j)
            v += kDeficiencies[d][i][j] * lin[j];
        v = std::clamp(v, 0.0, 1.0);
        out[i] =
            static_cast<float>(v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055);
    }
    return {out[0], out[1], out[2], 1};
}

TEST_F(TextContrast, TheColourBlindChoiceRedrawsTheLevelInPairsKeptApartAndIsStored) {
    level::MaterialController* mc = level::MaterialController::find();
    ASSERT_TRUE(mc);
    ASSERT_GE(mc->safeColors.size(), 2u);
    for (size_t i = 0; i < mc->safeColors.size(); ++i)
        for (int d = 0; d < 3; ++d)
            EXPECT_GE(contrast(seen_by(mc->safeColors[i].colorA, d),
                               seen_by(mc->safeColors[i].colorB, d)),
                      3.0)
                << "colour-blind pair " << i << " under " << kDeficiencyNames[d];

    // Their grass, the lighter of the two, stands out from every look of the walls too.
    for (const level::ColorCombo& p : mc->safeColors) {
        Color grass = luminance(p.colorA) >= luminance(p.colorB) ? p.colorA : p.colorB;
        for (const auto& look : level::LevelPaths::instance->wallLooks)
            for (int d = 0; d < 3; ++d)
                EXPECT_GE(contrast(seen_by(grass, d), seen_by(look.material->color(), d)), 3.0)
                    << "a colour-blind pair's grass against a wall under " << kDeficiencyNames[d];
    }

    click("PlayButton");
    seconds(3.0);
    auto grass = [&] {  // an uncut cell's
        for (level::BubblePop* b : engine.find_objects_of_type<level::BubblePop>())
            if (!b->popped && !b->meshRenderers.empty() && b->meshRenderers[0])
                return b->meshRenderers[0]->drawn_material().color();
        return Color{};
    };
    auto mower = [&] {
        platform::GameObject* body = active("Body");
        return body ? body->get_component<platform::MeshRenderer>()->drawn_material().color()
                    : Color{};
    };
    auto safe_pair = [&](Color uncut, Color cut) {
        for (const level::ColorCombo& p : mc->safeColors)
            if ((p.colorA == uncut && p.colorB == cut) || (p.colorB == uncut && p.colorA == cut))
                return true;
        return false;
    };
    EXPECT_FALSE(safe_pair(grass(), mower()));
    click("SettingsButton");
    frames(40);  // play waits while the settings are open
    EXPECT_EQ(active("ColourBlindButtonText")->get_component<platform::Text>()->text,
              "COLOUR-BLIND: OFF");
    click("ColourBlindButton");
    EXPECT_EQ(active("ColourBlindButtonText")->get_component<platform::Text>()->text,
              "COLOUR-BLIND: ON");
    EXPECT_EQ(store().get_int(level::MaterialController::kSafeColoursKey, 0), 1);
    // The level on show at once: its grass and its mower in one of those pairs.
    EXPECT_TRUE(safe_pair(grass(), mower()));
    EXPECT_GT(luminance(grass()), luminance(mower()));
    click("SettingsCloseButton");
    frames(40);
    // And every level after it.
    push(test::Stick::Up);
    ASSERT_TRUE(within(5, [&] { return active("WinPanel") != nullptr; }));
    seconds(1.5);
    click_when_ready("ContinueButton", 3);
    ASSERT_TRUE(within(4, [&] { return label() == "Level : 2" && !lp().cameraInTransition; }));
    seconds(1.0);
    EXPECT_TRUE(safe_pair(grass(), mower()));
}

}  // namespace
