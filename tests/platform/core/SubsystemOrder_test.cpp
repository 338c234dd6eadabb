/*
 * Checks that the runtime calls its subsystems' per-frame hooks by slot, not by the order they
 * were added, and that an add made while a frame runs is refused. The probe subsystems append
 * their name and hook to one shared list, gHooks, which each test clears before it runs frames so
 * that the list holds only its own calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Subsystem.h"

namespace {

std::vector<std::string> gHooks;

template <tv::SubsystemSlot Slot>
struct Probe : tv::Subsystem {
    static constexpr tv::SubsystemSlot kSlot = Slot;
    explicit Probe(std::string n) : name(std::move(n)) {}
    std::string name;
    void poll(tv::Input&) override { gHooks.push_back(name + ".poll"); }
    void preRender(float) override { gHooks.push_back(name + ".preRender"); }
};
using AudioProbe = Probe<tv::SubsystemSlot::Audio>;
using PhysicsProbe = Probe<tv::SubsystemSlot::Physics>;
using UiProbe = Probe<tv::SubsystemSlot::Ui>;

TEST(SubsystemOrder, HooksRunInSlotOrderWhateverTheAddOrder) {
    tv::Runtime rt;
    gHooks.clear();
    rt.add(std::make_unique<AudioProbe>("audio"));
    rt.add(std::make_unique<UiProbe>("ui"));
    rt.add(std::make_unique<PhysicsProbe>("physics"));
    rt.frame(0.001f);
    // All the polls come before the first preRender, so the runtime makes one pass over the
    // subsystems per hook. Within a pass the order is Physics, Ui, Audio, although audio was added
    // first.
    EXPECT_EQ(gHooks, (std::vector<std::string>{"physics.poll", "ui.poll", "audio.poll", "physics.preRender",
                                                "ui.preRender", "audio.preRender"}));
}

TEST(SubsystemOrder, AnAddDuringAFrameIsRefusedWithOneError) {
    tv::Log::setEcho(false);
    tv::Log::clear();
    tv::Runtime rt;
    struct AddsMidFrame : tv::Component {
        bool tried = false;
        UiProbe* added = nullptr;
        void update() override {
            // Three frames run below. Without this guard the add would be tried in each of them,
            // and the count of exactly one logged error would not hold.
            if (tried) return;
            tried = true;
            added = runtime().add(std::make_unique<UiProbe>("late"));
        }
    };
    auto& c = rt.scene().createObject("A").addComponent<AddsMidFrame>();
    gHooks.clear();
    rt.runFrames(3, 0.001f);
    ASSERT_TRUE(c.tried);
    EXPECT_EQ(c.added, nullptr);
    EXPECT_EQ(rt.get<UiProbe>(), nullptr);
    EXPECT_TRUE(gHooks.empty()) << "a refused subsystem never runs";
    EXPECT_EQ(tv::Log::count("added during a frame; refused"), 1u);
    // Between frames the same add is accepted.
    EXPECT_NE(rt.add(std::make_unique<UiProbe>("ui")), nullptr);
    EXPECT_NE(rt.get<UiProbe>(), nullptr);
}

}  // namespace
