#pragma once

// Fills the scene with a grid of animated characters and shows the frame rate, now and over the
// last 60 frames. The screen's widgets call Spawn, SetColums, SetRows, SetActorUpdateInterval and
// SetUpdateIntervalValue (also by name).

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "motion/animator/kiv_animator.h"

#include <vector>

class StressTestSpawner : public Engine::Component
{
public:
    static constexpr int k_fpsWindow = 60; // frames the average covers

    Engine::Prefab SpawnPrefab; // one character; nothing is spawned without it
    int Rows = 10;
    int Cols = 10;
    float Spacing = 1.0f;       // metres between neighbours
    bool OffsetUpdates = false; // one character a frame, so that their searches fall on different frames
    Engine::Ref<Engine::Slider> UpdateIntervalSlider; // seconds between searches of every character
    Engine::Ref<Engine::Text> UpdateIntervalValue;
    Engine::Ref<Engine::InputField> ColumnsInputField;
    Engine::Ref<Engine::InputField> RowsInputField;
    Engine::Ref<Engine::Text> FPS;
    Engine::Ref<Engine::Text> AveFPS;
    float cumulativeFPS = 0.0f; // sum of m_fpsFrames
    std::vector<Engine::Ref<Kiv::KivAnimator>> m_actors;
    std::vector<float> m_fpsFrames; // frames per second of the latest frames, oldest first

    StressTestSpawner();

    void Spawn();
    void SetColums();
    void SetRows();
    void SetActorUpdateInterval();
    void SetUpdateIntervalValue();

    void Start() override;
    void Update() override;

private:
    void ClearActors();
    void SpawnAt(int a_row, int a_column);
    Engine::Routine SpawnOneAFrame();
};
