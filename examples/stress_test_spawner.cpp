/*
 * Places a grid of copies of a template and lists the animators found in them in m_actors, through
 * which later interval changes and the clearing before a new grid reach them. Spawn either fills
 * the grid within the call or leaves it to a routine that places one copy a frame. Row and column
 * edits change the counts without rebuilding the grid. Apart from that, Update turns frame times
 * into a current and an averaged frame rate.
 */
#include "examples/stress_test_spawner.h"

#include "engine/core/clock.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <string>

namespace
{
// The whole text as an integer; none for anything else.
std::optional<int> ReadInteger(const std::string& a_text)
{
    int value = 0;
    const char* end = a_text.data() + a_text.size();
    const auto [stop, error] = std::from_chars(a_text.data(), end, value);
    // Parsing stops at the first character that does not fit, so the stop must be the end of the
    // text: "12" gives 12, while "12a", an empty text and a number too large for int give none. A
    // minus sign is accepted, and a negative count makes the spawn loops place nothing.
    if (error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

void Show(const Engine::Ref<Engine::Text>& a_label, std::string a_text)
{
    if (Engine::Text* label = a_label.Get())
        label->Value = std::move(a_text);
}
} // namespace

StressTestSpawner::StressTestSpawner()
{
    // The strings are what callers by name use, so they must keep their spelling even if a method
    // is renamed.
    RegisterMethod("Spawn", [this] { Spawn(); });
    RegisterMethod("SetColums", [this] { SetColums(); });
    RegisterMethod("SetRows", [this] { SetRows(); });
    RegisterMethod("SetActorUpdateInterval", [this] { SetActorUpdateInterval(); });
    RegisterMethod("SetUpdateIntervalValue", [this] { SetUpdateIntervalValue(); });
}

void StressTestSpawner::Start()
{
    m_actors.reserve(101);
    m_fpsFrames.reserve(k_fpsWindow + 1);
    if (Engine::InputField* columns = ColumnsInputField.Get())
        columns->SetValue(std::to_string(Cols));
    if (Engine::InputField* rows = RowsInputField.Get())
        rows->SetValue(std::to_string(Rows));
}

void StressTestSpawner::Update()
{
    const float deltaTime = Engine::Time::DeltaTime();
    if (deltaTime <= 0.0f)
        return; // a paused frame has no rate
    const float fps = 1.0f / deltaTime;
    Show(FPS, fmt::format("{:.0f}", fps));
    // The oldest rate leaves both the sum and the list before the new one enters, so the list
    // stays within k_fpsWindow. Until it is full the sum is divided by the entries so far: after
    // rates of 50, 60 and 70 the average shown is 60.
    if (static_cast<int>(m_fpsFrames.size()) >= k_fpsWindow)
    {
        cumulativeFPS -= m_fpsFrames.front();
        m_fpsFrames.erase(m_fpsFrames.begin());
    }
    m_fpsFrames.push_back(fps);
    cumulativeFPS += fps;
    Show(AveFPS, fmt::format("{:.0f}", cumulativeFPS / static_cast<float>(m_fpsFrames.size())));
}

void StressTestSpawner::Spawn()
{
    ClearActors();
    if (!SpawnPrefab)
        return;
    if (OffsetUpdates)
    {
        StartRoutine(SpawnOneAFrame());
        return;
    }
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Cols; ++column)
            SpawnAt(row, column);
}

Engine::Routine StressTestSpawner::SpawnOneAFrame()
{
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Cols; ++column)
        {
            SpawnAt(row, column);
            co_await Engine::NextFrame();
        }
}

// With a Spacing of 1 and 10 rows, x runs from 7.3 for row 0 to 16.3 for row 9.
void StressTestSpawner::SpawnAt(int a_row, int a_column)
{
    // Rows run along x and columns along z, from (12.3, 17) less half the grid's size.
    const Engine::Vec3 position{Spacing * float(a_row) + 12.3f - Spacing * float(Rows) * 0.5f, 0.0f,
                                Spacing * float(a_column) + 17.0f - Spacing * float(Cols) * 0.5f};
    Engine::Object& actor = GetWorld().Instantiate(SpawnPrefab, position, Engine::QuatIdentity());
    actor.SetActive(true);
    Kiv::KivAnimator* animator = actor.GetComponentInChildren<Kiv::KivAnimator>(true);
    if (!animator)
        return; // a template without an animator still stands in the grid, but is not listed
    // SetActorUpdateInterval reaches only characters already listed, so a new one takes the
    // slider's present value here.
    if (const Engine::Slider* slider = UpdateIntervalSlider.Get())
        animator->SetUpdateInterval(slider->Value());
    m_actors.emplace_back(animator);
}

void StressTestSpawner::ClearActors()
{
    for (const Engine::Ref<Kiv::KivAnimator>& actor : m_actors)
        if (Kiv::KivAnimator* animator = actor.Get())
            GetWorld().Destroy(animator->GetObject());
    m_actors.clear();
}

void StressTestSpawner::SetColums()
{
    // Text that is not a whole integer leaves the count as it was.
    if (const Engine::InputField* field = ColumnsInputField.Get())
        Cols = ReadInteger(field->Value()).value_or(Cols);
}

void StressTestSpawner::SetRows()
{
    if (const Engine::InputField* field = RowsInputField.Get())
        Rows = ReadInteger(field->Value()).value_or(Rows);
}

void StressTestSpawner::SetActorUpdateInterval()
{
    const Engine::Slider* slider = UpdateIntervalSlider.Get();
    if (!slider)
        return;
    for (const Engine::Ref<Kiv::KivAnimator>& actor : m_actors)
        if (Kiv::KivAnimator* animator = actor.Get())
            animator->SetUpdateInterval(slider->Value());
}

void StressTestSpawner::SetUpdateIntervalValue()
{
    if (const Engine::Slider* slider = UpdateIntervalSlider.Get())
        Show(UpdateIntervalValue, fmt::format("{:.3f}", slider->Value()));
}
