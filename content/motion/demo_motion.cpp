/*
 * Assembles the motion data of a demonstration character: chosen locomotion recipes, three moves
 * with contact events, and two blend spaces, plus the tag and event names that go with them. Make
 * builds all the modules, and DemoMotion keeps the one result for the life of the program. Clips
 * are wrapped as single-clip files by File, then tagged by Composite and, where needed, given an
 * event. Event ids are positions in one name list, used both for the markers and for the naming
 * module, so the two agree.
 */
#include "content/motion/demo_motion.h"

#include "content/body/skeleton.h"
#include "content/motion/demo_moves.h"
#include "content/motion/emotes.h"
#include "content/motion/locomotion_set.h"
#include "motion/bake/animation_file.h"
#include "motion/bake/blend_space.h"
#include "motion/bake/clip_composite.h"
#include "motion/bake/idle_set.h"
#include "motion/database/calibration.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Content
{
namespace
{
using Kiv::ETags;
using KivEditor::KivAnimationClipComposite;

// An event's id is its position here: "Slide" is 0, "Jump" 1, "Dance" 2 and "Turn90_Left" 3.
// Inserting or reordering names changes the ids in whatever was baked before.
const std::vector<std::string> k_eventNames = {k_demoSlideEvent, k_demoJumpEvent, k_demoDanceEvent, "Turn90_Left",
                                               "Turn90_Right",   "Turn180_Left",  "Turn180_Right"};

// k_strafe and k_run have the same value but do not clash: the first goes into a composite's tags,
// the others into its favour tags. TagN is named by entry N - 1 of the matching list in Make.
constexpr ETags k_strafe = ETags::Tag2;
constexpr ETags k_walk = ETags::Tag1;
constexpr ETags k_run = ETags::Tag2;
constexpr ETags k_sprint = ETags::Tag3;

KivEditor::ClipFile File(const std::shared_ptr<Engine::AnimationClip>& a_clip)
{
    return Kiv::AnimationFile::Of(HumanSkeleton(), {a_clip}, a_clip->Name);
}

std::shared_ptr<KivAnimationClipComposite> Composite(const std::shared_ptr<Engine::AnimationClip>& a_clip, ETags a_tags,
                                                     ETags a_favour)
{
    auto composite = Engine::Asset::Create<KivAnimationClipComposite>(a_clip->Name);
    composite->CompositeName = a_clip->Name;
    composite->PrimaryClip = File(a_clip);
    composite->Looping = a_clip->Looping;
    composite->GlobalTags = a_tags;
    composite->GlobalFavourTags = a_favour;
    // Called last, when the clip, looping flag and tags it may look at are in place.
    composite->ValidateBaseData();
    return composite;
}

// Decides by the start of the recipe's name. Whatever begins with neither "Sprint" nor "Run"
// counts as walking.
ETags Pace(const std::string& a_name)
{
    if (a_name.starts_with("Sprint"))
        return k_sprint;
    if (a_name.starts_with("Run"))
        return k_run;
    return k_walk;
}

// Enough to walk, run and sprint anywhere, strafe and stand: the steady gaits, starts (off one
// foot) in every direction, stops, the right-angle and about-turn cuts, wide arcs, the changes
// of pace, strafing and turns on the spot.
bool Wanted(const MotionRecipe& a_recipe)
{
    const std::string& name = a_recipe.Name;
    // Tested before the kind, so crouching recipes are dropped even when their kind is wanted.
    if (name.starts_with("Crouch"))
        return false;
    switch (a_recipe.Kind)
    {
    case MotionKind::Steady:
    case MotionKind::Stop:
    case MotionKind::Pace:
    case MotionKind::Strafe:
    case MotionKind::Idle:
    case MotionKind::TurnOnSpot: return true;
    // Starts come in variants by leading foot. Dropping the "_RightLead" ones keeps one of each.
    case MotionKind::Start: return !name.ends_with("_RightLead");
    case MotionKind::Cut: return name.ends_with("_90") || name.ends_with("_180");
    case MotionKind::Arc: return name.ends_with("_6m");
    default: return false;
    }
}

std::shared_ptr<KivEditor::AnimationModule> Locomotion()
{
    auto module = Engine::Asset::Create<KivEditor::AnimationModule>("Demo locomotion");
    // Repair comes before front(), which needs a first category to exist. The reference taken from
    // it is used to the end of the loop, so no category should be added in between.
    module->Entries.Repair();
    auto& composites = module->Entries.m_compositeCategories.front().Composites;
    KivEditor::ClipFile idle, shift;
    for (const MotionRecipe& recipe : LocomotionRecipes())
    {
        if (!Wanted(recipe))
            continue;
        const std::shared_ptr<Engine::AnimationClip> clip = MakeClip(recipe);
        // Idle recipes do not become composites. The one named exactly "Idle" is the main clip and
        // another becomes the shift, the last one winning if there are several. Both are used
        // after the loop.
        if (recipe.Kind == MotionKind::Idle)
            (recipe.Name == "Idle" ? idle : shift) = File(clip);
        else if (recipe.Kind == MotionKind::Strafe)
            composites.push_back(Composite(clip, k_strafe, ETags::None));
        else if (recipe.Kind == MotionKind::TurnOnSpot)
        {
            // Neither tag nor favour tag: a turn is played through its event, which takes its
            // angle from the recipe's StrafeYaw.
            auto composite = Composite(clip, ETags::None, ETags::None);
            AddTurnEvent(*composite, *clip, recipe.Path.StrafeYaw);
            composites.push_back(composite);
        }
        else
            composites.push_back(Composite(clip, ETags::None, Pace(recipe.Name)));
    }
    // Standing, with and without strafing.
    for (const ETags tags : {ETags::None, k_strafe})
    {
        auto set = Engine::Asset::Create<KivEditor::KivAnimationIdleSet>("Idle");
        set->SetPrimaryAnim(idle);
        set->AddSecondaryAnim(shift);
        set->Tags = tags;
        set->MinLoops = 1;
        set->MaxLoops = 3;
        module->Entries.m_animIdleSets.push_back(set);
    }
    return module;
}

// An event over a whole clip: a short windup, the action up to its one contact (where the root is
// then, facing ahead), a follow-through and the recovery to the clip's end.
void AddEvent(KivAnimationClipComposite& a_composite, const Engine::AnimationClip& a_clip, const char* a_event,
              float a_contactTime)
{
    constexpr float k_windup = 0.1f;
    constexpr float k_followThrough = 0.1f;
    const Engine::RootFrame contact = a_clip.ExtractedRoot(a_contactTime);
    // The phases fill the clip exactly. For a 2 s clip with its contact at 0.8 s they are 0.1
    // windup, 0.7 action, 0.1 follow-through and 1.1 recovery. The contact must come no earlier
    // than k_windup, or the action would be negative. A contact in the last 0.1 s gets a recovery
    // of 0.
    KivEditor::EventMarker marker(DemoEventId(a_event), a_contactTime, {Kiv::EventContact{contact.Position, 0.0f}},
                                  {a_contactTime - k_windup}, k_windup, k_followThrough,
                                  std::max(0.0f, a_clip.Length - a_contactTime - k_followThrough));
    marker.EventName = a_event;
    a_composite.Events.push_back(marker);
}

// A blend along one axis: the idle sits at x = -1 and the emote at x = 1, so x = 0 is halfway
// between. Clips and positions are paired by index and must be equal in number.
std::shared_ptr<KivEditor::KivBlendSpace> UpperBodySpace(const char* a_name, const char* a_emote)
{
    auto space = Engine::Asset::Create<KivEditor::KivBlendSpace>(a_name);
    space->m_blendSpaceName = a_name;
    space->m_clips = {File(MakeEmoteClip(k_idleState)), File(MakeEmoteClip(a_emote))};
    space->m_positions = {{-1.0f, 0.0f}, {1.0f, 0.0f}};
    space->m_normalizeTime = false;
    space->VerifyData();
    return space;
}

std::shared_ptr<KivEditor::AnimationModule> Moves()
{
    auto module = Engine::Asset::Create<KivEditor::AnimationModule>("Demo moves");
    module->Entries.Repair();
    auto& composites = module->Entries.m_compositeCategories.front().Composites;
    const std::shared_ptr<Engine::AnimationClip> slide = MakeSlideClip();
    const std::shared_ptr<Engine::AnimationClip> jump = MakeJumpClip();
    const std::shared_ptr<Engine::AnimationClip> dance = MakeEmoteClip("Dance");
    // The slide and the jump take their contact times from the same constants that time their key
    // poses in demo_moves.cpp, so retiming a key moves the event with it. The dance has no such
    // moment and uses its middle.
    const struct
    {
        std::shared_ptr<Engine::AnimationClip> Clip;
        const char* Event;
        float ContactTime;
    } moves[] = {{slide, k_demoSlideEvent, k_slideSettledTime},
                 {jump, k_demoJumpEvent, k_jumpLandingTime},
                 {dance, k_demoDanceEvent, dance->Length * 0.5f}};
    for (const auto& move : moves)
    {
        auto composite = Composite(move.Clip, ETags::None, ETags::None);
        AddEvent(*composite, *move.Clip, move.Event, move.ContactTime);
        composites.push_back(composite);
    }
    // A blend space's id is its position here, so Groove has to stay second for the key that loops
    // id 1.
    module->Entries.m_blendSpaces = {UpperBodySpace(k_demoWaveBlendSpace, "Wave"),
                                     UpperBodySpace(k_demoGrooveBlendSpace, "Dance")};
    return module;
}

DemoMotionModules Make()
{
    DemoMotionModules motion;
    // The skeleton alone, with no clips.
    motion.Model = Kiv::AnimationFile::Of(HumanSkeleton(), {}, "Body");
    motion.Config = Engine::Asset::Create<KivEditor::MotionMatchConfigModule>("Demo config");
    motion.Config->m_targetPrefab = motion.Model;
    // Seconds from now: two points of the path behind the character and four ahead, in rising
    // order.
    motion.Config->m_trajectoryTimes = {-0.4f, -0.2f, 0.2f, 0.4f, 0.7f, 1.0f};
    // Each path runs from the top joint down by name and has to match HumanSkeleton's hierarchy.
    motion.Config->m_poseJoints = {{"Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot", Engine::HumanBone::LeftFoot},
                                   {"Hips/RightUpperLeg/RightLowerLeg/RightFoot", Engine::HumanBone::RightFoot},
                                   {"Hips", Engine::HumanBone::Hips}};
    motion.Tags = Engine::Asset::Create<KivEditor::TagNamingModule>("Demo tags");
    // Repair has to run first, as the lines below write into the lists by index.
    motion.Tags->Names.Repair();
    // The first names of the lists of 32; the rest keep their numbered defaults.
    motion.Tags->Names.m_tagNames[0] = "Crouch";
    motion.Tags->Names.m_tagNames[1] = "Strafe";
    motion.Tags->Names.m_favourTagNames[0] = "Walk";
    motion.Tags->Names.m_favourTagNames[1] = "Run";
    motion.Tags->Names.m_favourTagNames[2] = "Sprint";
    motion.Events = Engine::Asset::Create<KivEditor::EventNamingModule>("Demo events");
    motion.Events->m_eventNames = k_eventNames;
    motion.Animation = {Locomotion(), Moves()};
    return motion;
}
} // namespace

const DemoMotionModules& DemoMotion()
{
    static const DemoMotionModules motion = Make();
    return motion;
}

// Compares text, not pointers, so a_eventName must not be null. Gives -1 for a name that is not in
// the list.
int DemoEventId(const char* a_eventName)
{
    const auto found = std::find(k_eventNames.begin(), k_eventNames.end(), a_eventName);
    return found == k_eventNames.end() ? -1 : static_cast<int>(found - k_eventNames.begin());
}

void CalibrateDemoMotion(Kiv::KivAnimData& a_data)
{
    // Clearing first makes a second call end with the same three sets. "General" must stay first.
    a_data.CalibrationSets.clear();
    for (const char* name : {"General", "Sprint", "Strafe"})
    {
        auto calibration = std::make_shared<Kiv::CalibrationData>();
        calibration->Initialize(name, &a_data);
        a_data.CalibrationSets.push_back(calibration);
    }
}
} // namespace Content
