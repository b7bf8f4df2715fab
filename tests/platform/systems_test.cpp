// Engine systems: one may add others while the engine is calling its phase, as the first
// sound a button plays adds the audio system from inside the UI's input phase.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/system.h"

namespace {

struct Calls {
    int input = 0, physics = 0, render = 0;
};

class Counting : public platform::System {
  public:
    explicit Counting(Calls& c) : calls_(c) {}
    void input() override { ++calls_.input; }
    void physics(float) override { ++calls_.physics; }
    void render() override { ++calls_.render; }

  private:
    Calls& calls_;
};

// Adds `count` counting systems from inside the given phase of its first frame: enough that
// the engine's list of systems has to grow while it is being walked.
class Adder : public platform::System {
  public:
    enum class Phase { Input, Physics, Render };
    Adder(platform::Engine& e, Phase when, std::vector<Calls>& calls)
        : engine_(e), when_(when), calls_(calls) {}
    void input() override { add_in(Phase::Input); }
    void physics(float) override { add_in(Phase::Physics); }
    void render() override { add_in(Phase::Render); }

  private:
    void add_in(Phase p) {
        if (p != when_ || added_) return;
        added_ = true;
        for (Calls& c : calls_)
            engine_.add_system(std::make_unique<Counting>(c));
    }
    platform::Engine& engine_;
    Phase when_;
    std::vector<Calls>& calls_;
    bool added_ = false;
};

}  // namespace

TEST(Systems, OneAddedDuringAPhaseJoinsThatPhaseAndEveryLaterOne) {
    struct Case {
        Adder::Phase when;
        Calls first_frame;  // what each added system saw of the frame it was added in
    };
    for (const Case& c :
         {Case{Adder::Phase::Input, {1, 1, 1}}, Case{Adder::Phase::Physics, {0, 1, 1}},
          Case{Adder::Phase::Render, {0, 0, 1}}}) {
        platform::Engine engine;
        platform::headless::install(engine);
        std::vector<Calls> calls(40);
        engine.add_system(std::make_unique<Adder>(engine, c.when, calls));
        engine.step(platform::headless::kStep);
        for (const Calls& k : calls) {
            EXPECT_EQ(k.input, c.first_frame.input);
            EXPECT_EQ(k.physics, c.first_frame.physics);
            EXPECT_EQ(k.render, c.first_frame.render);
        }
        engine.step(platform::headless::kStep);
        for (const Calls& k : calls) {
            EXPECT_EQ(k.input, c.first_frame.input + 1);
            EXPECT_EQ(k.render, c.first_frame.render + 1);
        }
    }
}
