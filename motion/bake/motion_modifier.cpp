/*
 * Works out how fast each consecutive section of an animation clip plays and keeps the sections in
 * step with that clip. A section stores its end but not its start, so the order of the list
 * carries meaning: a section starts where the one before it ends, and the first at zero.
 * GetSpeedMod turns a preset or a section's own value into a factor on time, and
 * GetSectionSpeedAtTime inverts that factor into a speed. Enabling, a new clip, a split and the
 * verification all edit this one list.
 */
#include "motion/bake/motion_modifier.h"

#include "motion/bake/kiv_anim.h"

#include <algorithm>

namespace KivEditor
{
// The result points into the vector, so adding or removing presets can invalidate it.
const MotionPreset* MotionTimingPresets::GetDefenition(int a_index) const
{
    return a_index >= 0 && a_index < static_cast<int>(m_defenitions.size())
               ? &m_defenitions[static_cast<size_t>(a_index)]
               : nullptr;
}

const MotionPreset* MotionTimingPresets::GetDefenition(const std::string& a_name) const
{
    // When names repeat, the first match wins.
    const auto found = std::find_if(m_defenitions.begin(), m_defenitions.end(),
                                    [&](const MotionPreset& a_preset) { return a_preset.MotionName == a_name; });
    return found != m_defenitions.end() ? &*found : nullptr;
}

std::vector<std::string> MotionTimingPresets::GetDefenitionNames() const
{
    std::vector<std::string> names;
    for (const MotionPreset& preset : m_defenitions)
        names.push_back(preset.MotionName);
    return names;
}

void MotionTimingPresets::AddDefenition(std::string a_name, float a_timing, EMotionModType a_motionType)
{
    m_defenitions.push_back(MotionPreset{std::move(a_name), a_timing, a_motionType});
}

void MotionTimingPresets::RemoveDefenition(const MotionPreset* a_defenition)
{
    // Compares addresses, not contents, so the pointer must come from this list; a copy of a
    // preset removes nothing. The search has to stop after the erase, which invalidates the
    // iterator.
    for (auto it = m_defenitions.begin(); it != m_defenitions.end(); ++it)
        if (&*it == a_defenition)
        {
            m_defenitions.erase(it);
            return;
        }
}

void MotionTimingPresets::RemoveDefenition(int a_index)
{
    if (a_index > 0 && a_index < static_cast<int>(m_defenitions.size()))
        m_defenitions.erase(m_defenitions.begin() + a_index);
}

// Leaves Selected and Dragging at false, whereas the defaulted assignment carries both over.
MotionSection::MotionSection(const MotionSection& a_copy)
    : MotionSectionId(a_copy.MotionSectionId),
      MotionPresetId(a_copy.MotionPresetId),
      ModType(a_copy.ModType),
      SmoothType(a_copy.SmoothType),
      RawModValue(a_copy.RawModValue),
      UsePresets(a_copy.UsePresets),
      EndTime(a_copy.EndTime)
{
}

// ModType, RawModValue and UsePresets keep their defaults, so without a preset the section plays
// at 1.0 / 1.0, its normal speed.
MotionSection::MotionSection(std::int32_t a_id, std::int32_t a_defId, EMotionModSmooth a_smoothType, float a_endTime)
    : MotionSectionId(a_id),
      MotionPresetId(a_defId),
      SmoothType(a_smoothType),
      EndTime(a_endTime)
{
}

MotionSection::MotionSection(std::int32_t a_id, const MotionSection& a_copy, float a_endTime)
    : MotionSectionId(a_id),
      MotionPresetId(a_copy.MotionPresetId),
      ModType(a_copy.ModType),
      SmoothType(a_copy.SmoothType),
      RawModValue(a_copy.RawModValue),
      UsePresets(a_copy.UsePresets),
      EndTime(a_endTime)
{
}

float MotionSection::GetSpeedMod(float a_startTime, const MotionTimingPresets* a_presets, IKivAnim* a_kivAnim) const
{
    EMotionModType kind = ModType;
    float value = RawModValue;
    // The section's own type and value stay in force when there is no preset list, when the id
    // lies outside it or when UsePresets is off.
    if (const MotionPreset* preset = a_presets ? a_presets->GetDefenition(MotionPresetId) : nullptr;
        preset && UsePresets)
    {
        kind = preset->MotionType;
        value = preset->MotionTiming;
    }
    switch (kind)
    {
    // A section from 1 s to 3 s with a target duration of 4 gives 4 / 2 = 2: it takes twice as
    // long, at speed 0.5.
    case EMotionModType::Duration: return value / (EndTime - a_startTime);
    case EMotionModType::LinearSpeed:
        // An average root speed of 3 with a target of 1.5 gives a factor of 2. Without an entry to
        // measure, the value is used like a playback speed.
        return a_kivAnim ? a_kivAnim->GetAverageRootSpeed(a_startTime, EndTime) / value : 1.0f / value;
    case EMotionModType::PlaybackSpeed:
    default: return 1.0f / value;
    }
}

MotionModifyData::MotionModifyData(const MotionModifyData& a_copy, IKivAnim* a_targetKivAnim)
    : m_targetKivAnim(a_targetKivAnim),
      MotionSections(a_copy.MotionSections.begin(), a_copy.MotionSections.end())
{
}

std::shared_ptr<MotionModifyData> MotionModifyData::CopyFor(const std::shared_ptr<MotionModifyData>& a_copy,
                                                            IKivAnim* a_targetKivAnim)
{
    // With nothing to copy, the new modifier has no target either; OnEnable can set one.
    return a_copy ? std::make_shared<MotionModifyData>(*a_copy, a_targetKivAnim) : std::make_shared<MotionModifyData>();
}

MotionSection MotionModifyData::DefaultSection(float a_length)
{
    return MotionSection(0, 0, EMotionModSmooth::Linear, a_length);
}

bool MotionModifyData::OnEnable(IKivAnim* a_kivAnim)
{
    // The entry is kept as the target, so that fitting the sections to its clip has one.
    if (a_kivAnim != nullptr)
        m_targetKivAnim = a_kivAnim;
    if (a_kivAnim == nullptr || !a_kivAnim->TargetClip() || !MotionSections.empty())
        return false;
    MotionSections.push_back(DefaultSection(a_kivAnim->TargetClip()->Length));
    return true;
}

void MotionModifyData::NewClipSet()
{
    // The old sections go even when no clip is present, which leaves the list empty.
    MotionSections.clear();
    if (m_targetKivAnim != nullptr && m_targetKivAnim->TargetClip())
        MotionSections.push_back(DefaultSection(m_targetKivAnim->TargetClip()->Length));
}

void MotionModifyData::AddPOI(float a_time)
{
    const auto found = std::find_if(MotionSections.begin(), MotionSections.end(),
                                    [a_time](const MotionSection& a_section) { return a_section.EndTime > a_time; });
    if (found == MotionSections.end())
        return;
    const int k = static_cast<int>(found - MotionSections.begin());
    // The copy becomes the earlier half and the original keeps the later one. Ends 1 and 3 split
    // at 2 give 1, 2, 3, and the ids from there on are renumbered to match their positions.
    const MotionSection split(k, *found, a_time);
    MotionSections.insert(MotionSections.begin() + k, split);
    for (size_t i = static_cast<size_t>(k) + 1; i < MotionSections.size(); ++i)
        MotionSections[i].MotionSectionId = static_cast<std::int32_t>(i);
}

float MotionModifyData::GetSectionSpeedAtTime(float a_time, const MotionTimingPresets* a_presets) const
{
    float start = 0.0f;
    for (const MotionSection& section : MotionSections)
    {
        if (start < a_time && a_time < section.EndTime)
            return 1.0f / section.GetSpeedMod(start, a_presets, m_targetKivAnim);
        start = section.EndTime;
    }
    return 1.0f;
}

void MotionModifyData::VerifyData()
{
    if (m_targetKivAnim == nullptr || !m_targetKivAnim->TargetClip() || MotionSections.empty())
        return;
    const float length = m_targetKivAnim->TargetClip()->Length;
    // Drops each section that would start past the clip's end, going backwards so that an erase
    // moves no index still to be visited. Index 0 is never erased, so back() below has an element.
    for (size_t i = MotionSections.size() - 1; i >= 1; --i)
        if (MotionSections[i - 1].EndTime > length)
            MotionSections.erase(MotionSections.begin() + static_cast<std::ptrdiff_t>(i));
    if (MotionSections.front().EndTime > length)
        MotionSections.front().EndTime = length;
    // The last section is cut or stretched to the clip: ends 1, 2, 3, 4 on a clip of 2.5 become 1,
    // 2, 2.5.
    MotionSections.back().EndTime = length;
}
} // namespace KivEditor
