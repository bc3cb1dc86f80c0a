/*
 * Keeps bake settings in engine assets whose Fields methods hand the stored members, each under a
 * string key, to a visitor. KivPreProcessData and AnimationModule both embed an EntryLists, so the
 * passes over entries are written once for the two. A module set as an override replaces its group
 * of settings as a whole, which is why readers should use accessors such as PoseJoints and
 * TagNames instead of the raw members. OnEnable repairs lists and sets owners before the entries
 * are used.
 */
#pragma once

// The settings a database is baked from: the character model, pose interval, trajectory times,
// matched joints, the tag, user-tag and event names, and the authored entries (composites by
// category, idle sets, blend spaces), with reusable modules of entries and the small modules that
// can stand in for the model and joint settings, the tag names and the event names.

#include "engine/core/asset.h"
#include "motion/bake/animation_file.h"
#include "motion/bake/blend_space.h"
#include "motion/bake/clip_composite.h"
#include "motion/bake/idle_set.h"
#include "motion/database/anim_data.h"

#include <memory>
#include <string>
#include <vector>

namespace KivEditor
{
enum class EJointVelocityCalculationMethod : std::int32_t
{
    BodyVelocityDependent = 0, // the pose's body velocity is taken off each joint's velocity
    Independent = 1,
};

// Carries both a path and a bone id for one joint; the id is Hips until another is set.
struct PoseJoint
{
    std::string BoneName; // path below the model, '/'-separated
    Kiv::HumanBodyBones BoneId = Kiv::HumanBodyBones::Hips;

    template <class A>
    void Fields(A& a)
    {
        a("BoneName", BoneName);
        a("BoneId", BoneId);
    }
};

// A named group of composites with option values of its own. Its index in the list serves as its
// id, so removing a category shifts the ids after it.
struct CompositeCategory
{
    std::string CatagoryName;
    // Slots may be null: ForEachComposite skips them, while AreKivAnimsValid reports them as a
    // failure.
    std::vector<std::shared_ptr<KivAnimationClipComposite>> Composites;
    bool IgnoreEdges_default = false;
    // The one switch of the four that starts on, as in AnimModuleDefaults.
    bool Extrapolate_default = true;
    bool FlattenTrajectory_default = false;
    bool RuntimeSplicing_default = false;
    Kiv::ETags RequireTags_default = Kiv::ETags::None;
    Kiv::ETags FavourTags_default = Kiv::ETags::None;

    // Needed by the copy functions, which make blank categories through resize and an emplace_back
    // without arguments.
    CompositeCategory() = default;
    // Explicit, so a string does not turn into a category by accident; Repair builds its category
    // in place through this constructor.
    explicit CompositeCategory(std::string a_name) : CatagoryName(std::move(a_name)) {}

    template <class A>
    void Fields(A& a)
    {
        // The key is spelled like the member. Changing the spelling in one place alone would make
        // the two differ.
        a("CatagoryName", CatagoryName);
        a("Composites", Composites);
        a("IgnoreEdges_default", IgnoreEdges_default);
        a("Extrapolate_default", Extrapolate_default);
        a("FlattenTrajectory_default", FlattenTrajectory_default);
        a("RuntimeSplicing_default", RuntimeSplicing_default);
        a("RequireTags_default", RequireTags_default);
        a("FavourTags_default", FavourTags_default);
    }
};

// Option values that a module carries next to its entries. The four switches and the two tag masks
// start out the same as those of a new CompositeCategory, but the two sets are separate, and a
// change in one does not reach the other.
struct AnimModuleDefaults
{
    bool IgnoreEdges = false;
    bool Extrapolate = true;
    bool FlattenTrajectory = false;
    bool RuntimeSplicing = false;
    EBlendSpaceType BlendSpaceType = EBlendSpaceType::ScatterX;
    Engine::Vec2 ScatterSpacing{0.05f, 0.05f};
    bool NormalizeBlendSpace = true;
    Engine::Vec2 BlendSpaceMagnitude{1.0f, 1.0f};
    Engine::Vec2 BlendSpaceSmoothing{0.25f, 0.25f};
    int MinLoops = 1;
    int MaxLoops = 2;
    Kiv::ETags RequireTags = Kiv::ETags::None;
    Kiv::ETags FavourTags = Kiv::ETags::None;

    template <class A>
    void Fields(A& a)
    {
        a("IgnoreEdges", IgnoreEdges);
        a("Extrapolate", Extrapolate);
        a("FlattenTrajectory", FlattenTrajectory);
        a("RuntimeSplicing", RuntimeSplicing);
        a("BlendSpaceType", BlendSpaceType);
        a("ScatterSpacing", ScatterSpacing);
        a("NormalizeBlendSpace", NormalizeBlendSpace);
        a("BlendSpaceMagnitude", BlendSpaceMagnitude);
        a("BlendSpaceSmoothing", BlendSpaceSmoothing);
        a("MinLoops", MinLoops);
        a("MaxLoops", MaxLoops);
        a("RequireTags", RequireTags);
        a("FavourTags", FavourTags);
    }
};

// Replaces the model, the joints, the trajectory times and the bone lookup flag together. An empty
// list here hides a filled one in the settings. The pose interval is not part of it and still
// comes from the settings.
class MotionMatchConfigModule : public Engine::AssetOf<MotionMatchConfigModule>
{
public:
    static constexpr std::string_view k_assetType = "MotionMatchConfigModule";
    ModelRef m_targetPrefab;
    std::vector<PoseJoint> m_poseJoints;
    std::vector<float> m_trajectoryTimes;
    bool m_getBonesByName = false;

    template <class A>
    void Fields(A& a)
    {
        a("m_targetPrefab", m_targetPrefab);
        a("m_poseJoints", m_poseJoints);
        a("m_trajectoryTimes", m_trajectoryTimes);
        a("m_getBonesByName", m_getBonesByName);
    }
};

// The three tag-name lists, each of 32 names.
struct TagNameLists
{
    // The index of a name is its tag id, so reordering a list changes which id each name belongs
    // to.
    std::vector<std::string> m_tagNames;
    std::vector<std::string> m_favourTagNames;
    // Here the index also selects the bit that GetUserTagId returns, so moving a name from index 1
    // to index 3 changes its value from 2 to 8.
    std::vector<std::string> m_userTagNames;

    // Rebuilds every list that does not hold exactly 32 names.
    void Repair();
    // Returns a fresh list each time; Repair and InitTagList store it in place of the old one.
    static std::vector<std::string> DefaultTagNames();
    static std::vector<std::string> DefaultFavourTagNames();
    static std::vector<std::string> DefaultUserTagNames();
};

// Supplies all three name lists at once to any settings or module that refers to it; one list
// cannot be overridden alone.
class TagNamingModule : public Engine::AssetOf<TagNamingModule>
{
public:
    static constexpr std::string_view k_assetType = "TagNamingModule";
    TagNameLists Names;

    template <class A>
    void Fields(A& a)
    {
        // The lists go out under flat keys without a trace of Names, the same three keys that
        // KivPreProcessData uses.
        a("m_tagNames", Names.m_tagNames);
        a("m_favourTagNames", Names.m_favourTagNames);
        a("m_userTagNames", Names.m_userTagNames);
    }

protected:
    // A new module has empty lists, and a length of 0 is not 32, so this fills in the default
    // names.
    void OnEnable() override { Names.Repair(); }
};

// Event names have no fixed count, unlike tag names, so there is nothing to repair when the asset
// is enabled.
class EventNamingModule : public Engine::AssetOf<EventNamingModule>
{
public:
    static constexpr std::string_view k_assetType = "EventNamingModule";
    std::vector<std::string> m_eventNames;

    template <class A>
    void Fields(A& a)
    {
        a("m_eventNames", m_eventNames);
    }
};

// The entries both a settings asset and a module hold.
struct EntryLists
{
    std::vector<CompositeCategory> m_compositeCategories;
    // As with composites, a slot here or in m_blendSpaces may be null, and code that walks the
    // lists has to check for it.
    std::vector<std::shared_ptr<KivAnimationIdleSet>> m_animIdleSets;
    std::vector<std::shared_ptr<KivBlendSpace>> m_blendSpaces;

    // One "Composite Category" when there is none.
    void Repair();
    // Calls a_visit with every composite of every category, in order; missing ones are skipped.
    template <class F>
    void ForEachComposite(F&& a_visit) const
    {
        // The method is const, yet the visitor gets a composite it can change, because constness
        // stops at the shared pointer. The visitor must not add or remove categories or
        // composites, as that could invalidate the loops' iterators.
        for (const CompositeCategory& category : m_compositeCategories)
            for (const std::shared_ptr<KivAnimationClipComposite>& composite : category.Composites)
                if (composite)
                    a_visit(*composite);
    }
    // Every composite, idle set and blend space learns its owner.
    void Adopt(KivPreProcessData* a_settings, AnimationModule* a_module);
    // The composite list of a category; none past the end.
    std::vector<std::shared_ptr<KivAnimationClipComposite>>* GetCompositeCategoryList(int a_categoryId);
    void ValidateEventMarkers(const std::vector<std::string>& a_eventNames);
    // Calls VerifyData on composites first, then idle sets, then blend spaces.
    void ValidateData();
    // True means that no present entry objected, which includes having no entries at all.
    bool CheckAnimationCompatibility(bool a_useGeneric) const;
};

// A reusable set of entries that several settings can share. It has no joints, names or events of
// its own: without the matching override module its accessors answer with null, false, "Null" or
// None.
class AnimationModule : public Engine::AssetOf<AnimationModule>
{
public:
    static constexpr std::string_view k_assetType = "AnimationModule";

    bool m_hideSubAssets = true;
    // The copy functions copy these three pointers, not the modules behind them, so an edit to one
    // naming or config module shows in every asset that refers to it.
    std::shared_ptr<MotionMatchConfigModule> m_overrideConfigModule;
    std::shared_ptr<TagNamingModule> m_overrideTagModule;
    std::shared_ptr<EventNamingModule> m_overrideEventModule;
    AnimModuleDefaults m_animModuleDefaults;
    // Owned by the module: AdoptEntries on the settings names the module, not the settings, as the
    // owner of these entries.
    EntryLists Entries;
    bool m_moduleFoldout = false; // editor panel states
    bool m_compositeFoldout = false;
    bool m_idleSetFoldout = false;
    bool m_blendSpaceFoldout = false;

    template <class A>
    void Fields(A& a)
    {
        a("m_hideSubAssets", m_hideSubAssets);
        a("m_overrideConfigModule", m_overrideConfigModule);
        a("m_overrideTagModule", m_overrideTagModule);
        a("m_overrideEventModule", m_overrideEventModule);
        a("m_animModuleDefaults", m_animModuleDefaults);
        // Entries is flattened into three keys, which match those of KivPreProcessData, so moving
        // a list inside the struct need not change its key.
        a("m_compositeCategories", Entries.m_compositeCategories);
        a("m_animIdleSets", Entries.m_animIdleSets);
        a("m_blendSpaces", Entries.m_blendSpaces);
        a("m_moduleFoldout", m_moduleFoldout);
        a("m_compositeFoldout", m_compositeFoldout);
        a("m_idleSetFoldout", m_idleSetFoldout);
        a("m_blendSpaceFoldout", m_blendSpaceFoldout);
    }

    // Null without a config module, whereas KivPreProcessData falls back to a model of its own.
    ModelRef Prefab() const { return m_overrideConfigModule ? m_overrideConfigModule->m_targetPrefab : nullptr; }
    // A missing config module counts as false.
    bool GetBonesByName() const { return m_overrideConfigModule && m_overrideConfigModule->m_getBonesByName; }
    // "Null" without a tag module or with an empty list.
    std::string GetTagName(int a_id) const;
    // Same lookup as GetTagName, on the favour-tag list of the tag module.
    std::string GetFavourTagName(int a_id) const;
    std::string GetUserTagName(int a_id) const;
    Kiv::EUserTags GetUserTagId(const std::string& a_name) const;
    // Does nothing without an event module.
    void ValidateEventMarkers();
    // Checks the event markers first and then runs VerifyData on the entries.
    void ValidateData();
    // True only if each slot is filled and each entry has its first or primary clip; a module
    // without entries passes.
    bool AreKivAnimsValid() const;
    // Editing copies. Categories copy as blank ones (their content is the editor's to fill); idle
    // sets and blend spaces copy as new assets, mirrored or plain.
    void CopyCompositeCategory(const AnimationModule* a_animModule, int a_compositeCategoryId);
    // As above with settings as the source; a null source changes nothing.
    void CopyCompositeCategory(const KivPreProcessData* a_preProcessData, int a_compositeCategoryId);
    // Appends to the existing entries, so calling it twice adds the copies twice.
    void CopyModuleMirrored(const AnimationModule* a_animModule);
    // Replaces the existing entries with plain, unmirrored copies.
    void CopyPreProcessData(const KivPreProcessData* a_preProcessData);
    // Gives direct access to the stored defaults, so a write through the reference changes the
    // module.
    AnimModuleDefaults& DefaultSettings() { return m_animModuleDefaults; }

protected:
    void OnEnable() override;
};

// The asset a bake starts from. Its raw members hold the asset's own values and may be hidden by
// an override module, so code that needs the values in force has to call the accessors.
class KivPreProcessData : public Engine::AssetOf<KivPreProcessData>
{
public:
    static constexpr std::string_view k_assetType = "KivPreProcessData";

    // Ignored by Prefab() while a config module is set, even if that module has no model.
    ModelRef m_targetPrefab;
    // Has no counterpart in MotionMatchConfigModule, so this value applies with or without an
    // override.
    float m_poseInterval = 0.1f;
    std::vector<float> m_trajectoryTimes; // ascending, past times negative
    std::vector<PoseJoint> m_poseJoints;
    TagNameLists Names;
    // Hidden while an event module is set, even one whose list is empty.
    std::vector<std::string> m_eventNames;
    bool m_getBonesByName = false;
    std::string m_lastSaveDirectory;
    bool m_hideSubAssets = true;
    EJointVelocityCalculationMethod m_jointVelocityGlobal = EJointVelocityCalculationMethod::BodyVelocityDependent;
    // Only the entries held directly; those of m_animModules stay in their modules and are not
    // reached by the passes over this member.
    EntryLists Entries;
    // Each of these three may be null, and each overrides its own group of values independently of
    // the other two.
    std::shared_ptr<MotionMatchConfigModule> m_overrideConfigModule;
    std::shared_ptr<TagNamingModule> m_overrideTagModule;
    std::shared_ptr<EventNamingModule> m_overrideEventModule;
    // The Add functions keep this free of nulls and repeats, but AnimationModules() hands out the
    // list itself, so AdoptEntries still checks for null.
    std::vector<std::shared_ptr<AnimationModule>> m_animModules;
    std::shared_ptr<MotionTimingPresets> m_motionTimingPresets;
    bool m_embedAnimClipsInAnimData = false;
    bool m_generateModifiedClipsOnPreProcess = false;
    std::shared_ptr<Kiv::KivAnimData> m_lastCreatedAnimData; // the last database made from it
    // Editor panel states, stored with the asset.
    bool m_generalFoldout = true;
    bool m_trajectoryFoldout = true;
    bool m_poseFoldout = true;
    bool m_animationFoldout = true;
    bool m_animModuleFoldout = true;
    bool m_compositeFoldout = false;
    bool m_idleSetFoldout = false;
    bool m_blendSpaceFoldout = false;
    bool m_metaDataFoldout = true;
    bool m_tagsFoldout = false;
    bool m_favourTagsFoldout = false;
    bool m_userTagsFoldout = false;
    bool m_eventsFoldout = false;
    bool m_motionTimingFoldout = true;
    bool m_preProcessFoldout = true;

    template <class A>
    void Fields(A& a)
    {
        a("m_targetPrefab", m_targetPrefab);
        a("m_poseInterval", m_poseInterval);
        a("m_trajectoryTimes", m_trajectoryTimes);
        a("m_poseJoints", m_poseJoints);
        // The name lists and the entry lists are written under flat keys, so Names and Entries do
        // not appear in the stored form.
        a("m_tagNames", Names.m_tagNames);
        a("m_favourTagNames", Names.m_favourTagNames);
        a("m_userTagNames", Names.m_userTagNames);
        a("m_eventNames", m_eventNames);
        a("m_getBonesByName", m_getBonesByName);
        a("m_lastSaveDirectory", m_lastSaveDirectory);
        // Goes through RunTime instead of the plain call used for the other fields, so a visitor
        // has to offer both.
        a.RunTime("m_lastCreatedAnimData", m_lastCreatedAnimData);
        a("m_hideSubAssets", m_hideSubAssets);
        a("m_jointVelocityGlobal", m_jointVelocityGlobal);
        a("m_compositeCategories", Entries.m_compositeCategories);
        a("m_overrideConfigModule", m_overrideConfigModule);
        a("m_overrideTagModule", m_overrideTagModule);
        a("m_overrideEventModule", m_overrideEventModule);
        a("m_animModules", m_animModules);
        a("m_animIdleSets", Entries.m_animIdleSets);
        a("m_blendSpaces", Entries.m_blendSpaces);
        a("m_motionTimingPresets", m_motionTimingPresets);
        a("m_embedAnimClipsInAnimData", m_embedAnimClipsInAnimData);
        a("m_generateModifiedClipsOnPreProcess", m_generateModifiedClipsOnPreProcess);
        a("m_generalFoldout", m_generalFoldout);
        a("m_trajectoryFoldout", m_trajectoryFoldout);
        a("m_poseFoldout", m_poseFoldout);
        a("m_animationFoldout", m_animationFoldout);
        a("m_animModuleFoldout", m_animModuleFoldout);
        a("m_compositeFoldout", m_compositeFoldout);
        a("m_idleSetFoldout", m_idleSetFoldout);
        a("m_blendSpaceFoldout", m_blendSpaceFoldout);
        a("m_metaDataFoldout", m_metaDataFoldout);
        a("m_tagsFoldout", m_tagsFoldout);
        a("m_favourTagsFoldout", m_favourTagsFoldout);
        a("m_userTagsFoldout", m_userTagsFoldout);
        a("m_eventsFoldout", m_eventsFoldout);
        a("m_motionTimingFoldout", m_motionTimingFoldout);
        a("m_preProcessFoldout", m_preProcessFoldout);
    }

    // The module's model is returned as it is; a null there does not fall back to m_targetPrefab.
    ModelRef Prefab() const { return m_overrideConfigModule ? m_overrideConfigModule->m_targetPrefab : m_targetPrefab; }
    // Changes the settings' own model only, so with a config module set Prefab() goes on returning
    // the module's.
    void SetPrefab(ModelRef a_model) { m_targetPrefab = std::move(a_model); }
    // The copy functions of AnimationModule read these three to take over the overrides
    // themselves; code that wants the values should use the accessors below.
    const std::shared_ptr<MotionMatchConfigModule>& OverrideConfigModule() const { return m_overrideConfigModule; }
    const std::shared_ptr<TagNamingModule>& OverrideTagModule() const { return m_overrideTagModule; }
    const std::shared_ptr<EventNamingModule>& OverrideEventModule() const { return m_overrideEventModule; }
    float PoseInterval() const { return m_poseInterval; }
    const std::vector<PoseJoint>& PoseJoints() const;
    const std::vector<float>& TrajectoryPoints() const;
    bool GetBonesByName() const;
    const std::vector<std::string>& TagNames() const;
    const std::vector<std::string>& FavourTagNames() const;
    const std::vector<std::string>& UserTagNames() const;
    const std::vector<std::string>& EventNames() const;
    // This and the next two give changeable access to the lists. An entry added this way has no
    // owner until AdoptEntries runs or the caller sets one.
    std::vector<CompositeCategory>& CompositeCategories() { return Entries.m_compositeCategories; }
    std::vector<std::shared_ptr<KivAnimationIdleSet>>& AnimationIdleSets() { return Entries.m_animIdleSets; }
    std::vector<std::shared_ptr<KivBlendSpace>>& BlendSpaces() { return Entries.m_blendSpaces; }
    std::vector<std::shared_ptr<AnimationModule>>& AnimationModules() { return m_animModules; }
    EJointVelocityCalculationMethod UseGlobalJointVelocity() const { return m_jointVelocityGlobal; }
    bool EmbedClips() const { return m_embedAnimClipsInAnimData; }
    bool GenerateModifiedClips() const { return m_generateModifiedClipsOnPreProcess; }
    // Null until a database has been recorded through SetLastSavedAnimData or loaded with the
    // asset.
    const std::shared_ptr<Kiv::KivAnimData>& LastSavedAnimData() const { return m_lastCreatedAnimData; }
    void SetLastSavedAnimData(std::shared_ptr<Kiv::KivAnimData> a_data) { m_lastCreatedAnimData = std::move(a_data); }
    const std::string& LastSaveDirectory() const { return m_lastSaveDirectory; }
    void SetLastSaveDirectory(std::string a_directory) { m_lastSaveDirectory = std::move(a_directory); }

    // Logs and changes nothing for a null module or one already in the list.
    void AddAnimationModule(const std::shared_ptr<AnimationModule>& a_animModule);
    // Adds the usable modules and logs the rest; an empty list only gives a warning.
    void AddAnimationModules(const std::vector<std::shared_ptr<AnimationModule>>& a_animModules);
    // Bakes a new database from these settings; none when the bake cannot run (logged).
    std::shared_ptr<Kiv::KivAnimData> PreProcessAnimationDataRuntime();
    // Reads the list in force, from the tag module or from these settings, and gives "Null" for an
    // id outside it.
    std::string GetTagName(int a_id) const;
    std::string GetFavourTagName(int a_id) const;
    std::string GetUserTagName(int a_id) const;
    // None for an unknown name, otherwise a value with a single bit set.
    Kiv::EUserTags GetUserTagId(const std::string& a_name) const;
    // Null for an id out of range, so the result has to be checked before use.
    std::vector<std::shared_ptr<KivAnimationClipComposite>>* GetCompositeCategoryList(int a_categoryId)
    {
        return Entries.GetCompositeCategoryList(a_categoryId);
    }
    // Checks against the event names in force, so an event module decides which names count.
    void ValidateEventMarkers();
    void ValidateData();
    // Looks at the entries held directly, not at those of the modules.
    bool CheckAnimationCompatibility(bool a_useGeneric) const
    {
        return Entries.CheckAnimationCompatibility(a_useGeneric);
    }
    // Discards renamed tags in the settings' own list. While a tag module is set, TagNames() goes
    // on returning the module's list, so the reset does not show there.
    void InitTagList() { Names.m_tagNames = TagNameLists::DefaultTagNames(); }
    void InitFavourTagList() { Names.m_favourTagNames = TagNameLists::DefaultFavourTagNames(); }
    void InitUserTagList() { Names.m_userTagNames = TagNameLists::DefaultUserTagNames(); }
    // Speed-modified variants of every composite and then every blend space; the entries' own
    // operations do nothing in this system.
    void GenerateModifiedAnimations(const std::string& a_directory);
    // Counterpart of GenerateModifiedAnimations; it takes no directory and passes none on.
    void ScrapModifiedAnimations();
    // Tells every entry of these settings and of their modules who owns it.
    void AdoptEntries();

protected:
    // Repairs the name and category lists, then runs AdoptEntries, which reaches the modules'
    // entries too.
    void OnEnable() override;
};
} // namespace KivEditor
