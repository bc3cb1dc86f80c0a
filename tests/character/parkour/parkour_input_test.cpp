// The jump key with the parkour ability: the action goes first on its list, a press in front of an
// obstacle is a move and anywhere else a jump.

#include "character/input_scheme_input_driven.h"
#include "character/input_scheme_touch.h"
#include "character/parkour/ability_parkour.h"
#include "tests/character/input_stage.h"

#include <gtest/gtest.h>

namespace Vantrel::Testing
{
namespace
{
using Engine::KeyCode;

// Drives the ability through key presses instead of direct calls. Start must come first in each
// test, since it creates the character and sets Parkour.
struct ParkourInput : InputStage
{
    std::shared_ptr<VZInputScheme_InputManager> Touch = Engine::Asset::Create<VZInputScheme_InputManager>("Touch");
    VZAbilityParkour* Parkour = nullptr;

    // The ability gets its input type and settings before the frames that start it. One vault with
    // a 1 m depth limit is enough to tell a move from a jump, and jumps are watched only once the
    // character has settled.
    void Start(VZAbilityParkour::InputType a_input = VZAbilityParkour::InputType::InjectIntoJumpKey)
    {
        Runner(Touch);
        Parkour = &Wrapper->GetObject().AddComponent<VZAbilityParkour>();
        Parkour->inputType = a_input;
        Parkour->config = Engine::Asset::Create<VZParkourSettings>("Parkour");
        ParkourCapability vault;
        vault.eventType = VZAnimationEventType::parkour_vaultlow;
        vault.standingEvent = Engine::Asset::Create<VZKivEventDef>("VaultLow");
        vault.standingEvent->maxPlatformDepth = 1.0f;
        Parkour->config->capabilities = {vault};
        RunSeconds(0.2f);
        WatchJumps();
    }
    // Reads the key's processor in the scheme now in use, not the authored asset, so it shows what
    // a press will really try, in order. It needs an input-driven scheme to be active.
    std::vector<std::string> JumpList() const
    {
        std::vector<std::string> names;
        auto* scheme = dynamic_cast<VZInputSchemeInputDriven*>(Character->inputScheme.get());
        for (const ContextualActionTrigger& trigger : scheme->keyProcessorJumpParkour->Triggers())
            names.push_back(trigger.actionName);
        return names;
    }
    // Holds the key for a single frame, then runs half a second so that whatever it triggered can
    // show.
    void Tap(KeyCode a_key)
    {
        Input.SetKey(a_key, true);
        TheRuntime.RunFrame();
        Input.SetKey(a_key, false);
        RunSeconds(0.5f);
    }
};

TEST_F(ParkourInput, TheActionGoesFirstOnTheJumpKeyOnce)
{
    // A copy taken before Start, so the size to compare with is the authored one.
    const std::vector<ContextualActionTrigger> authored = Touch->jumpParkourTriggers;
    Start();
    ASSERT_FALSE(JumpList().empty());
    EXPECT_EQ(JumpList().front(), "Parkour");
    EXPECT_EQ(JumpList().size(), authored.size() + 1);

    // A scheme switched in at run time gets it too, unless it already starts with it.
    auto other = Engine::Asset::Create<VZInputScheme_InputManager>("Other");
    other->jumpParkourTriggers = {};
    // The list is empty, so the injected action ends up alone on it.
    Character->SetInputScheme(other, &Camera, true);
    EXPECT_EQ(JumpList(), std::vector<std::string>{"Parkour"});
    auto third = Engine::Asset::Create<VZInputScheme_InputManager>("Third");
    // The name differs from the injected one only in case and must still count as present, or the
    // length would grow by one.
    third->jumpParkourTriggers.insert(third->jumpParkourTriggers.begin(),
                                      ContextualActionTrigger("PARKOUR", TriggeringCondition::InputTriggered, -1.0f));
    const std::size_t length = third->jumpParkourTriggers.size();
    Character->SetInputScheme(third, &Camera, true);
    EXPECT_EQ(JumpList().size(), length);
}

TEST_F(ParkourInput, AManualAbilityLeavesTheJumpKeyAlone)
{
    Start(VZAbilityParkour::InputType::Manual);
    EXPECT_NE(JumpList().front(), "Parkour");
    // The action is still registered on the character, so it can be fired by name without the key.
    EXPECT_NE(Character->GetContextualAction("Parkour", false), nullptr);
}

TEST_F(ParkourInput, AJumpPressJumpsOnlyWhereThereIsNoObstacle)
{
    Start();
    Tap(KeyCode::Space);
    EXPECT_EQ(TakeJumps(), std::vector<std::string>{"jump"});

    // Spans z 1.5 to 2.1 and is 0.8 m high; its depth of 0.6 is within the vault's 1 m.
    Box("Box", {0.0f, 0.4f, 1.8f}, {2.0f, 0.8f, 0.6f});
    TheRuntime.RunFrame();
    int started = 0;
    Parkour->onStart.Add([&] { ++started; });
    Tap(KeyCode::Space);
    EXPECT_EQ(started, 1);
    // The move uses up the press, so the jump further down the list is not reached.
    EXPECT_TRUE(TakeJumps().empty());
}
} // namespace
} // namespace Vantrel::Testing
