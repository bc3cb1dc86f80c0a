/*
 * Keeps animation entries and their naming lists consistent and starts the bake that reads them.
 * Settings and modules both hold an EntryLists, whose passes over composites, idle sets and blend
 * spaces do the shared work; OnEnable repairs the lists and then tells the entries their owner.
 * Names come from an override module where one is set; otherwise the settings use their own lists,
 * while a module has none. The copy functions fill a module from another module or from settings,
 * and PreProcessAnimationDataRuntime hands the settings to a KivPreProcessor.
 */
#include "motion/bake/pre_process_data.h"

#include "engine/core/log.h"
#include "motion/bake/pre_processor.h"

#include <algorithm>
#include <fmt/format.h>

namespace KivEditor
{
namespace
{
// Matches the 32 single-bit values that UserTagOf can return.
constexpr size_t k_tagNameCount = 32;

std::vector<std::string> Numbered(const char* a_prefix, int a_count)
{
    std::vector<std::string> names;
    names.reserve(33);
    // Counts from 1, so index 0 holds the name ending in 1 and the name at index 4 ends in 5.
    for (int i = 1; i <= a_count; ++i)
        names.push_back(fmt::format("{}{}", a_prefix, i));
    return names;
}

// An empty list, a negative id and an id past the end all give the text "Null" rather than an
// empty string.
std::string NameAt(const std::vector<std::string>& a_names, int a_id)
{
    if (a_names.empty())
        return "Null";
    return a_id >= 0 && a_id < static_cast<int>(a_names.size()) ? a_names[static_cast<size_t>(a_id)] : "Null";
}

// The position of a name picks its bit: index 0 gives 1, index 2 gives 4, index 5 gives 32. The
// first of several equal names wins, and an unknown name gives None.
Kiv::EUserTags UserTagOf(const std::vector<std::string>& a_names, const std::string& a_name)
{
    const auto found = std::find(a_names.begin(), a_names.end(), a_name);
    if (found == a_names.end())
        return Kiv::EUserTags::None;
    // The remainder keeps the shift below 32, since shifting a 32-bit value by 32 or more is
    // undefined. In a longer list index 33 would share bit 1 with index 1.
    return static_cast<Kiv::EUserTags>(1u << (static_cast<unsigned>(found - a_names.begin()) % 32u));
}
} // namespace

std::vector<std::string> TagNameLists::DefaultTagNames()
{
    // Thirty numbered names and two fixed ones make up the 32 that Repair asks for. With any other
    // total, Repair would replace the list each time it ran.
    std::vector<std::string> names = Numbered("Tag ", 30);
    names.emplace_back("DoNotUse");
    names.emplace_back("Reserved");
    return names;
}

std::vector<std::string> TagNameLists::DefaultFavourTagNames() { return Numbered("Favour Tag ", 32); }

std::vector<std::string> TagNameLists::DefaultUserTagNames() { return Numbered("User Tag ", 32); }

// The length is the only test. Edited names survive in a list of 32, but a list of 31 or 33 is
// replaced whole and loses them.
void TagNameLists::Repair()
{
    if (m_tagNames.size() != k_tagNameCount)
        m_tagNames = DefaultTagNames();
    if (m_favourTagNames.size() != k_tagNameCount)
        m_favourTagNames = DefaultFavourTagNames();
    if (m_userTagNames.size() != k_tagNameCount)
        m_userTagNames = DefaultUserTagNames();
}

void EntryLists::Repair()
{
    // One category is enough to leave the list alone, even if it holds no composites.
    if (m_compositeCategories.empty())
        m_compositeCategories.emplace_back("Composite Category");
}

// The callers here pass one owner and null for the other. Composites and idle sets store both
// pointers, so the null also clears a former owner of the other kind.
void EntryLists::Adopt(KivPreProcessData* a_settings, AnimationModule* a_module)
{
    ForEachComposite(
        [&](KivAnimationClipComposite& a_composite)
        {
            a_composite.m_targetPreProcessData = a_settings;
            a_composite.m_targetAnimModule = a_module;
        });
    for (const std::shared_ptr<KivAnimationIdleSet>& idleSet : m_animIdleSets)
        if (idleSet)
        {
            idleSet->m_targetPreProcessData = a_settings;
            idleSet->m_targetAnimModule = a_module;
        }
    for (const std::shared_ptr<KivBlendSpace>& blendSpace : m_blendSpaces)
        if (blendSpace)
        {
            // Blend spaces take their owner through a setter, and only the one for the owner given
            // is called; the settings take precedence if both are passed.
            if (a_settings != nullptr)
                blendSpace->SetTargetPreProcessor(a_settings);
            else
                blendSpace->SetTargetAnimModule(a_module);
        }
}

// The result points into m_compositeCategories, so adding or removing categories can invalidate
// it. A negative id gives null as well.
std::vector<std::shared_ptr<KivAnimationClipComposite>>* EntryLists::GetCompositeCategoryList(int a_categoryId)
{
    if (a_categoryId < 0 || a_categoryId >= static_cast<int>(m_compositeCategories.size()))
        return nullptr;
    return &m_compositeCategories[static_cast<size_t>(a_categoryId)].Composites;
}

// Composites receive the address of the caller's list, which therefore has to stay alive during
// the pass. Idle sets and blend spaces are not visited.
void EntryLists::ValidateEventMarkers(const std::vector<std::string>& a_eventNames)
{
    ForEachComposite([&](KivAnimationClipComposite& a_composite) { a_composite.VerifyEventMarkers(&a_eventNames); });
}

// Event markers need a list of names that is not held here, so the owners check them separately
// before calling this.
void EntryLists::ValidateData()
{
    ForEachComposite([](KivAnimationClipComposite& a_composite) { a_composite.VerifyData(); });
    for (const std::shared_ptr<KivAnimationIdleSet>& idleSet : m_animIdleSets)
        if (idleSet)
            idleSet->VerifyData();
    for (const std::shared_ptr<KivBlendSpace>& blendSpace : m_blendSpaces)
        if (blendSpace)
            blendSpace->VerifyData();
}

// Stops at the first entry that reports a mismatch. Missing entries do not count against the
// result, and empty lists give true.
bool EntryLists::CheckAnimationCompatibility(bool a_useGeneric) const
{
    for (const CompositeCategory& category : m_compositeCategories)
        for (const std::shared_ptr<KivAnimationClipComposite>& composite : category.Composites)
            if (composite && !composite->CheckAnimationCompatibility(a_useGeneric))
                return false;
    for (const std::shared_ptr<KivAnimationIdleSet>& idleSet : m_animIdleSets)
        if (idleSet && !idleSet->CheckAnimationCompatibility(a_useGeneric))
            return false;
    for (const std::shared_ptr<KivBlendSpace>& blendSpace : m_blendSpaces)
        if (blendSpace && !blendSpace->CheckAnimationCompatibility(a_useGeneric))
            return false;
    return true;
}

void AnimationModule::OnEnable()
{
    Entries.Repair();
    // The module is the owner and the settings pointer is cleared, even when settings refer to
    // this module.
    Entries.Adopt(nullptr, this);
}

std::string AnimationModule::GetTagName(int a_id) const
{
    // A module holds no tag names of its own, so unlike KivPreProcessData it has no second list to
    // try.
    return m_overrideTagModule ? NameAt(m_overrideTagModule->Names.m_tagNames, a_id) : "Null";
}

std::string AnimationModule::GetFavourTagName(int a_id) const
{
    return m_overrideTagModule ? NameAt(m_overrideTagModule->Names.m_favourTagNames, a_id) : "Null";
}

std::string AnimationModule::GetUserTagName(int a_id) const
{
    return m_overrideTagModule ? NameAt(m_overrideTagModule->Names.m_userTagNames, a_id) : "Null";
}

Kiv::EUserTags AnimationModule::GetUserTagId(const std::string& a_name) const
{
    // None stands both for a missing tag module and for a name that the module does not list.
    return m_overrideTagModule ? UserTagOf(m_overrideTagModule->Names.m_userTagNames, a_name) : Kiv::EUserTags::None;
}

void AnimationModule::ValidateEventMarkers()
{
    // Without an event module there are no names to check against, and the markers stay as they
    // are.
    if (m_overrideEventModule)
        Entries.ValidateEventMarkers(m_overrideEventModule->m_eventNames);
}

void AnimationModule::ValidateData()
{
    ValidateEventMarkers();
    Entries.ValidateData();
}

// Stricter than the validation passes, which skip missing entries: here a null slot fails the
// check, as does an entry without its primary clip. Empty lists pass.
bool AnimationModule::AreKivAnimsValid() const
{
    for (const CompositeCategory& category : Entries.m_compositeCategories)
        for (const std::shared_ptr<KivAnimationClipComposite>& composite : category.Composites)
            if (!composite || !composite->PrimaryClip)
                return false;
    for (const std::shared_ptr<KivAnimationIdleSet>& idleSet : Entries.m_animIdleSets)
        if (!idleSet || !idleSet->PrimaryClip)
            return false;
    // Only the first clip of a blend space is tested. The check for an empty list has to come
    // before front(), which is undefined on an empty vector.
    for (const std::shared_ptr<KivBlendSpace>& blendSpace : Entries.m_blendSpaces)
        if (!blendSpace || blendSpace->m_clips.empty() || !blendSpace->m_clips.front())
            return false;
    return true;
}

// The override modules are replaced even when the id is out of range; the id only decides whether
// a blank category is appended.
void AnimationModule::CopyCompositeCategory(const AnimationModule* a_animModule, int a_compositeCategoryId)
{
    if (a_animModule == nullptr)
        return;
    m_overrideConfigModule = a_animModule->m_overrideConfigModule;
    m_overrideTagModule = a_animModule->m_overrideTagModule;
    m_overrideEventModule = a_animModule->m_overrideEventModule;
    if (a_compositeCategoryId >= 0 &&
        a_compositeCategoryId < static_cast<int>(a_animModule->Entries.m_compositeCategories.size()))
        Entries.m_compositeCategories.emplace_back();
}

// Takes over the settings' override modules, not the joints, tag names or event names that the
// settings hold themselves.
void AnimationModule::CopyCompositeCategory(const KivPreProcessData* a_preProcessData, int a_compositeCategoryId)
{
    if (a_preProcessData == nullptr)
        return;
    m_overrideConfigModule = a_preProcessData->OverrideConfigModule();
    m_overrideTagModule = a_preProcessData->OverrideTagModule();
    m_overrideEventModule = a_preProcessData->OverrideEventModule();
    if (a_compositeCategoryId >= 0 &&
        a_compositeCategoryId < static_cast<int>(a_preProcessData->Entries.m_compositeCategories.size()))
        Entries.m_compositeCategories.emplace_back();
}

namespace
{
// New assets copied from a_sources, as their CopyData makes them.
template <class T>
std::vector<std::shared_ptr<T>> CopiedEntries(const std::vector<std::shared_ptr<T>>& a_sources, bool a_mirrored,
                                              AnimationModule* a_owner)
{
    std::vector<std::shared_ptr<T>> copies;
    copies.reserve(a_sources.size() + 1);
    for (const std::shared_ptr<T>& source : a_sources)
    {
        // Missing sources are dropped, so the result can be shorter than a_sources and its indices
        // can differ: a source list of A, null, B gives copies of A and B.
        if (!source)
            continue;
        std::shared_ptr<T> copy = Engine::Asset::Create<T>(source->Name());
        copy->CopyData(*source, a_mirrored);
        // The owner is set after CopyData, so that it holds whatever the copy took over from its
        // source.
        copy->m_targetAnimModule = a_owner;
        copy->m_targetPreProcessData = nullptr;
        copies.push_back(std::move(copy));
    }
    return copies;
}
} // namespace

// Adds to what the module already holds, while CopyPreProcessData replaces it. Only the override
// modules are overwritten.
void AnimationModule::CopyModuleMirrored(const AnimationModule* a_animModule)
{
    if (a_animModule == nullptr)
        return;
    m_overrideConfigModule = a_animModule->m_overrideConfigModule;
    m_overrideTagModule = a_animModule->m_overrideTagModule;
    m_overrideEventModule = a_animModule->m_overrideEventModule;
    // A module with one category that copies a source with three ends up with four, the last three
    // blank.
    for (size_t i = 0; i < a_animModule->Entries.m_compositeCategories.size(); ++i)
        Entries.m_compositeCategories.emplace_back();
    // The returned vector lives until the loop ends, so its pointers can be moved out instead of
    // shared.
    for (std::shared_ptr<KivAnimationIdleSet>& copy : CopiedEntries(a_animModule->Entries.m_animIdleSets, true, this))
        Entries.m_animIdleSets.push_back(std::move(copy));
    for (std::shared_ptr<KivBlendSpace>& copy : CopiedEntries(a_animModule->Entries.m_blendSpaces, true, this))
        Entries.m_blendSpaces.push_back(std::move(copy));
}

void AnimationModule::CopyPreProcessData(const KivPreProcessData* a_preProcessData)
{
    if (a_preProcessData == nullptr)
        return;
    m_overrideConfigModule = a_preProcessData->OverrideConfigModule();
    m_overrideTagModule = a_preProcessData->OverrideTagModule();
    m_overrideEventModule = a_preProcessData->OverrideEventModule();
    // Clearing first matters: resize alone would keep the existing categories, with their
    // composites, up to the new count.
    Entries.m_compositeCategories.clear();
    Entries.m_compositeCategories.reserve(a_preProcessData->Entries.m_compositeCategories.size() + 1);
    Entries.m_compositeCategories.resize(a_preProcessData->Entries.m_compositeCategories.size());
    // Assigning the new lists drops this module's references to its former idle sets and blend
    // spaces.
    Entries.m_animIdleSets = CopiedEntries(a_preProcessData->Entries.m_animIdleSets, false, this);
    Entries.m_blendSpaces = CopiedEntries(a_preProcessData->Entries.m_blendSpaces, false, this);
}

void KivPreProcessData::OnEnable()
{
    // Repairs only the lists held here; a TagNamingModule repairs its own when it is enabled.
    Names.Repair();
    Entries.Repair();
    AdoptEntries();
}

// Entries inside a module get that module as their owner, not these settings. Entries added later
// have no owner set by this until it runs again.
void KivPreProcessData::AdoptEntries()
{
    Entries.Adopt(this, nullptr);
    for (const std::shared_ptr<AnimationModule>& module : m_animModules)
        if (module)
            module->Entries.Adopt(nullptr, module.get());
}

// A config module wins even if its joint list is empty; there is no fallback for single values.
// The reference points into whichever object supplied the list, so it must not outlive that object
// or a change of the list.
const std::vector<PoseJoint>& KivPreProcessData::PoseJoints() const
{
    return m_overrideConfigModule ? m_overrideConfigModule->m_poseJoints : m_poseJoints;
}

const std::vector<float>& KivPreProcessData::TrajectoryPoints() const
{
    return m_overrideConfigModule ? m_overrideConfigModule->m_trajectoryTimes : m_trajectoryTimes;
}

bool KivPreProcessData::GetBonesByName() const
{
    return m_overrideConfigModule ? m_overrideConfigModule->m_getBonesByName : m_getBonesByName;
}

// The choice is made on each call, so setting or clearing the tag module takes effect at once for
// the lookups that go through here.
const std::vector<std::string>& KivPreProcessData::TagNames() const
{
    return m_overrideTagModule ? m_overrideTagModule->Names.m_tagNames : Names.m_tagNames;
}

const std::vector<std::string>& KivPreProcessData::FavourTagNames() const
{
    return m_overrideTagModule ? m_overrideTagModule->Names.m_favourTagNames : Names.m_favourTagNames;
}

const std::vector<std::string>& KivPreProcessData::UserTagNames() const
{
    return m_overrideTagModule ? m_overrideTagModule->Names.m_userTagNames : Names.m_userTagNames;
}

const std::vector<std::string>& KivPreProcessData::EventNames() const
{
    return m_overrideEventModule ? m_overrideEventModule->m_eventNames : m_eventNames;
}

void KivPreProcessData::AddAnimationModule(const std::shared_ptr<AnimationModule>& a_animModule)
{
    if (!a_animModule)
    {
        Engine::Log::Warning(
            "KivPreProcessData [AddAnimationModule] - Trying to add a new animationmodule but the module is null.");
        return;
    }
    if (m_animModules.capacity() == 0)
        m_animModules.reserve(5);
    // Modules are compared by pointer, so two separate modules with equal content can both be
    // added.
    if (std::find(m_animModules.begin(), m_animModules.end(), a_animModule) != m_animModules.end())
    {
        Engine::Log::Message("KivPreProcessData [AddAnimationModule] - Trying to add an animation modulebut it has "
                             "already been added. This module will not be added again.");
        return;
    }
    // Shares the module and leaves its entries in its own lists; nothing is merged into Entries,
    // and no owner is set here.
    m_animModules.push_back(a_animModule);
}

void KivPreProcessData::AddAnimationModules(const std::vector<std::shared_ptr<AnimationModule>>& a_animModules)
{
    if (a_animModules.empty())
    {
        Engine::Log::Warning("KivPreProcessData [AddAnimationModules] - Trying to add a new animation module list but "
                             "the list is null or empty.");
        return;
    }
    if (m_animModules.capacity() == 0)
        m_animModules.reserve(5);
    for (const std::shared_ptr<AnimationModule>& module : a_animModules)
    {
        if (!module)
        {
            Engine::Log::Message(
                "KivPreProcessData [AddAnimationModules] - Trying to add an animation modulebut it is null.");
            // A missing module is skipped without giving up on the rest of the list.
            continue;
        }
        // Searches the list as it grows, so repeats within a_animModules are caught too: A, A, B
        // adds A and B once each.
        if (std::find(m_animModules.begin(), m_animModules.end(), module) != m_animModules.end())
        {
            Engine::Log::Message("KivPreProcessData [AddAnimationModule] - Trying to add an animation modulebut it "
                                 "has already been added. This module will not be added again.");
            continue;
        }
        m_animModules.push_back(module);
    }
}

// Null means that either the setup or the bake failed. The new database is only returned; this
// function does not store it in m_lastCreatedAnimData.
std::shared_ptr<Kiv::KivAnimData> KivPreProcessData::PreProcessAnimationDataRuntime()
{
    KivPreProcessor processor;
    if (!processor.SetupSceneForProcessing(this))
        return nullptr;
    // Created only once the setup has succeeded, so a failed setup leaves no asset behind.
    std::shared_ptr<Kiv::KivAnimData> data = Engine::Asset::Create<Kiv::KivAnimData>();
    if (!processor.PreProcessData(data.get()))
        return nullptr;
    return data;
}

std::string KivPreProcessData::GetTagName(int a_id) const { return NameAt(TagNames(), a_id); }

std::string KivPreProcessData::GetFavourTagName(int a_id) const { return NameAt(FavourTagNames(), a_id); }

std::string KivPreProcessData::GetUserTagName(int a_id) const { return NameAt(UserTagNames(), a_id); }

Kiv::EUserTags KivPreProcessData::GetUserTagId(const std::string& a_name) const
{
    // Searches the same list that GetUserTagName reads, so with distinct names the bit found here
    // matches the index used there.
    return UserTagOf(UserTagNames(), a_name);
}

void KivPreProcessData::ValidateEventMarkers() { Entries.ValidateEventMarkers(EventNames()); }

// Covers the entries held directly by these settings. Those in m_animModules are not visited and
// need their module's own ValidateData.
void KivPreProcessData::ValidateData()
{
    ValidateEventMarkers();
    Entries.ValidateData();
}
} // namespace KivEditor

namespace KivEditor
{
// Passes over the composites and blend spaces held directly here; idle sets and the entries of
// modules are left out.
void KivPreProcessData::GenerateModifiedAnimations(const std::string& a_directory)
{
    Entries.ForEachComposite([&](KivAnimationClipComposite& a_composite)
                             { a_composite.GenerateModifiedAnimation(this, a_directory); });
    for (const std::shared_ptr<KivBlendSpace>& blendSpace : Entries.m_blendSpaces)
        if (blendSpace)
            blendSpace->GenerateModifiedAnimation(this, a_directory);
}

// Visits the same entries, in the same order, as GenerateModifiedAnimations.
void KivPreProcessData::ScrapModifiedAnimations()
{
    Entries.ForEachComposite([](KivAnimationClipComposite& a_composite) { a_composite.ScrapGeneratedClips(); });
    for (const std::shared_ptr<KivBlendSpace>& blendSpace : Entries.m_blendSpaces)
        if (blendSpace)
            blendSpace->ScrapGeneratedClips();
}
} // namespace KivEditor
