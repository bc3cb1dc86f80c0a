/*
 * Runs StressTestSpawner on a stage with a real animator manager, with plain widgets standing in
 * for its screen. The constructor wires the slider, fields and labels to the spawner and runs one
 * frame; the tests then change widget values or the spawner's own fields, spawn, and read back the
 * actor list, the manager's count and the label texts. Writing to a widget is not enough by itself
 * in these tests: the matching setter is called afterwards to carry the value over.
 */
#include "examples/stress_test_spawner.h"

#include "engine/core/clock.h"
#include "engine/scene/transform.h"
#include "tests/motion/animator/animator_fixture.h"

#include <string>

namespace
{
using Engine::Vec3;

struct Spawner : Kiv::Testing::AnimatorStage
{
    StressTestSpawner* TheSpawner = nullptr;
    Engine::Slider* Interval = nullptr;
    Engine::InputField* Columns = nullptr;
    Engine::InputField* Rows = nullptr;
    Engine::Text* Now = nullptr;
    Engine::Text* Average = nullptr;
    Engine::Text* IntervalLabel = nullptr;

    Spawner()
    {
        Engine::Object& screen = TheWorld.CreateObject("Screen");
        // T appears only in the return type, so it cannot be deduced and each call has to name it
        // through operator().
        const auto widget = [&]<class T>(const char* a_name) -> T*
        { return &TheWorld.CreateObject(a_name, &screen.GetTransform()).AddComponent<T>(); };
        Interval = widget.operator()<Engine::Slider>("Interval");
        Columns = widget.operator()<Engine::InputField>("Columns");
        Rows = widget.operator()<Engine::InputField>("Rows");
        Now = widget.operator()<Engine::Text>("FPS");
        Average = widget.operator()<Engine::Text>("Average");
        IntervalLabel = widget.operator()<Engine::Text>("Interval value");
        Interval->SetValue(0.25f);

        TheSpawner = &screen.AddComponent<StressTestSpawner>();
        // The template is a callback that fills in each new actor. It captures the fixture and
        // reads Body and Database when it runs, so the fixture has to outlive every spawn.
        TheSpawner->SpawnPrefab = [this](Engine::Object& a_actor)
        {
            a_actor.AddComponent<Engine::Animator>(Body);
            a_actor.AddComponent<Kiv::Testing::FixedGoal>();
            a_actor.AddComponent<Kiv::KivAnimator>().m_animData = {Database};
        };
        TheSpawner->UpdateIntervalSlider = Interval;
        TheSpawner->UpdateIntervalValue = IntervalLabel;
        TheSpawner->ColumnsInputField = Columns;
        TheSpawner->RowsInputField = Rows;
        TheSpawner->FPS = Now;
        TheSpawner->AveFPS = Average;
        // The spawner's first frame has to pass before a test begins: the grid test then finds
        // "10" in both fields, which nothing in this constructor wrote.
        TheRuntime.RunFrame();
    }

    Vec3 ActorPosition(std::size_t a_index) const
    {
        return TheSpawner->m_actors.at(a_index)->GetTransform().Position();
    }
};

TEST_F(Spawner, AGridOfCharactersStandsAroundItsPlaceAndASecondSpawnReplacesIt)
{
    EXPECT_EQ(Columns->Value(), "10");
    EXPECT_EQ(Rows->Value(), "10");
    TheSpawner->Spawn();
    ASSERT_EQ(TheSpawner->m_actors.size(), 100u);
    const Vec3 first = ActorPosition(0);
    const Vec3 second = ActorPosition(1); // the next column
    const Vec3 last = ActorPosition(99);
    // The index runs along the columns first: actor 1 is one metre further in z, and actor 99 is
    // row 9, column 9, so 7.3 + 9 = 16.3 in x and 12 + 9 = 21 in z.
    EXPECT_FLOAT_EQ(first.x, 7.3f);
    EXPECT_FLOAT_EQ(first.z, 12.0f);
    EXPECT_FLOAT_EQ(second.z, 13.0f);
    EXPECT_FLOAT_EQ(last.x, 16.3f);
    EXPECT_FLOAT_EQ(last.z, 21.0f);
    EXPECT_FLOAT_EQ(TheSpawner->m_actors[42]->UpdateInterval(), 0.25f);
    TheRuntime.RunFrames(3);
    EXPECT_EQ(Manager->AnimatorCount(), 100);

    // A smaller grid, by the fields; text that is not a whole number changes nothing.
    Columns->SetValue("3");
    Rows->SetValue("two");
    TheSpawner->CallMethod("SetColums");
    TheSpawner->CallMethod("SetRows");
    EXPECT_EQ(TheSpawner->Cols, 3);
    EXPECT_EQ(TheSpawner->Rows, 10);
    Rows->SetValue("2");
    TheSpawner->SetRows();
    TheSpawner->Spawn();
    EXPECT_EQ(TheSpawner->m_actors.size(), 6u);
    // The world and the manager are counted after a frame, when the 100 replaced characters are
    // gone and the 3 x 2 new ones are registered.
    TheRuntime.RunFrame();
    EXPECT_EQ(TheWorld.FindObjectsOfType<Kiv::KivAnimator>().size(), 6u);
    EXPECT_EQ(Manager->AnimatorCount(), 6);

    Interval->SetValue(0.5f);
    TheSpawner->SetActorUpdateInterval();
    TheSpawner->SetUpdateIntervalValue();
    for (const auto& actor : TheSpawner->m_actors)
        EXPECT_FLOAT_EQ(actor->UpdateInterval(), 0.5f);
    EXPECT_EQ(IntervalLabel->Value, "0.500");
}

TEST_F(Spawner, OffsetUpdatesSpawnOneCharacterAFrame)
{
    TheSpawner->Rows = 2;
    TheSpawner->Cols = 2;
    TheSpawner->OffsetUpdates = true;
    TheSpawner->Spawn();
    EXPECT_EQ(TheSpawner->m_actors.size(), 1u);
    TheRuntime.RunFrame();
    EXPECT_EQ(TheSpawner->m_actors.size(), 2u);
    // Two places of the 2 x 2 grid are still open, so four frames are more than enough and show
    // that spawning stops at four.
    TheRuntime.RunFrames(4);
    EXPECT_EQ(TheSpawner->m_actors.size(), 4u);

    // Without a template the grid is only cleared.
    TheSpawner->SpawnPrefab = nullptr;
    TheSpawner->Spawn();
    EXPECT_TRUE(TheSpawner->m_actors.empty());
    TheRuntime.RunFrame();
    EXPECT_TRUE(TheWorld.FindObjectsOfType<Kiv::KivAnimator>().empty());
}

// Frames of 1/60 s at time scale 1 and 0.5 read as 60 and 120 frames a second.
TEST_F(Spawner, TheAverageCoversTheLastSixtyFramesAndAPausedFrameIsLeftOut)
{
    // The fixture's own frame has already been sampled. The list and its running sum are cleared
    // together so that they still agree.
    TheSpawner->m_fpsFrames.clear();
    TheSpawner->cumulativeFPS = 0.0f;
    TheRuntime.RunFrames(30);
    EXPECT_EQ(Now->Value, "60");
    EXPECT_EQ(Average->Value, "60");
    Engine::Time::SetTimeScale(0.5f);
    TheRuntime.RunFrames(30);
    EXPECT_EQ(Now->Value, "120");
    // Thirty frames at 60 and thirty at 120 give (1800 + 3600) / 60 = 90.
    EXPECT_EQ(Average->Value, "90");
    TheRuntime.RunFrames(15);
    EXPECT_EQ(Average->Value, "105"); // 15 at 60 and 45 at 120
    EXPECT_EQ(TheSpawner->m_fpsFrames.size(), 60u);

    // A paused frame takes no scaled time, so it has no rate to show; the label and the sample
    // list keep what they had.
    Engine::Time::SetTimeScale(0.0f);
    TheRuntime.RunFrames(5);
    EXPECT_EQ(Now->Value, "120");
    EXPECT_EQ(TheSpawner->m_fpsFrames.size(), 60u);
    // The time scale is static and would otherwise stay at zero for the tests that follow.
    Engine::Time::SetTimeScale(1.0f);
}
} // namespace
