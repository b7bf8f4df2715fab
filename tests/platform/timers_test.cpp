// Routines and calls by name: scaled time, time scale 0, cancelling, and targets that die.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "tests/platform/probe.h"

using platform::GameObject;
using platform::Routine;
using test::EngineTest;
using test::Probe;
using Journal = std::vector<std::string>;

namespace {

class Timed : public platform::BoundComponent<Timed> {
  public:
    std::vector<std::string> events;
    double now() const { return platform::engine().clock().time(); }
    static void bind(platform::BindTable& t) {
        t.bind("Tick", &Timed::Tick);
        t.bind("Other", &Timed::Other);
        t.bind("loadGamePlay", &Timed::loadGamePlay);
    }
    void Tick() { events.push_back("Tick"); }
    void Other() { events.push_back("Other"); }
    Routine loadGamePlay() {
        events.push_back("loading");
        co_await platform::wait_seconds(0.5f);
        events.push_back("loaded");
    }
    Routine guarded(int* cleanups) {
        auto guard = platform::on_exit([cleanups] { ++*cleanups; });
        events.push_back("begin");
        co_await platform::wait_seconds(10.0f);
        events.push_back("never");
    }
};

}  // namespace

class TimersTest : public EngineTest {
  protected:
    Timed& timed = GameObject::create("timed").add_component<Timed>();
    int ticks() const {
        return static_cast<int>(std::count(timed.events.begin(), timed.events.end(), "Tick"));
    }
};

TEST_F(TimersTest, RoutineWaitsInScaledTime) {
    bool flag = false;
    std::vector<int64_t> resumed;
    auto body = [&]() -> Routine {
        co_await platform::wait_seconds(0.65f);  // 39 frames at 60 Hz
        resumed.push_back(engine.clock().frame_count());
        co_await platform::next_frame();
        resumed.push_back(engine.clock().frame_count());
        co_await platform::wait_until([&] { return flag; });
        resumed.push_back(engine.clock().frame_count());
    };
    timed.start_routine(body());
    frames(38);
    EXPECT_TRUE(resumed.empty());
    frames(1);
    EXPECT_EQ(resumed, (std::vector<int64_t>{39}));
    frames(5);
    EXPECT_EQ(resumed.size(), 2u);
    EXPECT_EQ(resumed[1], 40);
    flag = true;
    frames(1);
    EXPECT_EQ(resumed.size(), 3u);
    EXPECT_EQ(engine.scheduler().routine_count(), 0u);
}

TEST_F(TimersTest, TimeScaleStretchesAndZeroFreezesTimers) {
    timed.invoke("Tick", 1.0f);
    timed.start_routine("loadGamePlay");  // by its bound name
    EXPECT_EQ(timed.events, (Journal{"loading"}));

    engine.clock().set_time_scale(0.0f);
    frames(600);
    EXPECT_EQ(timed.events, (Journal{"loading"}));
    timed.invoke("Other", 0.0f);  // even a zero delay waits for time to run
    frames(10);
    EXPECT_EQ(timed.events, (Journal{"loading"}));

    engine.clock().set_time_scale(0.5f);
    frames(59);  // 0.49 s of game time
    EXPECT_EQ(timed.events, (Journal{"loading", "Other"}));
    frames(1);
    EXPECT_EQ(timed.events, (Journal{"loading", "Other", "loaded"}));
    frames(60);
    EXPECT_EQ(timed.events, (Journal{"loading", "Other", "loaded", "Tick"}));
}

TEST_F(TimersTest, RepeatingCallsAndCancelByName) {
    timed.invoke_repeating("Tick", 0.5f, 0.25f);
    frames(30);
    EXPECT_EQ(ticks(), 1);
    frames(30);  // 1.0 s: 0.5, 0.75, 1.0
    EXPECT_EQ(ticks(), 3);

    // Pending calls of one name are independent; cancelling the name removes them all,
    // the repeating one and the one-shots alike, and leaves other names alone.
    timed.invoke("Tick", 0.1f);
    timed.invoke("Tick", 0.2f);
    timed.invoke("Other", 0.1f);
    EXPECT_TRUE(timed.is_invoking("Tick"));
    timed.cancel_invoke("Tick");
    EXPECT_FALSE(timed.is_invoking("Tick"));
    frames(120);
    EXPECT_EQ(ticks(), 3);
    EXPECT_EQ(std::count(timed.events.begin(), timed.events.end(), "Other"), 1);

    timed.invoke("Tick", 0.1f);
    timed.invoke_repeating("Other", 0.1f, 0.1f);
    timed.cancel_invoke();
    frames(60);
    EXPECT_EQ(ticks(), 3);
    EXPECT_EQ(engine.scheduler().call_count(), 0u);
}

TEST_F(TimersTest, SameNameCallsFireIndependently) {
    timed.invoke("Tick", 0.1f);
    timed.invoke("Tick", 0.1f);
    timed.invoke("Tick", 0.3f);
    frames(10);
    EXPECT_EQ(ticks(), 2);
    frames(10);
    EXPECT_EQ(ticks(), 3);
}

TEST_F(TimersTest, DisabledComponentKeepsCallsButLosesRoutines) {
    int cleanups = 0;
    timed.invoke("Tick", 0.2f);
    timed.start_routine(timed.guarded(&cleanups));
    timed.set_enabled(false);
    EXPECT_EQ(cleanups, 1);  // the routine ended and its scope guard ran
    frames(30);
    EXPECT_EQ(timed.events, (Journal{"begin", "Tick"}));

    // A routine cannot start on a disabled component.
    timed.start_routine(timed.guarded(&cleanups));
    EXPECT_TRUE(log.contains("not started"));
    EXPECT_EQ(engine.scheduler().routine_count(), 0u);

    timed.set_enabled(true);
    timed.start_routine(timed.guarded(&cleanups));
    timed.game_object().set_active(false);  // deactivating the object ends it too
    EXPECT_EQ(cleanups, 2);
}

TEST_F(TimersTest, DestroyedTargetNeverRuns) {
    int cleanups = 0;
    timed.invoke("Tick", 0.1f);
    timed.invoke_repeating("Other", 0.0f, 0.1f);
    timed.start_routine(timed.guarded(&cleanups));
    engine.destroy(timed.game_object());
    EXPECT_EQ(cleanups, 1);
    frames(120);
    EXPECT_EQ(engine.scheduler().call_count(), 0u);
    EXPECT_EQ(engine.scheduler().routine_count(), 0u);
}

// Destroying an object ends, at once, the routines of every component in its subtree, and
// only those: a routine of an object outside it keeps running.
TEST_F(TimersTest, DestroyEndsTheSubtreesRoutinesAndNoOthers) {
    int child_cleanups = 0, other_cleanups = 0;
    Timed& child = GameObject::create("child", &timed.game_object()).add_component<Timed>();
    Timed& other = GameObject::create("other").add_component<Timed>();
    child.start_routine(child.guarded(&child_cleanups));
    other.start_routine(other.guarded(&other_cleanups));
    timed.start_routine(timed.loadGamePlay());
    engine.destroy(timed.game_object());
    EXPECT_EQ(child_cleanups, 1);
    EXPECT_EQ(other_cleanups, 0);
    frames(120);
    EXPECT_EQ(engine.scheduler().routine_count(), 1u);
    EXPECT_EQ(other.events, (Journal{"begin"}));
    frames(600);  // past its ten seconds
    EXPECT_EQ(other.events, (Journal{"begin", "never"}));
    EXPECT_EQ(other_cleanups, 1);
}

// A routine that stops itself by deactivating its own object mid-step.
class SelfStopper : public platform::Component {
  public:
    int cleanups = 0, after = 0;
    Routine run() {
        auto guard = platform::on_exit([this] { ++cleanups; });
        co_await platform::next_frame();
        game_object().set_active(false);
        ++after;  // the current step still finishes
        co_await platform::next_frame();
        ++after;
    }
};

TEST_F(EngineTest, RoutineThatDeactivatesItsOwnObject) {
    auto& s = GameObject::create("s").add_component<SelfStopper>();
    s.start_routine(s.run());
    frames(3);
    EXPECT_EQ(s.after, 1);
    EXPECT_EQ(s.cleanups, 1);
    EXPECT_EQ(engine.scheduler().routine_count(), 0u);
}

TEST_F(EngineTest, CallByNameReachesBoundMethods) {
    auto& p = GameObject::create("p").add_component<Probe>("p");
    frames(1);
    take_journal();
    EXPECT_TRUE(p.call("Ping"));
    EXPECT_TRUE(p.call("Echo", "hi"));
    EXPECT_TRUE(p.call("Count"));  // a routine, started by name
    EXPECT_FALSE(p.call("Nope"));
    frames(1);
    EXPECT_EQ(take_journal(),
              (Journal{"p Ping", "p Echo hi", "p Count 1", "p update", "p Count 2"}));
}

TEST(CallsByNameDeathTest, UnknownNameIsCaughtWhenScheduled) {
    EXPECT_DEATH(
        {
            platform::Engine e;
            auto& p = GameObject::create("p").add_component<Probe>("p");
            p.invoke("NoSuchMethod", 1.0f);
        },
        "no method bound");
}

// --- Inside one frame's pass ------------------------------------------------------------

namespace {

// Calls that act on each other's pending calls while the pass runs.
class Pass : public platform::BoundComponent<Pass> {
  public:
    Journal events;
    static void bind(platform::BindTable& t) {
        t.bind("A", &Pass::A);
        t.bind("B", &Pass::B);
        t.bind("C", &Pass::C);
        t.bind("CancelB", &Pass::CancelB);
        t.bind("Again", &Pass::Again);
        t.bind("Loop", &Pass::Loop);
        t.bind("Other", &Pass::Other);
    }
    void A() { events.push_back("A"); }
    void B() { events.push_back("B"); }
    void C() { events.push_back("C"); }
    void CancelB() {
        events.push_back("CancelB");
        cancel_invoke("B");
    }
    void Again() {
        events.push_back("Again");
        invoke("A", 0.0f);
    }
    Routine Loop() {
        for (;;) {
            events.push_back("Loop");
            co_await platform::next_frame();
        }
    }
    Routine Other() {
        for (;;) {
            events.push_back("Other");
            co_await platform::next_frame();
        }
    }
};

class PassTest : public EngineTest {
  protected:
    Pass& pass = GameObject::create("pass").add_component<Pass>();
    // One frame long enough for every call below to be due in it.
    void long_frame() { engine.step(0.1f); }
};

}  // namespace

TEST_F(PassTest, ACallCancelledEarlierInTheSameFrameDoesNotFire) {
    // Scheduled first but due later: the cancel, due earlier, runs first in the pass.
    pass.invoke("B", 0.03f);
    pass.invoke_repeating("B", 0.04f, 0.5f);
    pass.invoke("CancelB", 0.01f);
    pass.invoke("A", 0.05f);
    long_frame();
    EXPECT_EQ(pass.events, (Journal{"CancelB", "A"}));
    frames(120);
    EXPECT_EQ(pass.events, (Journal{"CancelB", "A"}));
    EXPECT_EQ(engine.scheduler().call_count(), 0u);
}

TEST_F(PassTest, CallsDueInOneFrameFireInDueOrderThenInTheOrderAsked) {
    pass.invoke("C", 0.03f);
    pass.invoke("A", 0.02f);
    pass.invoke("B", 0.01f);
    pass.invoke("C", 0.01f);  // the same due time as B, asked for after it
    long_frame();
    EXPECT_EQ(pass.events, (Journal{"B", "C", "A", "C"}));
}

TEST_F(PassTest, ARepeatingCallFiresAtMostOncePerFrame) {
    pass.invoke_repeating("A", 0.0f, 0.001f);  // a hundred times due in each long frame
    for (int i = 1; i <= 10; ++i) {
        long_frame();
        EXPECT_EQ(pass.events.size(), size_t(i));
    }
    // A call asked for during the pass waits for a later frame, even with no delay.
    pass.cancel_invoke();
    pass.events.clear();
    pass.invoke("Again", 0.0f);
    long_frame();
    EXPECT_EQ(pass.events, (Journal{"Again"}));
    long_frame();
    EXPECT_EQ(pass.events, (Journal{"Again", "A"}));
}

TEST_F(PassTest, StoppingARoutineByNameLeavesTheOthersRunning) {
    pass.start_routine("Loop");
    pass.start_routine("Other");
    int cleanups = 0;
    auto unnamed = [&]() -> Routine {
        auto guard = platform::on_exit([&] { ++cleanups; });
        for (;;)
            co_await platform::next_frame();
    };
    pass.start_routine(unnamed());
    frames(2);
    EXPECT_EQ(engine.scheduler().routine_count(), 3u);
    pass.events.clear();
    pass.stop_routine("Loop");
    frames(3);
    EXPECT_EQ(pass.events, (Journal{"Other", "Other", "Other"}));
    EXPECT_EQ(engine.scheduler().routine_count(), 2u);
    EXPECT_EQ(cleanups, 0);
    pass.stop_all_routines();
    EXPECT_EQ(cleanups, 1);
    EXPECT_EQ(engine.scheduler().routine_count(), 0u);
}

// Routines waiting in seconds each resume in the first frame their wait is over, whatever
// the others wait for, and those due in the same frame resume in the order they started,
// between the routines waiting for frames.
TEST_F(PassTest, RoutinesWaitingInSecondsResumeWhenDueInStartOrder) {
    Journal log;
    int step = 0;
    auto every = [&](std::string name, float seconds) -> Routine {
        for (;;) {
            co_await platform::wait_seconds(seconds);
            log.push_back(std::to_string(step) + " " + name);
        }
    };
    auto each_frame = [&]() -> Routine {
        for (;;) {
            co_await platform::next_frame();
            if (step == 6) log.push_back("6 frame");
        }
    };
    pass.start_routine(every("slow", 0.25f));
    pass.start_routine(each_frame());
    pass.start_routine(every("mid", 0.15f));
    for (step = 1; step <= 6; ++step)
        long_frame();  // 0.1 s each
    // mid is due at 0.15, 0.35, 0.55; slow at 0.25, 0.55.
    EXPECT_EQ(log, (Journal{"2 mid", "3 slow", "4 mid", "6 slow", "6 frame", "6 mid"}));
}

// --- Routines that change each other while the pass runs -------------------------------

namespace {

// A component that owns routines the tests write, and runs a test's step in its update.
class Owner : public platform::Component {
  public:
    std::function<void()> on_update;
    void update() override {
        if (on_update) on_update();
    }
};

enum class WaitKind { NextFrame, Seconds, Condition };
const char* name_of(WaitKind k) {
    return k == WaitKind::NextFrame ? "next frame" : k == WaitKind::Seconds ? "seconds" : "until";
}

}  // namespace

class RoutinePassTest : public EngineTest {
  protected:
    Owner& make(const std::string& name) { return GameObject::create(name).add_component<Owner>(); }
    size_t count(const std::string& what) const {
        return static_cast<size_t>(std::count(journal.begin(), journal.end(), what));
    }
    // Destroys what is left of the objects (some a case has destroyed itself).
    void clear(std::initializer_list<platform::Ref<GameObject>> objects) {
        for (const auto& o : objects)
            if (o) engine.destroy(*o);
        frames(1);
        journal.clear();
    }
    Journal journal;
};

// A routine ended by another one in the same pass is never resumed again, whichever way it
// ends, whatever it waits for and whether it already ran in this pass; its scope guard runs
// at once, and the routines after it in the pass still run, once each.
TEST_F(RoutinePassTest, ARoutineEndedByAnotherDuringThePassIsNotResumed) {
    struct Ending {
        const char* how;
        std::function<void(platform::Engine&, Owner&)> end;
    };
    const std::vector<Ending> endings = {
        {"stop", [](platform::Engine&, Owner& o) { o.stop_all_routines(); }},
        {"disable", [](platform::Engine&, Owner& o) { o.set_enabled(false); }},
        {"deactivate", [](platform::Engine&, Owner& o) { o.game_object().set_active(false); }},
        {"destroy object", [](platform::Engine& e, Owner& o) { e.destroy(o.game_object()); }},
        {"destroy component", [](platform::Engine& e, Owner& o) { e.destroy(o); }},
    };
    for (const Ending& ending : endings)
        for (WaitKind kind : {WaitKind::NextFrame, WaitKind::Seconds, WaitKind::Condition})
            for (bool victim_first : {false, true}) {
                SCOPED_TRACE(std::string(ending.how) + ", " + name_of(kind) +
                             (victim_first ? ", victim first" : ", killer first"));
                Owner& killer = make("killer");
                Owner& victim = make("victim");
                Owner& bystander = make("bystander");
                platform::Ref<GameObject> objects[] = {killer.game_object(), victim.game_object(),
                                                       bystander.game_object()};
                int cleanups = 0;
                // Its first wait is due in the first pass, like the killer's.
                auto victim_body = [&]() -> Routine {
                    auto guard = platform::on_exit([&] { ++cleanups; });
                    if (kind == WaitKind::NextFrame)
                        co_await platform::next_frame();
                    else if (kind == WaitKind::Seconds)
                        co_await platform::wait_seconds(0.0f);
                    else
                        co_await platform::wait_until([] { return true; });
                    for (;;) {
                        journal.push_back("victim");
                        co_await platform::next_frame();
                    }
                };
                auto killer_body = [&]() -> Routine {
                    co_await platform::next_frame();
                    journal.push_back("kill");
                    ending.end(engine, victim);
                    EXPECT_EQ(cleanups, 1);
                    for (;;)
                        co_await platform::next_frame();
                };
                auto bystander_body = [&]() -> Routine {
                    for (;;) {
                        co_await platform::next_frame();
                        journal.push_back("bystander");
                    }
                };
                if (victim_first) victim.start_routine(victim_body());
                killer.start_routine(killer_body());
                if (!victim_first) victim.start_routine(victim_body());
                bystander.start_routine(bystander_body());
                frames(1);
                EXPECT_EQ(journal, victim_first ? (Journal{"victim", "kill", "bystander"})
                                                : (Journal{"kill", "bystander"}));
                EXPECT_EQ(engine.scheduler().routine_count(), 2u);
                frames(3);
                EXPECT_EQ(count("victim"), victim_first ? 1u : 0u);
                EXPECT_EQ(count("bystander"), 4u);
                EXPECT_EQ(cleanups, 1);
                clear({objects[0], objects[1], objects[2]});
                EXPECT_EQ(engine.scheduler().routine_count(), 0u);
            }
}

// A routine that goes from frame waits to a wait in seconds, to a condition and back keeps
// its place in start order between routines that wait for frames throughout, in every frame
// it resumes in.
TEST_F(RoutinePassTest, ARoutineSwitchingWaitsKeepsItsPlaceInStartOrder) {
    Owner& o = make("o");
    int frame = 0;
    std::vector<std::pair<int, std::string>> seen;
    auto note = [&](std::string what) { seen.push_back({frame, std::move(what)}); };
    auto each_frame = [&](std::string name) -> Routine {
        for (;;) {
            co_await platform::next_frame();
            note(name);
        }
    };
    auto switching = [&]() -> Routine {
        for (;;) {
            co_await platform::next_frame();
            note("frame");
            co_await platform::wait_seconds(0.05f);  // three frames
            note("seconds");
            co_await platform::next_frame();
            note("frame");
            co_await platform::wait_until([&] { return frame % 4 == 0; });
            note("until");
        }
    };
    o.start_routine(each_frame("first"));
    o.start_routine(switching());
    o.start_routine(each_frame("last"));
    for (frame = 1; frame <= 40; ++frame)
        frames(1);
    // Every frame: first, then the switching routine if it resumed, then last.
    Journal steps;
    for (int f = 1; f <= 40; ++f) {
        Journal in_frame;
        for (const auto& [at, what] : seen)
            if (at == f) in_frame.push_back(what);
        SCOPED_TRACE("frame " + std::to_string(f));
        ASSERT_GE(in_frame.size(), 2u);
        EXPECT_EQ(in_frame.front(), "first");
        EXPECT_EQ(in_frame.back(), "last");
        ASSERT_LE(in_frame.size(), 3u);
        if (in_frame.size() == 3) steps.push_back(in_frame[1]);
    }
    // It went round its waits several times, each in the order written.
    ASSERT_GE(steps.size(), 12u);
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], (Journal{"frame", "seconds", "frame", "until"}[i % 4]));
}

// A routine started in a frame runs to its first wait at once and is resumed from a later
// frame on, after every routine started before it: started by a frame update, including
// one whose wait in seconds is over in that very frame (it resumes in that frame) and one
// whose condition holds at once (first checked in the next frame), and started by a routine
// in the pass.
TEST_F(RoutinePassTest, RoutinesStartedDuringAFrameResumeLaterInStartOrder) {
    Owner& o = make("o");
    auto each_frame = [&](std::string name) -> Routine {
        journal.push_back(name + " begins");
        for (;;) {
            co_await platform::next_frame();
            journal.push_back(name);
        }
    };
    auto zero_wait = [&](std::string name) -> Routine {
        journal.push_back(name + " begins");
        co_await platform::wait_seconds(0.0f);
        for (;;) {
            journal.push_back(name);
            co_await platform::next_frame();
        }
    };
    auto condition = [&](std::string name) -> Routine {
        journal.push_back(name + " begins");
        co_await platform::wait_until([] { return true; });
        for (;;) {
            journal.push_back(name);
            co_await platform::next_frame();
        }
    };
    auto starter = [&]() -> Routine {
        co_await platform::next_frame();
        journal.push_back("starter");
        o.start_routine(each_frame("inner"));
        journal.push_back("starter goes on");
        for (;;) {
            co_await platform::next_frame();
            journal.push_back("starter");
        }
    };
    o.start_routine(each_frame("old"));
    frames(1);
    journal.clear();
    bool started = false;
    o.on_update = [&] {
        if (std::exchange(started, true)) return;
        o.start_routine(each_frame("updated"));
        o.start_routine(zero_wait("zero"));
        o.start_routine(condition("until"));
        o.start_routine(starter());
    };
    frames(1);
    EXPECT_EQ(journal, (Journal{"updated begins", "zero begins", "until begins", "old", "zero"}));
    journal.clear();
    frames(1);
    EXPECT_EQ(journal, (Journal{"old", "updated", "zero", "until", "starter", "inner begins",
                                "starter goes on"}));
    journal.clear();
    frames(1);
    EXPECT_EQ(journal, (Journal{"old", "updated", "zero", "until", "starter", "inner"}));
}

// A routine started by another before that one's first wait is listed first, as its first
// run returns first; both still resume in start order, and a wait in seconds due in the same
// pass keeps its place after them.
TEST_F(RoutinePassTest, ARoutineStartedBeforeItsStartersFirstWaitResumesAfterIt) {
    Owner& o = make("o");
    auto each_frame = [&](std::string name) -> Routine {
        for (;;) {
            co_await platform::next_frame();
            journal.push_back(name);
        }
    };
    auto outer = [&]() -> Routine {
        o.start_routine(each_frame("inner"));
        for (;;) {
            co_await platform::next_frame();
            journal.push_back("outer");
        }
    };
    auto timed = [&]() -> Routine {
        for (;;) {
            co_await platform::wait_seconds(0.001f);
            journal.push_back("timed");
        }
    };
    o.start_routine(outer());
    o.start_routine(timed());
    frames(2);
    journal.clear();
    frames(2);
    EXPECT_EQ(journal, (Journal{"outer", "inner", "timed", "outer", "inner", "timed"}));
}

// A condition may end its own routine (here by deactivating the routine's object): the
// routine is not resumed, whatever the condition then returns, and its guard runs once.
TEST_F(RoutinePassTest, AConditionThatEndsItsOwnRoutine) {
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "condition true" : "condition false");
        Owner& o = make("o");
        Owner& other = make("other");
        platform::Ref<GameObject> objects[] = {o.game_object(), other.game_object()};
        int cleanups = 0;
        auto body = [&]() -> Routine {
            auto guard = platform::on_exit([&] { ++cleanups; });
            co_await platform::wait_until([&] {
                o.game_object().set_active(false);
                journal.push_back("checked");
                return answer;
            });
            journal.push_back("resumed");
        };
        auto after = [&]() -> Routine {
            for (;;) {
                co_await platform::next_frame();
                journal.push_back("after");
            }
        };
        o.start_routine(body());
        other.start_routine(after());
        frames(3);
        EXPECT_EQ(journal, (Journal{"checked", "after", "after", "after"}));
        EXPECT_EQ(cleanups, 1);
        EXPECT_EQ(engine.scheduler().routine_count(), 1u);
        clear({objects[0], objects[1]});
    }
}

// A routine whose start of another routine ends it (the new one disables the first one's
// component in its first run) finishes the step it is in, and then ends; the new one runs
// on. Started outside a pass and inside one.
TEST_F(RoutinePassTest, ARoutineEndedByTheRoutineItStarts) {
    for (bool in_pass : {false, true}) {
        SCOPED_TRACE(in_pass ? "in the pass" : "outside the pass");
        Owner& outer = make("outer");
        Owner& inner = make("inner");
        platform::Ref<GameObject> objects[] = {outer.game_object(), inner.game_object()};
        int cleanups = 0;
        auto inner_body = [&]() -> Routine {
            journal.push_back("inner");
            outer.set_enabled(false);
            EXPECT_EQ(cleanups, 0);  // the outer routine is still running
            for (;;) {
                co_await platform::next_frame();
                journal.push_back("inner again");
            }
        };
        auto outer_body = [&]() -> Routine {
            auto guard = platform::on_exit([&] { ++cleanups; });
            if (in_pass) co_await platform::next_frame();
            journal.push_back("outer");
            inner.start_routine(inner_body());
            journal.push_back("outer goes on");
            co_await platform::next_frame();
            journal.push_back("outer never");
        };
        outer.start_routine(outer_body());
        frames(3);
        // Started in the first frame's pass, the inner routine misses that frame.
        Journal expected = {"outer", "inner", "outer goes on"};
        expected.insert(expected.end(), in_pass ? 2 : 3, "inner again");
        EXPECT_EQ(journal, expected);
        EXPECT_EQ(cleanups, 1);
        EXPECT_EQ(engine.scheduler().routine_count(), 1u);
        clear({objects[0], objects[1]});
    }
}

// Most routines waiting in seconds stopped, some before their time and some in the frame
// they are due: the others still resume at their times, in start order among equal times.
TEST_F(RoutinePassTest, StoppedWaitsInSecondsLeaveTheOthersOnTime) {
    std::vector<Owner*> owners;
    std::vector<std::pair<int64_t, int>> resumed;
    auto body = [&](int i, float seconds) -> Routine {
        co_await platform::wait_seconds(seconds);
        resumed.push_back({engine.clock().frame_count(), i});
    };
    for (int i = 0; i < 100; ++i) {
        owners.push_back(&make("o"));
        owners.back()->start_routine(body(i, 0.1f * static_cast<float>(i % 10 + 1)));
    }
    // Stopped now: all but the multiples of five.
    for (int i = 0; i < 100; ++i)
        if (i % 5 != 0) owners[i]->set_enabled(false);
    EXPECT_EQ(engine.scheduler().routine_count(), 20u);
    // Stopped in the frame they are due, by a frame update (before the pass): 5, 15, ...
    owners[0]->on_update = [&] {
        if (engine.clock().time() >= 0.6 - 1e-6)
            for (int i = 5; i < 100; i += 10)
                owners[i]->set_enabled(false);
    };
    frames(120);
    // 0, 10, ..., 90 wait 0.1 s (6 frames); 5, 15, ... would have waited 0.6 s (36 frames).
    std::vector<std::pair<int64_t, int>> expected;
    for (int i = 0; i < 100; i += 10)
        expected.push_back({6, i});
    EXPECT_EQ(resumed, expected);
    EXPECT_EQ(engine.scheduler().routine_count(), 0u);
}
