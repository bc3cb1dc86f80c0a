// The player's authored assets (input schemes, the action map, the character's settings) stored in
// both forms, damaged, and read back: each loads or is refused with the file and a one-line reason.

#include "content/player_input.h"
#include "content/player_settings.h"
#include "engine/core/asset_library.h"
#include "engine/core/log.h"
#include "engine/input/input_actions.h"
#include "tests/engine/device/temp_folder.h"
#include "tests/support/mutation.h"

#include "character/character_config.h"
#include "character/input_scheme_action_maps.h"
#include "character/input_scheme_touch.h"

#include <gtest/gtest.h>

namespace Testing
{
namespace
{
// One row of SetUp's table: a file stem and the asset stored under it. The extension is added on
// saving, so one row gives two seeds, such as touch.json and touch.bin.
struct PlayerAsset
{
    std::string File;
    std::shared_ptr<Engine::Asset> Asset;
};

class PlayerAssetsFuzz : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::AssetLibrary library(folder.Path());
        const std::shared_ptr<Vantrel::VZInputScheme_ActionMaps> actionMaps = Content::MakePlayerActionMapScheme();
        const std::shared_ptr<Vantrel::VZCharacterBaseConfig> config = Content::PlayerConfig();
        // What the seeds refer to is stored under its name, which is how a reference to an asset
        // without a path is stored.
        std::vector<std::shared_ptr<Engine::Asset>> referenced{actionMaps->inputActionAsset, config->configJump};
        // The jump settings refer to event definitions of their own, so these join the list as
        // well. Any of them may be null; the saving loop skips those.
        if (const auto& jump = config->configJump)
            for (const auto& event : {jump->jump_EventDef, jump->landing_EventDef, jump->landingHeavy_EventDef,
                                      jump->landingHeavyForwardClear_EventDef})
                referenced.push_back(event);
        for (const std::shared_ptr<Engine::Asset>& asset : referenced)
            if (asset)
            {
                const Engine::Result<void> saved = library.Save(asset, asset->Name());
                ASSERT_TRUE(saved) << saved.Error().Message();
            }
        const std::vector<PlayerAsset> assets{
            {"actions", Content::MakePlayerActions()},
            {"touch", Content::MakePlayerTouchScheme()},
            {"action_maps", actionMaps},
            {"config", config},
        };
        // Four assets in two forms make eight seeds. The bytes are read back from the file just
        // written, so each seed is exactly what the library stores.
        for (const PlayerAsset& asset : assets)
            for (const char* extension : {".json", ".bin"})
            {
                const std::string file = asset.File + extension;
                const Engine::Result<void> saved = library.Save(asset.Asset, file);
                ASSERT_TRUE(saved) << saved.Error().Message();
                seeds.push_back({file, ToBytes(Engine::Testing::ReadFile(folder / file))});
            }
    }

    // Loads a_file as the library loads any asset of a type the program knows.
    void ExpectLoadsOrRefuses(const std::string& a_file)
    {
        // A library of its own for each call, so the result doesn't lean on one that served an
        // earlier round.
        Engine::AssetLibrary library(folder.Path());
        const Engine::Result<std::shared_ptr<Engine::Asset>> loaded = library.LoadAsset(a_file);
        if (!loaded)
            EXPECT_TRUE(ClearRefusal(loaded.Error(), a_file));
        else
            EXPECT_TRUE(loaded.Value()->Enabled());
    }

    Engine::Testing::TempFolder folder;
    // File name and undamaged bytes. The fuzz test picks from these and writes them back after
    // each round, so they must stay as SetUp read them.
    std::vector<std::pair<std::string, Bytes>> seeds;
    Engine::LogCapture log;
};

// The fuzz test also accepts a refusal, so it would pass even if no seed could be loaded at all.
// This test rules that out.
TEST_F(PlayerAssetsFuzz, TheSeedsLoad)
{
    for (const auto& [file, bytes] : seeds)
    {
        Engine::AssetLibrary library(folder.Path());
        const Engine::Result<std::shared_ptr<Engine::Asset>> loaded = library.LoadAsset(file);
        EXPECT_TRUE(loaded) << loaded.Error().Message();
    }
}

TEST_F(PlayerAssetsFuzz, DamagedPlayerAssetsLoadOrAreRefused)
{
    std::vector<Bytes> others;
    for (const auto& seed : seeds)
        others.push_back(seed.second);
    // Everything random in a round comes from a Mutator built on a_seed, so the same seed picks
    // the same file and does the same damage again.
    FeedSeeds("player assets", FuzzInputs(300),
              [&](std::uint64_t a_seed)
              {
                  Mutator mutator(a_seed);
                  const auto& [file, bytes] = seeds[mutator.Below(seeds.size())];
                  // The file's ending decides the kind of damage: stored bytes for .bin, text for
                  // .json. Both get the bytes of all the seeds as further material.
                  const Bytes damaged = file.ends_with(".bin") ? mutator.MutateStoredAsset(bytes, others)
                                                               : ToBytes(mutator.MutateText(ToText(bytes), others));
                  Engine::Testing::WriteFile(folder / file, ToText(damaged));
                  ExpectLoadsOrRefuses(file);
                  // Puts the good bytes back, so every round starts from the same folder and its
                  // outcome depends on its own seed, not on the rounds before.
                  Engine::Testing::WriteFile(folder / file, ToText(bytes));
                  log.Drain();
              });
}
} // namespace
} // namespace Testing
