/*
 * Edits and checks the clip lists of an idle set. The setters test only that a file reference is
 * set; VerifyData later removes list entries whose file yields no clip.
 */
#include "motion/bake/idle_set.h"

namespace KivEditor
{
void KivAnimationIdleSet::CopyData(const KivAnimationIdleSet& a_copy, bool a_mirrored)
{
    (void)a_mirrored;
    PrimaryClip = a_copy.PrimaryClip;
    SecondaryClips = a_copy.SecondaryClips;
    TransitionClips = a_copy.TransitionClips;
    Tags = a_copy.Tags;
    FavourTags = a_copy.FavourTags;
    MinLoops = a_copy.MinLoops;
    MaxLoops = a_copy.MaxLoops;
    m_targetPreProcessData = a_copy.m_targetPreProcessData;
    m_targetAnimModule = a_copy.m_targetAnimModule;
    // Poses recorded for the previous clips would not match the copied ones.
    PoseList.clear();
}

void KivAnimationIdleSet::SetPrimaryAnim(const ClipFile& a_clip)
{
    if (!a_clip)
        return;
    PrimaryClip = a_clip;
    // The tags described the clip being replaced, so they start empty again. An empty reference
    // returns earlier and keeps both clip and tags.
    Tags = Kiv::ETags::None;
    FavourTags = Kiv::ETags::None;
}

void KivAnimationIdleSet::AddSecondaryAnim(const ClipFile& a_clip)
{
    if (a_clip)
        SecondaryClips.push_back(a_clip);
}

void KivAnimationIdleSet::AddTransitionAnim(const ClipFile& a_clip)
{
    if (a_clip)
        TransitionClips.push_back(a_clip);
}

void KivAnimationIdleSet::VerifyData()
{
    // The primary clip is not touched, even when it is missing.
    std::erase_if(SecondaryClips, [](const ClipFile& a_clip) { return !ClipOf(a_clip); });
    std::erase_if(TransitionClips, [](const ClipFile& a_clip) { return !ClipOf(a_clip); });
}

bool KivAnimationIdleSet::CheckAnimationCompatibility(bool a_useGeneric) const
{
    return ClipsCompatible({PrimaryClip}, a_useGeneric) && ClipsCompatible(SecondaryClips, a_useGeneric);
}
} // namespace KivEditor
