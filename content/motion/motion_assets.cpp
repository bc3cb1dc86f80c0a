/*
 * Writes the files the motion database is baked from. WriteMotionAssets drives it: a Writer puts
 * the body model and the clips on disk as BVH and hands back file assets, which the composites,
 * idle sets and falling blend space then point to. The settings asset gathers those and is saved
 * last, when its lists are full. A tag is a bit whose place is its name's place in the lists here,
 * so the order of the names is part of the data. The first step to fail ends the run with its
 * error, and files already written stay.
 */
#include "content/motion/motion_assets.h"

#include "content/parkour_settings.h"

#include "content/body/skeleton.h"
#include "content/motion/bvh_writer.h"
#include "content/motion/gait.h"
#include "content/motion/locomotion_set.h"
#include "content/motion/moves.h"
#include "engine/core/asset_library.h"
#include "motion/bake/animation_file.h"
#include "motion/bake/pre_process_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <system_error>

namespace Content
{
namespace
{
using Kiv::ETags;
using KivEditor::KivAnimationClipComposite;
using KivEditor::KivAnimationIdleSet;

// Names padded to the 32 a list holds.
std::vector<std::string> Padded(std::vector<std::string> a_names, const char* a_filler)
{
    // The number in a filler is the place in the whole list, counted from 0: two names and the
    // filler "Tag " give "Tag 2" to "Tag 31". A list that already has 32 names or more comes back
    // unchanged.
    for (size_t i = a_names.size(); i < 32; ++i)
        a_names.push_back(fmt::format("{}{}", a_filler, i));
    return a_names;
}

// The bit of a name is 1 shifted by its index, so the third name gives 1 << 2 = 4. An unknown or
// misspelt name gives None without an error, and a list must keep to 32 names for the shift to
// fit.
ETags Bit(const std::vector<std::string>& a_names, const std::string& a_name)
{
    const auto found = std::find(a_names.begin(), a_names.end(), a_name);
    return found == a_names.end() ? ETags::None : static_cast<ETags>(1u << (found - a_names.begin()));
}

ETags Tag(const std::string& a_name) { return Bit(MotionTagNames(), a_name); }
ETags Favour(const std::string& a_name) { return Bit(MotionFavourTagNames(), a_name); }

// The pace a clip's name begins with: what the favour tags ask for when the player walks, runs or
// sprints. A change of pace carries both of its paces.
ETags PaceTags(const std::string& a_name)
{
    ETags tags = ETags::None;
    // The pace counts at the start of the name or after "To", in this exact case. "WalkToRun"
    // would match Walk by its start and Run by "ToRun", and carry both bits; a name with neither
    // keeps None.
    for (const char* pace : {"Walk", "Run", "Sprint"})
        if (a_name.starts_with(pace) || a_name.find(fmt::format("To{}", pace)) != std::string::npos)
            tags = tags | Favour(pace);
    return tags;
}

// Footstep ranges from the clip's footstep calls: each foot down from its landing for as long as
// the call says.
void AddFootsteps(KivAnimationClipComposite& a_composite, const Engine::AnimationClip& a_clip)
{
    // Other events of the clip are passed over. A foot that is not k_leftFoot counts as the right
    // one.
    for (const Engine::AnimationEvent& event : a_clip.Events)
    {
        if (event.FunctionName != k_footstepFunction)
            continue;
        auto& track = event.IntParameter == k_leftFoot ? a_composite.Tracks.LeftFootStepTrack
                                                       : a_composite.Tracks.RightFootStepTrack;
        // FloatParameter is how long the foot stays down. The range is cut at the clip's end: a
        // landing at 0.9 s held for 0.3 s in a clip of 1 s marks 0.9 to 1.0.
        track->AddTag(event.Time, std::min(event.Time + event.FloatParameter, a_clip.Length));
    }
}

// Owns the library rooted at the output folder, through which the files here are added and saved.
// Model has to succeed before m_model is read, as it is what fills it.
class Writer
{
public:
    explicit Writer(const std::filesystem::path& a_folder) : m_library(a_folder) {}

    Engine::Result<void> Model()
    {
        m_model = Kiv::AnimationFile::Of(HumanSkeleton(), {}, "Body");
        // The BVH writers report by string: an empty one means the file was written. The text of a
        // failure is passed on with the file's name.
        if (const std::string error = WriteBvhModel(*HumanSkeleton(), m_library.Root() / "body.bvh"); !error.empty())
            return Engine::LoadError{"body.bvh", error};
        return m_library.Add("body.bvh", m_model);
    }

    // The clip as a file the settings refer to.
    Engine::Result<KivEditor::ClipFile> Clip(const std::shared_ptr<Engine::AnimationClip>& a_clip)
    {
        // The file's marks say what the file itself cannot: that the clip loops, or that its root
        // climbs with it.
        const std::string file = fmt::format("{}{}{}.bvh", a_clip->Name, a_clip->RootMotion.Vertical ? ".climb" : "",
                                             a_clip->Looping ? ".loop" : "");
        if (const std::string error = WriteBvh(*a_clip, *HumanSkeleton(), m_library.Root() / file); !error.empty())
            return Engine::LoadError{file, error};
        // The asset takes the same clip object that was just written, not one read back from the
        // file.
        auto asset = Kiv::AnimationFile::Of(HumanSkeleton(), {a_clip}, a_clip->Name);
        // The asset is added under the name of the file on disk, marks included, so a looping clip
        // "Run" is known as "Run.loop.bvh".
        if (Engine::Result<void> added = m_library.Add(file, asset); !added)
            return added.Error();
        return asset;
    }

    template <class T>
    Engine::Result<void> Save(const std::shared_ptr<T>& a_asset, const std::string& a_file)
    {
        return m_library.Save(a_asset, a_file);
    }

    Engine::AssetLibrary m_library;
    KivEditor::ModelRef m_model;
};

// Builds the part that locomotion and moves share; the callers add pose favour, events and user
// tags afterwards. a_file and a_clip must be the same motion, as looping and footsteps are read
// from the clip while the composite plays the file. Keep the order: the clip is set before
// ValidateBaseData, and the footsteps, which write through the composite's track pointers, come
// after it.
std::shared_ptr<KivAnimationClipComposite> MakeComposite(const std::string& a_name, const KivEditor::ClipFile& a_file,
                                                         const Engine::AnimationClip& a_clip, ETags a_tags,
                                                         ETags a_favour)
{
    auto composite = Engine::Asset::Create<KivAnimationClipComposite>(a_name);
    composite->CompositeName = a_name;
    composite->PrimaryClip = a_file;
    composite->Looping = a_clip.Looping;
    composite->GlobalTags = a_tags;
    composite->GlobalFavourTags = a_favour;
    composite->ValidateBaseData();
    AddFootsteps(*composite, a_clip);
    return composite;
}

// How much a pose's cost counts in the search, by where it lies. Steady loops are favoured, so
// that a clip which passes through steady running does not stand in for them. The ends of a clip
// that does not loop have trajectories reaching past the clip, made up by extrapolation, and a
// clip played to its end forces a search every frame, with blends in which the feet slide: they
// are held well back.
constexpr float k_loopFavour = 0.85f;
// Multiplies up from the neutral 1: a cost of 10 counts as 12 inside a clip that changes its
// motion, as 8.5 in a steady loop and as 30 near an edge.
constexpr float k_passingFavour = 1.2f;
constexpr float k_edgeFavour = 3.0f;

// Lays the favour ranges over the clip, and keeps in values the factor of each range in the order
// added. A turn on the spot gets no range and stays neutral. A recipe with a SteadySpeed is
// treated as a steady loop whatever its Kind.
void AddPoseFavour(KivAnimationClipComposite& a_composite, const MotionRecipe& a_recipe, float a_length)
{
    auto& track = *a_composite.Tracks.PoseFavourTrack;
    std::vector<float> values;
    if (a_recipe.SteadySpeed > 0.0f)
    {
        track.AddTag(0.0f, a_length);
        values.push_back(k_loopFavour);
    }
    else if (a_recipe.Kind != MotionKind::TurnOnSpot)
    {
        // The trajectory times run from the furthest past to the furthest future, here -0.4 to
        // 1.0, so past is 0.4 s and future 1.0 s. An arc of 3 s then has 3.0 over 0 to 0.4 and
        // over 2 to 3, and 1.2 between them.
        const float past = -MotionTrajectoryTimes().front();
        const float future = MotionTrajectoryTimes().back();
        // Clips that begin under way made up their past; those that end under way, their future.
        // The first range holding a time gives its value.
        if (a_recipe.Kind != MotionKind::Start)
        {
            track.AddTag(0.0f, past);
            values.push_back(k_edgeFavour);
        }
        if (a_recipe.Kind != MotionKind::Stop)
        {
            // In a clip shorter than the future reach the start is held at 0, so this range covers
            // the whole clip and the passing favour below never shows.
            track.AddTag(std::max(0.0f, a_length - future), a_length);
            values.push_back(k_edgeFavour);
        }
        // Stops are the one way to come to rest and stay neutral.
        if (a_recipe.Kind != MotionKind::Stop)
        {
            // Added after the edges on purpose: it spans the whole clip, and placed first it would
            // hide both of them.
            track.AddTag(0.0f, a_length);
            values.push_back(k_passingFavour);
        }
    }
    // The values are set by range index, so the ranges must all be in place and FitValues run
    // before the loop.
    track.FitValues();
    for (size_t range = 0; range < values.size(); ++range)
        track.SetTagValue(static_cast<int>(range), values[range]);
}
} // namespace

Kiv::ETags MotionFavourTag(const std::string& a_name) { return Favour(a_name); }

const std::vector<float>& MotionTrajectoryTimes()
{
    // Keep these ascending, with the first negative and the last positive: AddPoseFavour takes the
    // front as the reach into the past and the back as the reach into the future.
    static const std::vector<float> times = {-0.4f, -0.2f, 0.2f, 0.4f, 0.7f, 1.0f};
    return times;
}

const std::vector<std::string>& MotionTagNames()
{
    // Crouch is bit 0 and Strafe bit 1. A new name belongs after these, since inserting one
    // earlier would move the bits of those behind it. The list is made on the first call, and the
    // reference stays good for the rest of the run.
    static const std::vector<std::string> names = Padded({"Crouch", "Strafe"}, "Tag ");
    return names;
}

const std::vector<std::string>& MotionFavourTagNames()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> list = Padded({"Walk", "Run", "Sprint"}, "Favour Tag ");
        // Ids count from 1 and the list from 0, so id 22 is index 21 and replaces the filler
        // "Favour Tag 21". Favour("BigJump") then gives 1 << 21.
        list[k_bigJumpFavourTag - 1] = "BigJump";
        return list;
    }();
    return names;
}

const std::vector<std::string>& MotionUserTagNames()
{
    // Thirteen names and then fillers from "User Tag 13". The moves name their tags by these
    // strings, and WriteMotionAssets turns each into its index here, so both spellings have to
    // agree.
    static const std::vector<std::string> names =
        Padded({"DisableGravity", "DisableCollision", "DisableFootPlacement", "EnableHandIK", "EnableFootIK",
                "IgnoreRootMotion", "IgnoreRootMotionX", "IgnoreRootMotionY", "IgnoreRootMotionZ", "IgnoreRootRotation",
                "ZeroizeGroundSpeed", "ZeroizeSpeedY", "MidairExitRegion"},
               "User Tag ");
    return names;
}

const std::vector<std::string>& MotionEventNames()
{
    static const std::vector<std::string> names = []
    {
        // Eight fixed events come first and the parkour moves follow in the order ParkourMoves
        // gives them. This list is not padded, so its length grows with the moves.
        std::vector<std::string> all = {"Turn90_Left", "Turn90_Right", "Turn180_Left",   "Turn180_Right",
                                        k_jumpEvent,   k_landEvent,    k_landHeavyEvent, k_landRollEvent};
        for (const ParkourMove& move : ParkourMoves())
            all.push_back(move.Name);
        return all;
    }();
    return names;
}

Engine::Result<MotionAssetsSummary> WriteMotionAssets(const std::filesystem::path& a_folder)
{
    std::error_code error;
    // A folder that already exists is no error here. The error code overload is used so that a
    // failure comes back as a result and not as an exception.
    std::filesystem::create_directories(a_folder, error);
    if (error)
        return Engine::LoadError{a_folder.string(), fmt::format("cannot make the folder: {}", error.message())};
    Writer writer(a_folder);
    // The model goes first because the settings take writer.m_model just below.
    if (Engine::Result<void> model = writer.Model(); !model)
        return model.Error();

    auto settings = Engine::Asset::Create<KivEditor::KivPreProcessData>("Locomotion");
    settings->m_targetPrefab = writer.m_model;
    settings->m_poseInterval = k_motionPoseInterval;
    settings->m_trajectoryTimes = MotionTrajectoryTimes();
    settings->m_poseJoints = {{"Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot", Engine::HumanBone::LeftFoot},
                              {"Hips/RightUpperLeg/RightLowerLeg/RightFoot", Engine::HumanBone::RightFoot},
                              {"Hips", Engine::HumanBone::Hips}};
    settings->Names.m_tagNames = MotionTagNames();
    settings->Names.m_favourTagNames = MotionFavourTagNames();
    settings->Names.m_userTagNames = MotionUserTagNames();
    settings->m_eventNames = MotionEventNames();
    settings->Entries.m_compositeCategories = {KivEditor::CompositeCategory("Locomotion"),
                                               KivEditor::CompositeCategory("Moves")};
    // These two references point into the category vector, so no category may be added after this
    // line: growing the vector could move its elements and leave both dangling.
    auto& locomotion = settings->Entries.m_compositeCategories[0].Composites;
    auto& moves = settings->Entries.m_compositeCategories[1].Composites;

    MotionAssetsSummary summary;
    std::map<std::string, KivEditor::ClipFile> idles;
    // The composite's name is also its file name, so names must differ across locomotion and moves
    // together. The count goes up before the save, which does no harm, as a failed save returns an
    // error and no summary.
    const auto save = [&](const std::shared_ptr<KivAnimationClipComposite>& a_composite) -> Engine::Result<void>
    {
        ++summary.Composites;
        return writer.Save(a_composite, a_composite->CompositeName + ".json");
    };
    for (const MotionRecipe& recipe : LocomotionRecipes())
    {
        const std::shared_ptr<Engine::AnimationClip> clip = MakeClip(recipe);
        Engine::Result<KivEditor::ClipFile> file = writer.Clip(clip);
        if (!file)
            return file.Error();
        // Idle clips are written as files but get no composite. They wait here by name until the
        // idle sets below pick them up.
        if (recipe.Kind == MotionKind::Idle)
        {
            idles[recipe.Name] = file.Value();
            continue;
        }
        // Crouched clips that keep facing one way serve crouching while strafing; those that face
        // the way they go serve crouching alone, the straight ahead ones both.
        std::vector<std::pair<std::string, ETags>> uses;
        if (recipe.Style.Crouch && recipe.Kind != MotionKind::Crouch && recipe.Kind != MotionKind::Idle)
            uses.emplace_back(recipe.Name, Tag("Crouch"));
        else if (recipe.Kind == MotionKind::Crouch)
        {
            // One crouched clip can serve twice: a recipe named "Crouch_Forward" yields a
            // composite tagged Crouch and Strafe, and "Crouch_Forward_Turning" tagged Crouch
            // alone. Both point to the same file.
            uses.emplace_back(recipe.Name, Tag("Crouch") | Tag("Strafe"));
            if (recipe.Name.starts_with("Crouch_Forward"))
                uses.emplace_back(recipe.Name + "_Turning", Tag("Crouch"));
        }
        else if (recipe.Kind == MotionKind::Strafe)
            uses.emplace_back(recipe.Name, Tag("Strafe"));
        else
            uses.emplace_back(recipe.Name, ETags::None);
        for (const auto& [name, tags] : uses)
        {
            // The pace is read from the recipe's name and not from the use's, and the cost ranges
            // come from the same recipe, so the uses of one clip differ in name and required tags
            // alone.
            auto composite = MakeComposite(name, file.Value(), *clip, tags, PaceTags(recipe.Name));
            AddPoseFavour(*composite, recipe, clip->Length);
            // For a turn on the spot the recipe keeps the angle in Path.StrafeYaw, negative to the
            // left, which is the form AddTurnEvent expects.
            if (recipe.Kind == MotionKind::TurnOnSpot)
                AddTurnEvent(*composite, *clip, recipe.Path.StrafeYaw);
            if (Engine::Result<void> saved = save(composite); !saved)
                return saved.Error();
            locomotion.push_back(composite);
        }
    }

    // Standing still, for each set of required tags.
    const std::pair<ETags, const char*> idleSets[] = {{ETags::None, "Idle"},
                                                      {Tag("Strafe"), "Idle"},
                                                      {Tag("Crouch"), "CrouchIdle"},
                                                      {Tag("Crouch") | Tag("Strafe"), "CrouchIdle"}};
    // Runs after the recipes because it needs four idle clips by name: "Idle", "Idle_Shift",
    // "CrouchIdle" and "CrouchIdle_Shift". A missing one makes at() throw std::out_of_range,
    // unlike the other failures here, which return an error.
    for (const auto& [tags, name] : idleSets)
    {
        auto idle = Engine::Asset::Create<KivAnimationIdleSet>(name);
        idle->SetPrimaryAnim(idles.at(name));
        idle->AddSecondaryAnim(idles.at(fmt::format("{}_Shift", name)));
        idle->Tags = tags;
        idle->MinLoops = 1;
        idle->MaxLoops = 3;
        // Two sets share each name, so the running count keeps their files apart: "Idle_0.json",
        // "Idle_1.json", "CrouchIdle_2.json" and "CrouchIdle_3.json".
        if (Engine::Result<void> saved = writer.Save(idle, fmt::format("{}_{}.json", name, summary.IdleSets)); !saved)
            return saved.Error();
        settings->Entries.m_animIdleSets.push_back(idle);
        ++summary.IdleSets;
    }

    // Jumps, landings and the fall.
    for (const MoveClip& move : MoveClips())
    {
        Engine::Result<KivEditor::ClipFile> file = writer.Clip(move.Clip);
        if (!file)
            return file.Error();
        // A clip with a fall position becomes a point of the one blend space and gets neither
        // composite nor event. The space is made when the first such clip turns up.
        if (move.FallPosition)
        {
            if (settings->Entries.m_blendSpaces.empty())
            {
                auto space = Engine::Asset::Create<KivEditor::KivBlendSpace>(k_fallingBlendSpace);
                space->m_blendSpaceName = k_fallingBlendSpace;
                settings->Entries.m_blendSpaces.push_back(space);
            }
            auto& space = *settings->Entries.m_blendSpaces.front();
            // Clips and positions are matched by index, so the two must be pushed together.
            space.m_clips.push_back(file.Value());
            space.m_positions.push_back(*move.FallPosition);
            continue;
        }
        auto composite = MakeComposite(move.Clip->Name, file.Value(), *move.Clip, ETags::None,
                                       move.BigJump ? Favour("BigJump") : ETags::None);
        composite->Events.push_back(move.Marker);
        for (const auto& [tag, range] : move.UserTags)
        {
            // The track is known by the tag's index in MotionUserTagNames, so
            // "DisableFootPlacement" gives 2. The range holds its start in x and its end in y, in
            // seconds of the clip.
            auto track = std::make_shared<KivEditor::TagTrackBase>(
                static_cast<int>(std::find(MotionUserTagNames().begin(), MotionUserTagNames().end(), tag) -
                                 MotionUserTagNames().begin()),
                tag, move.Clip->Length);
            track->AddTag(range.x, range.y);
            composite->UserBoolTracks.push_back(track);
        }
        if (Engine::Result<void> saved = save(composite); !saved)
            return saved.Error();
        moves.push_back(composite);
    }
    // Left until the loop is over, when the space holds all its clips: AnimLength is asked of the
    // finished space, and the tracks are repaired to that length before saving.
    for (const auto& space : settings->Entries.m_blendSpaces)
    {
        space->Tracks.Repair(space->AnimLength(), true);
        if (Engine::Result<void> saved = writer.Save(space, space->m_blendSpaceName + ".json"); !saved)
            return saved.Error();
        ++summary.BlendSpaces;
    }
    // Last, since the settings refer to the composites, idle sets and blend spaces saved above.
    if (Engine::Result<void> saved = writer.Save(settings, k_motionSettingsFile); !saved)
        return saved.Error();
    return summary;
}
} // namespace Content
