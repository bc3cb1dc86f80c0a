/*
 * Turns contacts and button presses into calls on shared singletons such as the hub, the missions,
 * the wallet and the in-game screen, each looked up at the moment of use and skipped when absent.
 * Pickups hide themselves and schedule their own return, by a named Invoke in game time or by a
 * routine in real time. The switch triggers fill a pop-up, raise the hub's PopupOn and slow time,
 * while the phone panel reaches a new character through a rewarded ad. Constructors register
 * methods under string names, and the names passed to Invoke must match them exactly.
 */
#include "game/pickups.h"

#include "character/character.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/render/render_components.h"
#include "engine/scene/transform.h"
#include "engine/scene/tween.h"
#include "engine/ui/graphics.h"
#include "game/ad_facade.h"
#include "game/control_switching.h"
#include "game/economy.h"
#include "game/game_manager.h"
#include "game/gameplay_screen.h"
#include "game/missions.h"
#include "game/parkour_manager.h"
#include "game/sound_manager.h"

namespace
{
using Engine::Ref;

constexpr float k_switchPopupTimeScale = 0.05f;
// Game time stretches with the scale: at 0.05 these 10 seconds would last 200 real seconds.
constexpr float k_switchTriggerReturn = 10.0f; // seconds of game time
constexpr std::size_t k_characterPopup = 0;
// Indexes both PopupPngs and SwitchPopups of the in-game screen, so those two lists must keep the
// same order.
constexpr std::size_t k_environmentPopup = 3;

void Show(const Ref<Engine::Object>& a_object, bool a_shown)
{
    if (a_object)
        a_object->SetActive(a_shown);
}

// Both the tag and the marker component are required, so an ordinary object tagged "Floor" causes
// no respawn.
bool IsFailFloor(const Engine::Object& a_object)
{
    return a_object.CompareTag("Floor") && a_object.GetComponent<Failground>();
}

void SetDrawn(const std::vector<Ref<Engine::Drawable>>& a_renderers, bool a_drawn)
{
    for (const Ref<Engine::Drawable>& renderer : a_renderers)
        if (renderer)
            renderer->SetEnabled(a_drawn);
}

// Reaches one box collider on the object itself; colliders of other kinds or on children keep
// their state.
void SetOwnBox(const Engine::Object& a_object, bool a_enabled)
{
    if (auto* box = a_object.GetComponent<Engine::BoxCollider>())
        box->SetEnabled(a_enabled);
}

// The picture of pop-up image a_entry of the in-game screen.
void SetPopupPicture(std::size_t a_entry, const Engine::TexturePtr& a_picture)
{
    GameplayScreen* screen = GameplayScreen::Instance.Get();
    if (!screen || a_entry >= screen->PopupPngs.size() || !screen->PopupPngs[a_entry])
        return;
    if (auto* image = screen->PopupPngs[a_entry]->GetComponent<Engine::UiImage>())
        image->Picture = a_picture;
}

void OpenSwitchPopup()
{
    // TimePause puts the scale back to 1 when no pop-up is open and pausing is not allowed, so
    // without this flag the slow motion would end at its next pass.
    if (ParkourManager* hub = ParkourManager::Instance.Get())
        hub->PopupOn = true;
    Engine::Time::SetTimeScale(k_switchPopupTimeScale);
}
} // namespace

void Triggers::Update()
{
    Engine::PhysicsScene* physics = Engine::PhysicsScene::For(GetWorld());
    if (!physics)
        return;
    // The nearest hit that is not the character itself: the ray starts at its feet, on the
    // edge of its own capsule.
    const Engine::Transform& self = GetTransform();
    // Points into the hits vector below, which must stay alive and unchanged until the last use of
    // this pointer.
    const Engine::PhysicsHit* nearest = nullptr;
    const std::vector<Engine::PhysicsHit> hits =
        physics->RaycastAll(self.Position(), self.Forward(), k_checkpointReach);
    // Compares distances instead of relying on the order of the hits. A wall at 0.2 m therefore
    // hides a checkpoint at 0.4 m, because only the nearest foreign hit is tested for the tag.
    for (const Engine::PhysicsHit& hit : hits)
        if (hit.HitCollider && !hit.HitCollider->GetTransform().IsChildOf(self) &&
            (!nearest || hit.Distance < nearest->Distance))
            nearest = &hit;
    if (!nearest || !nearest->HitCollider->GetObject().CompareTag("CheckPoint"))
        return;
    // The flag spans just this one call, which is repeated on each update while the checkpoint
    // stays the nearest hit.
    CanPick = true;
    if (MissionsManager* missions = MissionsManager::instance.Get())
        missions->PickCheckPoint();
    CanPick = false;
}

// Shared by the collision and trigger paths. The onetime latch turns several contacts with fail
// floors into one PlayerReset; since falls are counted towards the health pop-up, a double report
// would bring it up early.
void Triggers::TouchFloor(const Engine::Object& a_floor)
{
    if (!IsFailFloor(a_floor) || onetime)
        return;
    onetime = true;
    if (ParkourManager* hub = ParkourManager::Instance.Get())
        hub->PlayerReset();
}

void Triggers::OnCollisionEnter(const Engine::Collision& a_collision) { TouchFloor(a_collision.GetObject()); }

void Triggers::OnCollisionExit(const Engine::Collision& a_collision)
{
    if (IsFailFloor(a_collision.GetObject()))
        onetime = false;
}

void Triggers::OnTriggerEnter(Engine::Collider& a_other)
{
    Engine::Object& other = a_other.GetObject();
    // Fail floors are handled first and leave the method, so the pickup tags below are tested only
    // for other objects.
    if (IsFailFloor(other))
    {
        TouchFloor(other);
        return;
    }
    ParkourManager* hub = ParkourManager::Instance.Get();
    if (other.CompareTag("Boost"))
    {
        if (hub && hub->controller)
            hub->controller->ResetStamina();
    }
    else if (other.CompareTag("Health"))
    {
        if (auto* sound = Wd::Orrindale::GamePlaySoundManager::instance.Get(); sound && sound->HealthPick)
            sound->HealthPick->Play();
        if (hub)
            hub->HealthCollect();
    }
    else if (other.CompareTag("Loot"))
    {
        if (MissionsManager* missions = MissionsManager::instance.Get())
            missions->GameWin();
        Engine::Log::Message("LootCollected");
        other.SetActive(false);
    }
}

void Triggers::OnTriggerExit(Engine::Collider& a_other)
{
    // The tag alone re-arms the latch here, whereas OnCollisionExit also asks for the Failground
    // marker.
    if (a_other.GetObject().CompareTag("Floor"))
        onetime = false;
}

MoneyCollection::MoneyCollection()
{
    RegisterMethod("ShowAgain", [this] { ShowPickup(true); });
}

void MoneyCollection::ShowPickup(bool a_shown)
{
    // The object itself stays active; switching off the box is what prevents a second payout
    // before ShowAgain runs.
    SetOwnBox(GetObject(), a_shown);
    SetDrawn(ChildMeshes, a_shown);
}

void MoneyCollection::OnTriggerEnter(Engine::Collider& a_other)
{
    if (!a_other.GetObject().CompareTag("Player"))
        return;
    if (ParkourManager* hub = ParkourManager::Instance.Get())
    {
        Show(hub->MoneyAnim, true);
        for (const Ref<Engine::Object>& particle : hub->MoneyParticle)
            Show(particle, true);
        Show(hub->doubleRewardBtn, true);
    }
    ShowPickup(false);
    if (auto* wallet = Wd::Orrindale::Economy::instance.Get())
        wallet->AddCoins(k_coins);
    Invoke("ShowAgain", k_returnTime);
}

MoneyAnimOff::MoneyAnimOff()
{
    RegisterMethod("AnimOff", [this] { AnimOff(); });
}

void MoneyAnimOff::AnimOff()
{
    if (ParkourManager* hub = ParkourManager::Instance.Get())
        for (const Ref<Engine::Object>& particle : hub->MoneyParticle)
            Show(particle, false);
    if (Engine::Object* png = MoneyPng.Get())
    {
        png->SetActive(true);
        // The tween is started on the world's tween set because this object deactivates itself
        // just below. The callback captures the picture's reference and not this component, and
        // the extra coins are paid when the scaling completes, half a second later.
        GetWorld()
            .Tweens()
            .Scale(png->GetTransform(), Engine::Vec3{1.5f}, 0.5f)
            .SetEase(Engine::Ease::OutFlash)
            .OnComplete(
                [png = MoneyPng]
                {
                    if (ParkourManager* hub = ParkourManager::Instance.Get())
                        hub->AddCoins();
                    Show(png, false);
                });
    }
    GetObject().SetActive(false);
}

void Collections::ShowPickup(bool a_shown)
{
    SetOwnBox(GetObject(), a_shown);
    // Child indexes start at 0, so this is the second child; with fewer children there is nothing
    // to toggle.
    if (Engine::Transform* second = GetTransform().Child(1))
        second->GetObject().SetActive(a_shown);
    SetDrawn(Meshes, a_shown);
}

Engine::Routine Collections::ComeBack()
{
    // Real time keeps running at full speed while a pop-up slows the game or a pause stops it,
    // unlike the delay of the money pickup.
    co_await Engine::RealSeconds(k_returnTime);
    ShowPickup(true);
}

void Collections::OnTriggerEnter(Engine::Collider& a_other)
{
    if (!a_other.GetObject().CompareTag("Player"))
        return;
    ShowPickup(false);
    StartRoutine(ComeBack());
}

PlayerSwitch::PlayerSwitch()
{
    RegisterMethod("DelayActive", [this] { DelayActive(); });
}

void PlayerSwitch::OnTriggerEnter(Engine::Collider& a_other)
{
    if (!a_other.GetObject().GetComponent<Vantrel::VZCharacter>())
        return;
    SetPopupPicture(k_characterPopup, playerSprite);
    OpenSwitchPopup();
    Show(SwitchPanel, true);
    Show(CharacterPopup, true);
    // The pop-up is shared, so the hub has to remember which trigger opened it to know whose
    // character is on offer.
    if (ParkourManager* hub = ParkourManager::Instance.Get())
        hub->triggerPlayer = this;
}

// Deactivating the trigger is what schedules its return, so whoever hides it need not restore it.
// This relies on a pending Invoke still firing while the object is inactive.
void PlayerSwitch::OnDisable() { Invoke("DelayActive", k_switchTriggerReturn); }

void PlayerSwitch::DelayActive() { GetObject().SetActive(true); }

void EnvSwitch::OnTriggerEnter(Engine::Collider& a_other)
{
    if (!a_other.GetObject().CompareTag("Player"))
        return;
    SetPopupPicture(k_environmentPopup, playerSprite);
    OpenSwitchPopup();
    if (GameplayScreen* screen = GameplayScreen::Instance.Get())
    {
        Show(screen->SwitchPanel, true);
        if (k_environmentPopup < screen->SwitchPopups.size())
            Show(screen->SwitchPopups[k_environmentPopup], true);
    }
}

VehicalBtn::VehicalBtn()
{
    RegisterMethod("SpawnVehical", [this] { SpawnVehical(); });
}

void VehicalBtn::SpawnVehical()
{
    if (!Ads())
        return;
    // The lambda uses this, and closing the panel destroys the buttons, so the callback is tied to
    // the component through Watch() in case the ad finishes later.
    Ads()->ShowRewarded(Engine::OwnedCallback<>(Watch(), [this] { SetData(); }));
}

void VehicalBtn::SetData()
{
    ParkourManager* hub = ParkourManager::Instance.Get();
    if (!hub)
        return;
    hub->SpawnNewPlyer(vehicalId);
    if (hub->panelMobile)
        hub->panelMobile->GetObject().SetActive(false);
    if (ControlSwitching* controller = hub->controller.Get())
    {
        controller->ResetStamina();
        // Read after the spawn, so the indicator camera gets the character the controller holds by
        // then.
        if (controller->vzChar)
            hub->SetIndicatorCamera(controller->vzChar->GetObject());
    }
    GameManager::LogEvent("mobile_player_set");
}

MobilePanel::MobilePanel()
{
    RegisterMethod("Open_Player_Panel", [this] { Open_Player_Panel(); });
    RegisterMethod("Btn_Close_PlayerPanel", [this] { Btn_Close_PlayerPanel(); });
}

void MobilePanel::Open_Player_Panel()
{
    Show(panelButtons, false);
    Show(playerPanel, true);
    StartRoutine(SpawnButtons());
}

Engine::Routine MobilePanel::SpawnButtons()
{
    for (std::size_t i = 0; i < playerSprites.size(); ++i)
    {
        if (!btnPrefeb)
            co_return;
        Engine::Object& button = GetWorld().Instantiate(btnPrefeb, btnPar ? &btnPar->GetTransform() : nullptr);
        if (auto* vehicle = button.GetComponent<VehicalBtn>())
        {
            // The sprite's position becomes the player index handed to SpawnNewPlyer: the third
            // sprite, i = 2, asks for character 2. The sprites must therefore follow the hub's
            // character order.
            vehicle->vehicalId = static_cast<int>(i);
            if (vehicle->vehicalIcon)
                vehicle->vehicalIcon->Picture = playerSprites[i];
        }
        listBtns.emplace_back(button);
        tempBtn = button;
        // Spreads the work over frames, one button in each, so the panel can be closed while the
        // list is still being filled.
        co_await Engine::EndOfFrame();
    }
}

void MobilePanel::Btn_Close_PlayerPanel()
{
    Show(panelButtons, true);
    Show(playerPanel, false);
    // Closing after two of five buttons would otherwise let the routine resume and add the other
    // three to a hidden panel and a cleared list.
    StopAllRoutines();
    for (const Ref<Engine::Object>& button : listBtns)
        if (button)
            GetWorld().Destroy(*button);
    listBtns.clear();
}

bool QuestMissions::ContainsCharacter(const std::string& input, char character)
{
    // An empty input gives false, since find then returns npos.
    return input.find(character) != std::string::npos;
}

void QuestMissions::Check(const std::string& myString, char myChar)
{
    if (ContainsCharacter(myString, myChar))
        Engine::Log::Message("The string contains the character '{}'.", myChar);
    else
        Engine::Log::Message("The string does not contain the character '{}'.", myChar);
}
