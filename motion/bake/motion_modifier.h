#pragma once

// Motion-timing sections of an entry's main clip: consecutive time sections, each with a speed
// change (a playback speed, a target duration or a target linear root speed). Data for a
// speed-modifying tool; the entries keep it valid and copy it with themselves.

#include "engine/core/asset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KivEditor
{
class IKivAnim;

enum class EMotionModType : std::int32_t
{
    PlaybackSpeed = 0,
    Duration = 1,
    LinearSpeed = 2,
};

enum class EMotionModSmooth : std::int32_t
{
    Linear = 0,
};

struct MotionPreset
{
    std::string MotionName;
    float MotionTiming = 0.0f;
    EMotionModType MotionType = EMotionModType::PlaybackSpeed;

    template <class A>
    void Fields(A& a)
    {
        a("MotionName", MotionName);
        a("MotionTiming", MotionTiming);
        a("MotionType", MotionType);
    }
};

class MotionTimingPresets : public Engine::AssetOf<MotionTimingPresets>
{
public:
    static constexpr std::string_view k_assetType = "MotionTimingPresets";

    std::vector<MotionPreset> m_defenitions;

    // None outside the list.
    const MotionPreset* GetDefenition(int a_index) const;
    const MotionPreset* GetDefenition(const std::string& a_name) const;
    std::vector<std::string> GetDefenitionNames() const;
    void AddDefenition(std::string a_name, float a_timing, EMotionModType a_motionType);
    void RemoveDefenition(const MotionPreset* a_defenition);
    // The preset at index 0 is never removed by index.
    void RemoveDefenition(int a_index);

    template <class A>
    void Fields(A& a)
    {
        a("m_defenitions", m_defenitions);
    }
};

struct MotionSection
{
    std::int32_t MotionSectionId = 0;
    std::int32_t MotionPresetId = 0;
    EMotionModType ModType = EMotionModType::PlaybackSpeed;
    EMotionModSmooth SmoothType = EMotionModSmooth::Linear;
    float RawModValue = 1.0f;
    bool UsePresets = true;
    float EndTime = 0.0f; // seconds into the clip; the section starts where the previous one ends
    bool Selected = false;
    bool Dragging = false;

    MotionSection() = default;
    MotionSection(const MotionSection& a_copy);
    MotionSection& operator=(const MotionSection&) = default;
    MotionSection(std::int32_t a_id, std::int32_t a_defId, EMotionModSmooth a_smoothType, float a_endTime);
    MotionSection(std::int32_t a_id, const MotionSection& a_copy, float a_endTime);

    // The factor on time of the section starting at a_startTime; its reciprocal is the speed.
    float GetSpeedMod(float a_startTime, const MotionTimingPresets* a_presets, IKivAnim* a_kivAnim) const;
    void Deselect() { Selected = false; }

    template <class A>
    void Fields(A& a)
    {
        a("MotionSectionId", MotionSectionId);
        a("MotionPresetId", MotionPresetId);
        a("ModType", ModType);
        a("SmoothType", SmoothType);
        a("RawModValue", RawModValue);
        a("UsePresets", UsePresets);
        a("EndTime", EndTime);
    }
};

class MotionModifyData
{
public:
    MotionModifyData() = default;
    MotionModifyData(const MotionModifyData& a_copy, IKivAnim* a_targetKivAnim);
    // A copy of a_copy aimed at a_targetKivAnim, or an empty modifier when there is none to copy.
    static std::shared_ptr<MotionModifyData> CopyFor(const std::shared_ptr<MotionModifyData>& a_copy,
                                                     IKivAnim* a_targetKivAnim);

    IKivAnim* m_targetKivAnim = nullptr;
    std::vector<MotionSection> MotionSections;

    // Gives an entry with a clip and no sections its default section; true when it did.
    bool OnEnable(IKivAnim* a_kivAnim);
    void NewClipSet();
    // Splits the section that holds a_time at a_time.
    void AddPOI(float a_time);
    // 1 outside every section (and on the boundaries).
    float GetSectionSpeedAtTime(float a_time, const MotionTimingPresets* a_presets) const;
    // Fits the sections to the target's clip.
    void VerifyData();

    template <class A>
    void Fields(A& a)
    {
        a("MotionSections", MotionSections);
    }

private:
    static MotionSection DefaultSection(float a_length);
};
} // namespace KivEditor
