/*
 * Sets up the splash screen and the objects that outlive it. Both public functions start with
 * MakeKeptObjects, which creates the ads, game manager, economy and sound manager objects in that
 * order. BuildSplash then adds the title screen, whose SplashScene component is given the progress
 * bar's fill. BuildKeptObjects shows no title; it uses the returned manager to choose the next
 * scene when a run starts in the loading scene.
 */
#include "content/scenes/splash.h"

#include "content/scenes/screen_kit.h"
#include "content/sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"
#include "game/economy.h"
#include "game/first_scene.h"
#include "game/game_manager.h"
#include "game/services/ads_calling.h"
#include "game/services/ads_manager.h"
#include "game/sound_manager.h"

#include <memory>
#include <string>
#include <string_view>

namespace Content
{
namespace
{
using namespace Screens;

constexpr int k_poolSize = 3;
constexpr int k_keptCanvasOrder = 500; // above the scenes' own screens, below the ad cards

// a_clip may be null: the sound manager makes several sources with no clip, so that their fields
// still refer to a real source.
Engine::AudioSource& Source(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name,
                            std::shared_ptr<Engine::AudioClip> a_clip, bool a_loop)
{
    Engine::Object& object = Child(a_world, a_parent, a_name);
    Engine::AudioSource& source = object.AddComponent<Engine::AudioSource>();
    source.SetClip(std::move(a_clip));
    source.SetLoop(a_loop);
    return source;
}

void MakeSoundManager(Engine::World& a_world)
{
    Engine::Object& object = a_world.CreateObject("SoundManager");
    auto& sounds = object.AddComponent<Wd::Orrindale::GamePlaySoundManager>();
    sounds.MainMenuBG = Source(a_world, object, "MainMenuBG", MenuMusic(), true);
    Engine::AudioSource& menuMusic = *sounds.MainMenuBG;
    // PlayerMusic is given the same MenuMusic clip but not this setting, so a listener pause holds
    // back that source and not this one.
    menuMusic.SetIgnoreListenerPause(true);
    sounds.PlayerMusic = Source(a_world, object, "PlayerMusic", MenuMusic(), true);
    sounds.buttonClick = Source(a_world, object, "ButtonClick", ButtonClick(), false);
    sounds.MobileRing = Source(a_world, object, "MobileRing", nullptr, true);
    sounds.MissionSuccess = Source(a_world, object, "MissionSuccess", nullptr, false);
    sounds.HealthPick = Source(a_world, object, "HealthPick", nullptr, false);
    for (int i = 0; i < k_poolSize; ++i)
        sounds.audioSources.emplace_back(Source(a_world, object, "Pool" + std::to_string(i), nullptr, false));
}

// The manager carries the timer ad's countdown label on a canvas of its own, kept with it.
GameManager& MakeGameManager(Engine::World& a_world)
{
    Engine::Object& object = a_world.CreateObject("GameManager");
    GameManager& manager = object.AddComponent<GameManager>();
    Engine::Object& canvas = Child(a_world, object, "TimerAdCanvas");
    canvas.AddComponent<Engine::Canvas>().SortOrder = k_keptCanvasOrder;
    Engine::Object& panel = Child(a_world, canvas, "TimerAdPanel");
    Engine::RectTransform::Of(panel).Anchor({0.5f, 0.0f}, {520.0f, 90.0f}, {0.0f, 36.0f});
    Rounded(panel, k_navy, 45.0f).RaycastTarget = false;
    Engine::Text& label = Label(a_world, panel, "LoadingAdText", "", 40.0f, k_cream);
    label.Bold = true;
    manager.LoadingAdText = label;
    // The label is a descendant of this panel, so setting its text is not enough to show it: the
    // panel has to be made active as well. It starts hidden because no countdown is running yet.
    panel.SetActive(false);
    return manager;
}

void MakeTitle(Engine::World& a_world)
{
    Engine::Object& canvas = MakeCanvas(a_world, "SplashCanvas");
    Engine::Object& back = Child(a_world, canvas, "Background");
    back.AddComponent<Engine::UiImage>().Color = k_night;
    Glow(a_world, canvas, 1200.0f);

    // The pieces form one column about the screen's centre, so moving one means checking its
    // neighbours. The badge covers y from -355 to -145, the title box -110 to 70, the subtitle box
    // 75 to 145, and the bar 283 to 317.
    Engine::Object& badge = Child(a_world, canvas, "Badge");
    Engine::RectTransform& badgePlace = Engine::RectTransform::Of(badge);
    badgePlace.Size = {210.0f, 210.0f};
    badgePlace.Position = {0.0f, -250.0f};
    Engine::UiImage& badgeImage = badge.AddComponent<Engine::UiImage>();
    badgeImage.Shape = Engine::ImageShape::Circle;
    badgeImage.Color = k_accent;
    Engine::Object& icon = Child(a_world, badge, "BadgeIcon");
    // An inset of 52 on each side of the 210 badge leaves the arrow a box of 106.
    Engine::RectTransform::Of(icon).Stretch(52.0f);
    Engine::UiImage& arrow = icon.AddComponent<Engine::UiImage>();
    arrow.Glyph = Engine::Icon::ArrowUp;
    arrow.Color = k_night;

    Engine::Object& title = Child(a_world, canvas, "Title");
    Engine::RectTransform& titlePlace = Engine::RectTransform::Of(title);
    titlePlace.Size = {1400.0f, 180.0f};
    titlePlace.Position = {0.0f, -20.0f};
    Label(a_world, title, "TitleText", "PARKOUR", 150.0f, k_cream).Bold = true;
    Engine::Object& subtitle = Child(a_world, canvas, "Subtitle");
    Engine::RectTransform& subtitlePlace = Engine::RectTransform::Of(subtitle);
    subtitlePlace.Size = {1400.0f, 70.0f};
    subtitlePlace.Position = {0.0f, 110.0f};
    Label(a_world, subtitle, "SubtitleText", "Run.  Vault.  Climb.", 46.0f, k_sky);

    Engine::UiImage& fill = ProgressBar(a_world, canvas, 760.0f, 34.0f, 300.0f);
    // Added last, since the fill it refers to has to exist first.
    canvas.AddComponent<SplashScene>().fillBar = fill;
}

// The objects that live through every scene. Each removes itself when one is already kept.
GameManager& MakeKeptObjects(Engine::World& a_world)
{
    // The facade first: the game manager copies its timer-ad settings when it starts.
    Engine::Object& ads = a_world.CreateObject("Ads");
    // The right side of an assignment is evaluated first since C++17, so AdsManager is already on
    // the object when AdsCalling is added and pointed at it.
    ads.AddComponent<Game::AdsCalling>().adSdk = ads.AddComponent<Game::AdsManager>();
    GameManager& manager = MakeGameManager(a_world);
    a_world.CreateObject("Economy").AddComponent<Wd::Orrindale::Economy>();
    MakeSoundManager(a_world);
    return manager;
}
} // namespace

void BuildSplash(Engine::World& a_world)
{
    MakeKeptObjects(a_world);
    MakeTitle(a_world);
}

void BuildKeptObjects(Engine::World& a_world, std::string_view a_startScene)
{
    // The scene names are read from this manager, so it has to be made before a_startScene can be
    // compared. For a start in some other scene, nextSceneName is left as it was.
    GameManager& manager = MakeKeptObjects(a_world);
    // Nothing named a target before this loading scene: it leads on to the menu.
    if (a_startScene == manager.scene.LoadingScene)
        manager.nextSceneName = manager.scene.MainMenu;
}
} // namespace Content
