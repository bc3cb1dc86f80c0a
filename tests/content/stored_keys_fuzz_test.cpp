// The game's stored keys holding anything a damaged or hand-edited store may give back (values of
// another kind, numbers at the ends of their range, text that does not read): the menus, the
// store screens and the wheel still open and answer taps.

#include "tests/content/menu_game.h"
#include "tests/support/mutation.h"

#include <cmath>
#include <limits>

namespace Testing
{
namespace
{
enum class Kind
{
    Int,
    Float,
    Text,
};

struct StoredKey
{
    const char* Name;
    Kind Stored;
    const char* Valid; // a value the game itself writes, as text
};

const StoredKey k_keys[] = {
    {"Bucks", Kind::Int, "150"},
    {"COINS_COUNT", Kind::Int, "20"},
    {"LevelPoints", Kind::Int, "3"},
    {"SpinHandAnim", Kind::Int, "1"},
    {"Hidebtn", Kind::Int, "0"},
    {"FirstTime", Kind::Int, "1"},
    {"FisrtLaunch", Kind::Int, "100"},
    {"GraphicSetting", Kind::Int, "2"},
    {"CompLvl_", Kind::Int, "0"},
    {"ModeNo_", Kind::Int, "1"},
    {"CurrentActiveCH", Kind::Int, "1"},
    {"CH1", Kind::Int, "1"},
    {"CH2", Kind::Int, "0"},
    {"CH3", Kind::Int, "1"},
    {"LastReward", Kind::Int, "3"},
    {"DebugTime", Kind::Int, "0"},
    {"BGM", Kind::Float, "0.5"},
    {"Sound", Kind::Float, "1"},
    {"PlayerName", Kind::Text, "Runner"},
    {"PlayerAge", Kind::Text, "21"},
    {"LastRewardTime", Kind::Text, "2026-12-28T08:00:00.0000000Z"},
    {"SpinlastClaimTime", Kind::Text, "12/28/2026 8:00:00 AM"},
};

constexpr int k_ints[] = {0, 1, -1, 2, 7, 9, 1000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
constexpr float k_floats[] = {0.0f,
                              -1.0f,
                              2.0f,
                              1e30f,
                              -1e30f,
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::denorm_min()};

// Half the keys get a value of any kind: mostly their own kind at an extreme, else another kind.
void Damage(Engine::SettingsStore& a_store, Mutator& a_mutator)
{
    for (const StoredKey& key : k_keys)
    {
        if (a_mutator.OneIn(2))
            continue;
        const Kind kind = a_mutator.OneIn(4) ? static_cast<Kind>(a_mutator.Below(3)) : key.Stored;
        switch (kind)
        {
        case Kind::Int: a_store.SetInt(key.Name, k_ints[a_mutator.Below(std::size(k_ints))]); break;
        case Kind::Float: a_store.SetFloat(key.Name, k_floats[a_mutator.Below(std::size(k_floats))]); break;
        case Kind::Text: a_store.SetString(key.Name, a_mutator.MutateText(key.Valid)); break;
        }
    }
}

struct StoredKeysFuzz : MenuGame
{
};

TEST_F(StoredKeysFuzz, AnyStoredValuesLeaveTheMenusWorking)
{
    FeedSeeds("game keys", FuzzInputs(3),
              [&](std::uint64_t a_seed)
              {
                  Mutator mutator(a_seed);
                  Damage(settings(), mutator);
                  Open("MainMenu");
                  Seconds(0.5f);
                  for (const char* scene : {"ModeSelection", "CharacterSelection", "FortuneWheel"})
                  {
                      GameManager::Instance->LoadScene(scene);
                      ASSERT_TRUE(Reach(scene)) << scene;
                      Seconds(0.5f);
                  }
                  // The spin is there only when the stored claim time allows a free one.
                  if (Visible("SpinButton"))
                  {
                      EXPECT_TRUE(Tap("SpinButton"));
                  }
                  Seconds(6.0f);
                  GameManager::Instance->LoadScene("MainMenu");
                  ASSERT_TRUE(Reach("MainMenu"));
                  Restart();
              });
}
} // namespace
} // namespace Testing
