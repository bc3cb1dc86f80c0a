/*
 * Checks the custom jump add-on from key press to landing: its place in the jump key's list, its
 * phases, its height, the optional landing ray and the return of fall detection. The fixture
 * builds a character with a key-driven scheme, a camera and two small animation layers, then feeds
 * it key states. The add-on switches fall detection off for the jump and must give it back, so
 * tests follow that flag as well as the phase. Start has to run before anything else in a test,
 * because it creates the character and sets the pointers the other helpers use.
 */
#include "character/animation_helper.h"
#include "character/custom_jump_animations.h"
#include "character/input_scheme_touch.h"
#include "character_fixture.h"
#include "engine/input/input_state.h"
#include "motion/animator/blend_space_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Vantrel::Testing
{
namespace
{
using Phase = CustomJumpAnimations::JumpPhase;

// Builds a blend space layer with one generated clip per length, named by index: "Jump" with two
// lengths gives Jump0 and Jump1, each at the position that belongs to its index. VerifyData comes
// last because the clips, positions and animation names must all be in place for it.
std::shared_ptr<TRQAnimationEventLayer> Layer(const std::string& a_name, const std::vector<float>& a_lengths,
                                              std::vector<std::string> a_animations)
{
    auto layer = Engine::Asset::Create<TRQAnimationEventLayer>(a_name);
    layer->m_blendSpaceName = a_name;
    for (std::size_t i = 0; i < a_lengths.size(); ++i)
    {
        layer->m_clips.push_back(KivEditor::Testing::File(
            KivEditor::Testing::LineClip(a_name + std::to_string(i), a_lengths[i], 0.0f, true)));
        layer->m_positions.push_back(TRQAnimationEventLayer::GetPositionByIndex(static_cast<int>(i)));
    }
    layer->animEventInfos = std::move(a_animations);
    layer->VerifyData();
    return layer;
}

// The player's scheme on the keys, and the add-on's take-off, mid-air and landing animations.
struct CustomJump : CharacterFixture
{
    Engine::InputState Input;
    Rig TheRig;
    CustomJumpAnimations* Jump = nullptr;

    CustomJump()
    {
        // Starts a new input frame in the runtime's input phase, so key changes made between
        // frames are seen by the frame that follows.
        TheRuntime.AddHook(Engine::FramePhase::Input, [this] { Input.BeginFrame(); });
    }

    // May be called again after the previous character is destroyed; TheRig and Jump then point to
    // the new one. The setup callback runs before the first frame, so the add-on begins with the
    // changed settings.
    void Start(const std::function<void(CustomJumpAnimations&)>& a_setup = {})
    {
        TheRig = AddCharacter(Vec3{0.0f},
                              [&](Rig& r)
                              {
                                  auto& layers = r.Model->AddComponent<Kiv::KivBlendSpaceLayers>();
                                  layers.m_blendSpaces = {Layer("Jump", {0.3f, 1.0f}, {"jump", "midair"}),
                                                          Layer("Landing", {0.4f}, {"landing-soft"})};
                                  r.Character->inputScheme = Engine::Asset::Create<VZInputScheme_InputManager>("Keys");
                                  // A key-driven scheme reads its keys against a camera.
                                  r.Generator->m_camTransform = &TheWorld.CreateObject("Camera");
                                  Jump = &r.Root->AddComponent<CustomJumpAnimations>();
                                  if (a_setup)
                                      a_setup(*Jump);
                              });
        // Lets the components start and the character settle on the ground before a test presses a
        // key.
        TheRuntime.RunFrames(3);
    }
    // Null when the character's scheme isn't input driven, so callers check it first.
    VZInputSchemeInputDriven* Scheme() const
    {
        return dynamic_cast<VZInputSchemeInputDriven*>(TheRig.Character->inputScheme.get());
    }
    // Takes two frames, one with the key down and one with it up, so the press is a short tap.
    // Frame counts in the tests come on top of these.
    void PressJump()
    {
        Input.SetKey(Engine::KeyCode::Space, true);
        TheRuntime.RunFrame();
        Input.SetKey(Engine::KeyCode::Space, false);
        TheRuntime.RunFrame();
    }
    // Returns the highest point reached over the given frames, the starting height included, as a
    // world height rather than a rise.
    float Flight(int a_frames)
    {
        float top = TheRig.Position().y;
        for (int frame = 0; frame < a_frames; ++frame)
        {
            TheRuntime.RunFrame();
            top = std::max(top, TheRig.Position().y);
        }
        return top;
    }
};

TEST_F(CustomJump, TheJumpKeyTriesTheCustomJumpFirst)
{
    Start();
    // Stops the test here if the scheme or its processor is null, as both are dereferenced below.
    ASSERT_TRUE(Scheme() && Scheme()->keyProcessorJumpParkour);
    const auto& triggers = Scheme()->keyProcessorJumpParkour->Triggers();
    ASSERT_GE(triggers.size(), 2u);
    // Press entries are tried from the front, so the custom jump must lead to take the key before
    // the scheme's own entries. The count further down makes sure it was inserted just once.
    EXPECT_EQ(triggers.front().actionName, "CUSTOMJUMP");
    EXPECT_EQ(triggers.front().trigger, TriggeringCondition::InputTriggered);
    EXPECT_EQ(std::count_if(triggers.begin(), triggers.end(),
                            [](const ContextualActionTrigger& t) { return t.actionName == "CUSTOMJUMP"; }),
              1);
}

// With the default settings (no landing ray, nothing from the movement helper) the jump still
// comes down, lands and gives fall detection back.
TEST_F(CustomJump, APressJumpsOnTheLayersAndLandsOnTheGround)
{
    Start();
    PressJump();
    EXPECT_EQ(Jump->jumpPhase, Phase::Launch);
    EXPECT_FALSE(TheRig.Movement().doFallDetection);
    EXPECT_EQ(TheRig.Character->currentState, VZCharacter::CharacterState::Locomotion); // no scheme jump
    // Half a second, longer than the 0.3 s launch clip.
    TheRuntime.RunFrames(30);
    EXPECT_EQ(Jump->jumpPhase, Phase::Midair);
    PressJump(); // in the air: nothing
    EXPECT_EQ(Jump->jumpPhase, Phase::Midair);
    TheRuntime.RunFrames(60);
    EXPECT_EQ(Jump->jumpPhase, Phase::None);
    // Waits out the 0.4 s landing clip before fall detection is checked, since the phase is
    // already None at touchdown.
    TheRuntime.RunFrames(40);
    EXPECT_TRUE(TheRig.Movement().doFallDetection);
    EXPECT_TRUE(TheRig.Wrapper->IsGrounded());
}

TEST_F(CustomJump, TheHeightIsItsOwnOrTheBigJumps)
{
    // A setting of -1 means no height of its own and gives the big jump's 2.0; 3.0 is used as it
    // stands.
    const std::pair<float, float> rows[] = {{-1.0f, 2.0f}, {3.0f, 3.0f}};
    for (const auto& [setting, height] : rows)
    {
        SCOPED_TRACE(setting);
        Start([&](CustomJumpAnimations& j) { j.customJumpHeight = setting; });
        // Measured after settling, so the result is the rise above where the feet really stand.
        const float ground = TheRig.Position().y;
        PressJump();
        EXPECT_NEAR(Flight(120) - ground, height, 0.15f);
        TheWorld.Destroy(*TheRig.Root);
        TheRuntime.RunFrame();
    }
}

TEST_F(CustomJump, ALandingWithoutACustomJumpGivesFallDetectionBack)
{
    Start();
    // Switched off by hand with no custom jump under way, so the landing event alone must turn it
    // back on.
    TheRig.Movement().doFallDetection = false;
    TheRig.Movement().onLand.Raise(0);
    EXPECT_TRUE(TheRig.Movement().doFallDetection);
}

// A landing ray lands the jump on the way down, before the feet touch, and only in mid-air.
TEST_F(CustomJump, ALandingRayLandsBeforeTheGround)
{
    Start(
        [](CustomJumpAnimations& j)
        {
            j.customJumpHeight = 3.0f;
            j.landingHeight = 0.5f;
        });
    PressJump();
    // Negative means not landed yet. If the jump never lands within 150 frames it stays -1 and the
    // first check below fails.
    float heightAtLanding = -1.0f;
    for (int frame = 0; frame < 150 && heightAtLanding < 0.0f; ++frame)
    {
        TheRuntime.RunFrame();
        if (Jump->jumpPhase == Phase::None)
            heightAtLanding = TheRig.Position().y;
    }
    // Above 0.05 the feet haven't touched the ground, and below 0.5 the ground has come within the
    // ray's length.
    EXPECT_GT(heightAtLanding, 0.05f);
    EXPECT_LT(heightAtLanding, 0.5f);
}
} // namespace
} // namespace Vantrel::Testing
