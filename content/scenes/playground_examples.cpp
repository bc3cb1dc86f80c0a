/*
 * Builds a set of props and key-driven components around a runner that already exists, and reports
 * what they are doing as one line of text. The props and the screen come first, because the
 * components refer to the beacon and the readout collects references to both. Once the scene runs,
 * the readout polls those references in its own update, so the examples need not know about it.
 * The wall ties several parts together: its layer, its place in the camera's obstruction query,
 * its pair of materials and the name the readout looks for must all agree.
 */
#include "content/scenes/playground_examples.h"

#include "character/character.h"
#include "character/input_scheme.h"
#include "character/model_swap.h"
#include "character/occluder_material.h"
#include "character/parkour/ability_parkour.h"
#include "character/strafe_direction.h"
#include "content/body/characters.h"
#include "content/body/figure.h"
#include "content/body/skeleton.h"
#include "content/motion/emotes.h"
#include "content/player_input.h"
#include "content/scenes/flat.h"
#include "content/scenes/screen_kit.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/render/primitives.h"
#include "engine/render/render_components.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "examples/character_action_examples.h"
#include "examples/character_key_examples.h"
#include "examples/character_scheme_examples.h"

#include <fmt/format.h>

namespace Content
{
namespace
{
using Engine::KeyCode;
using Engine::Vec3;

// Walls on this layer turn see-through in front of the runner instead of pulling the camera in.
constexpr int k_seeThroughLayer = 9;

// Written by hand, apart from the key assignments. A change to T, V, B, X, H, 7 or 8 in
// AddExamples, or to Y in AddWardrobe, has to be repeated here.
constexpr const char* k_help =
    "Stick moves  |  Space or Jump: parkour or a hop  |  G: hop  |  Q: vault on the spot  |  hold Alt: strafe  |  "
    "T: face the beacon, V: circle it  |  K: walk or run  |  B: template action, X: toggle  |  H: wave  |  Y: outfit  "
    "|  7 / 8: touch or action-map input  |  P: check the wall";

// Beside the course, left of lane 0 and short of the obstacles.
constexpr Vec3 k_beaconPlace{-5.0f, 1.25f, 4.0f};
// A ground position, unlike the beacon's and the wall's places, which are box centres at half
// their box's height (1.25 for 2.5 m, 1.1 for 2.2 m).
constexpr Vec3 k_wardrobePlace{-3.5f, 0.0f, 7.0f};
// Behind the start, between the camera and the runner.
constexpr Vec3 k_wallPlace{0.0f, 1.1f, -1.2f};

// Makes a solid box whose collider and mesh get the same size, so that what is seen is also what
// is hit. a_centre is the middle of the box: for it to stand on the ground, its y must be half the
// height.
Engine::Object& Block(Engine::World& a_world, const char* a_name, const Vec3& a_centre, const Vec3& a_size,
                      const Engine::MaterialPtr& a_material)
{
    Engine::Object& block = a_world.CreateObject(a_name);
    block.GetTransform().SetPosition(a_centre);
    block.AddComponent<Engine::BoxCollider>().SetSize(a_size);
    auto& renderer = block.AddComponent<Engine::MeshRenderer>();
    renderer.Mesh = Engine::MakeMesh(Engine::Primitives::Box(a_size));
    // The renderer gets the caller's own material object, the one AddSeeThroughWall also names in
    // its swap pair.
    renderer.SetSharedMaterial(a_material);
    return block;
}

// The camera pulls in ahead of solid things, except the see-through walls.
void LookThroughWalls(Engine::World& a_world, Engine::Object& a_camera)
{
    auto* freeLook = a_camera.GetComponent<Engine::FreeLookCamera>();
    // With another kind of camera there is no orbit to adjust. The wall and its material swap are
    // still set up.
    if (!freeLook)
        return;
    // Takes the wall layer's bit out of the default mask and leaves the other layers as they were,
    // so the ground and the obstacles can still obstruct the view if the default mask holds them.
    freeLook->Orbit.SetObstructionQuery(
        SolidObstruction(a_world, Engine::k_defaultRaycastLayers & ~Engine::LayerBit(k_seeThroughLayer)));
}

// A wall between the camera and the runner's place, see-through while it hides the runner.
Engine::MeshRenderer& AddSeeThroughWall(Engine::World& a_world, Engine::Object& a_camera, Engine::Object& a_runner)
{
    // Both materials have the same colour and differ in opacity, 1 against 0.35. The name "Wall"
    // is more than a label: Describe compares against it to tell solid from see-through, so
    // renaming it here alone would make the readout say see-through all the time.
    const Engine::MaterialPtr wall = Engine::MakeMaterial("Wall", Engine::Rgb(0x5c6b80));
    const Engine::MaterialPtr seeThrough = Engine::MakeMaterial("Wall see-through", Engine::Rgb(0x5c6b80, 0.35f));
    Engine::Object& block = Block(a_world, "Wall", k_wallPlace, {1.2f, 2.2f, 0.2f}, wall);
    // Must be the layer that LookThroughWalls masks out; otherwise the camera would pull in front
    // of the wall and it would never stand between camera and runner.
    block.SetLayer(k_seeThroughLayer);
    LookThroughWalls(a_world, a_camera);

    auto& changer = a_camera.AddComponent<Vantrel::MaterialChanger>();
    changer.targetLocations = {&a_runner};
    changer.materialPairs = {{wall, seeThrough}};
    // The number in this text is typed out and does not follow k_seeThroughLayer.
    a_camera.AddComponent<Vantrel::SceneObjectNotes>().Notes =
        "Walls on layer 9 between this camera and the runner show their see-through material.";
    // Block adds a MeshRenderer to each box it makes, so the lookup finds one.
    return *block.GetComponent<Engine::MeshRenderer>();
}

// A stand of outfits: Y puts the next one on.
Vantrel::SwapModel& AddWardrobe(Engine::World& a_world)
{
    // Each look becomes a child figure of this one stand, and the swap list is filled in the same
    // order as Characters(), so entry i of modelInfos is look i.
    Engine::Object& wardrobe = a_world.CreateObject("Wardrobe");
    wardrobe.GetTransform().SetPositionAndRotation(k_wardrobePlace, Engine::YawRotation(150.0f));
    wardrobe.AddComponent<Engine::Animator>(HumanSkeleton());
    auto& swap = wardrobe.AddComponent<Vantrel::SwapModel>();
    swap.swapKey = KeyCode::Y;
    const auto looks = Characters();
    for (std::size_t i = 0; i < looks.size(); ++i)
    {
        Engine::Object& outfit =
            a_world.Instantiate(CharacterFigure(looks[i], EmoteController()), &wardrobe.GetTransform());
        // Describe prints this name as the outfit being worn.
        outfit.SetName(looks[i].Name);
        // Only the first figure starts out active; otherwise all the outfits would stand inside
        // one another on the same spot.
        outfit.SetActive(i == 0);
        swap.modelInfos.push_back({HumanSkeleton(), {&outfit}});
    }
    return swap;
}

// Adds the key-driven components to the runner's own object and notes in a_readout the three whose
// state is shown. The readout must exist by now. Wave stays unset when the runner has no Animator,
// which Describe allows for.
void AddExamples(Vantrel::VZCharacter& a_runner, Engine::Object& a_camera, Engine::Object& a_beacon,
                 CharacterExamplesReadout& a_readout)
{
    Engine::Object& root = a_runner.GetObject();
    auto& strafeToward = root.AddComponent<Vantrel::StrafeDirectionSetter>();
    strafeToward.keyToggle = KeyCode::T;
    // The T and V examples share one beacon as their target.
    strafeToward.strafeTarget = &a_beacon;
    root.AddComponent<Vantrel::Example_OverrideStrafeToBeActiveOnHoldDown>();
    auto& strafeAround = root.AddComponent<Vantrel::Example_StrafeTarget>();
    strafeAround.keyCode = KeyCode::V;
    strafeAround.strafeTarget = &a_beacon;
    a_readout.FaceBeacon = &strafeToward;
    a_readout.AroundBeacon = &strafeAround;

    root.AddComponent<Vantrel::Example_ForceWalkOnKey>();
    auto& boilerplate = root.AddComponent<Vantrel::Example_ContextualActionBoilerplate>();
    boilerplate.fireActionKey = KeyCode::B;
    boilerplate.alsoInsertThisActionIntoJumpActionKey = true;
    root.AddComponent<Vantrel::Example_KeyToggleBoilerplate>().activationKey = KeyCode::X;
    root.AddComponent<Vantrel::Example_MakeCharacterJumpWhenYouPressGKey>();

    auto& toTouch = root.AddComponent<Vantrel::Example_SwitchInputSchemeToInputManagerOnKey>();
    toTouch.activationKey = KeyCode::Digit7;
    toTouch.targetScheme = MakePlayerTouchScheme();
    toTouch.camTransform = &a_camera;
    auto& toActions = root.AddComponent<Vantrel::Example_SwitchInputSchemeToActionMapsOnKey>();
    toActions.activationKey = KeyCode::Digit8;
    toActions.targetScheme = MakePlayerActionMapScheme();
    toActions.camTransform = &a_camera;

    if (auto* host = root.GetComponent<Engine::Animator>())
    {
        // The host controller holds the emotes that the character blends to. The runner carries
        // its animators on its own object, so the example is told both.
        host->SetController(EmoteController());
        auto& wave = root.AddComponent<Vantrel::Example_ToggleAnimatorOnKey>();
        wave.animator = host;
        wave.character = &a_runner;
        wave.activationKey = KeyCode::H;
        // Takes the first emote, so EmoteNames() must not be empty: front() on an empty list is
        // undefined. The name has to be a state of the controller set above.
        wave.wantedState = EmoteNames().front();
        a_readout.Wave = &wave;
    }

    // The standing low vault, run where the runner stands.
    if (const auto* parkour = root.GetComponent<Vantrel::VZAbilityParkour>(); parkour && parkour->config)
        for (const Vantrel::ParkourCapability& capability : parkour->config->capabilities)
            if (capability.eventType == Vantrel::VZAnimationEventType::parkour_vaultlow)
            {
                // The first low vault found is used and the search ends, so at most one such
                // component is added. The lookup happens once, here: the runner needs its parkour
                // ability and config beforehand, and without a low vault in them nothing is added.
                auto& onTheSpot = root.AddComponent<Vantrel::Example_FireSpecificParkourEvent>();
                onTheSpot.eventDefinition = capability.standingEvent;
                break;
            }
}

// The help line along the top and a Jump button, which presses the jump key from code.
CharacterExamplesReadout& AddScreen(Engine::World& a_world, Vantrel::Example_FireInputButtonFromCode& a_jump)
{
    using namespace Screens;
    Engine::Object& canvas = MakeCanvas(a_world, "Examples Screen");
    // Above the touch controls, so that the button is not under the look area.
    canvas.GetComponent<Engine::Canvas>()->SortOrder = 1;

    Engine::Object& band = Child(a_world, canvas, "Help");
    Engine::RectTransform::Of(band).Anchor({0.5f, 0.0f}, {1700.0f, 110.0f}, {0.0f, 24.0f});
    Rounded(band, k_navy, 24.0f);
    Engine::Object& text = Child(a_world, band, "HelpText");
    Engine::RectTransform::Of(text).Anchor({0.5f, 0.5f}, {1640.0f, 96.0f}, {0.0f, 0.0f});
    Label(a_world, text, "HelpLabel", k_help, 28.0f, k_cream);

    Engine::Object& status = Child(a_world, canvas, "Status");
    // The offset of 146 is the help band's 24 plus its height of 110, with a gap of 12. Change it
    // along with the band.
    Engine::RectTransform::Of(status).Anchor({0.5f, 0.0f}, {1400.0f, 56.0f}, {0.0f, 146.0f});
    Rounded(status, Engine::Rgb(0x1d2a44, 0.6f), 20.0f);
    Engine::Object& statusText = Child(a_world, status, "StatusText");
    Engine::RectTransform::Of(statusText).Anchor({0.5f, 0.5f}, {1360.0f, 48.0f}, {0.0f, 0.0f});
    auto& readout = canvas.AddComponent<CharacterExamplesReadout>();
    // Starts empty and is filled by the readout's first Update, because the description is never
    // empty and so differs from the initial m_shown.
    readout.Label = &Label(a_world, statusText, "StatusLabel", "", 26.0f, k_gold);

    // Above the touch buttons, clear of them.
    Engine::Object& corner = Child(a_world, canvas, "JumpCorner");
    Engine::RectTransform::Of(corner).Anchor({1.0f, 1.0f}, {180.0f, 180.0f}, {90.0f, 560.0f});
    // The click handler holds a plain reference to a_jump, so that component has to be alive
    // whenever the handler runs; it is registered with the component's own Watch().
    RoundButton(a_world, corner, "Jump from code", "Code jump", Engine::Icon::ArrowUp, 140.0f, {0.0f, 0.0f}, k_teal)
        .OnClick.Add(a_jump.Watch(), [&a_jump] { a_jump.FireJumpParkour(); });
    return readout;
}
} // namespace

// Order matters here. The wall and wardrobe are made before the readout that refers to them, the
// jump component before the button that fires it, and the readout before AddExamples, which writes
// to it.
void AddCharacterExamples(Engine::World& a_world, Vantrel::VZCharacter& a_runner, Engine::Object& a_camera)
{
    const Engine::MaterialPtr beaconLook = Engine::MakeMaterial("Beacon", Engine::Rgb(0x2a9d8f));
    Engine::Object& beacon = Block(a_world, "Beacon", k_beaconPlace, {0.3f, 2.5f, 0.3f}, beaconLook);
    Engine::MeshRenderer& wall = AddSeeThroughWall(a_world, a_camera, a_runner.GetObject());
    Vantrel::SwapModel& wardrobe = AddWardrobe(a_world);
    CharacterExamplesReadout& readout =
        AddScreen(a_world, a_runner.GetObject().AddComponent<Vantrel::Example_FireInputButtonFromCode>());
    // The readout is filled in three places: AddScreen sets its label, these lines set the runner
    // and props, and AddExamples sets the beacon and wave components.
    readout.Runner = &a_runner;
    readout.Wardrobe = &wardrobe;
    readout.Wall = &wall;
    AddExamples(a_runner, a_camera, beacon, readout);
}

// Builds the line from live state on each call and stores nothing. A missing runner ends it at
// once with "Runner: none"; any other missing reference just drops its own part.
std::string CharacterExamplesReadout::Describe() const
{
    const Vantrel::VZCharacter* runner = Runner.Get();
    if (!runner)
        return "Runner: none";
    std::string text =
        fmt::format("Runner: {}{}", runner->canRun() ? "runs" : "walks", runner->Strafing() ? ", strafes" : "");
    // At most one of these is added, since the character has one current state. On the ground, in
    // plain locomotion, nothing is.
    if (runner->currentState == Vantrel::VZCharacter::CharacterState::JumpingFalling)
        text += ", in the air";
    else if (runner->currentState == Vantrel::VZCharacter::CharacterState::Landing)
        text += ", landing";
    else if (runner->currentState == Vantrel::VZCharacter::CharacterState::Parkour)
        text += ", in a parkour move";
    if (FaceBeacon && FaceBeacon->directionSetterActive)
        text += ", faces the beacon";
    if (AroundBeacon && AroundBeacon->strafeTargetSet)
        text += ", circles the beacon";
    if (Wave && Wave->animatorEnabled)
        text += ", waves";
    // The check for an empty list must come before the remainder below, which would otherwise
    // divide by zero.
    if (const Vantrel::SwapModel* wardrobe = Wardrobe.Get(); wardrobe && !wardrobe->modelInfos.empty())
    {
        // An index that has run past the end wraps round: with four outfits, 4 names outfit 0 and
        // 5 names outfit 1.
        const auto index = static_cast<std::size_t>(wardrobe->currModelIndex) % wardrobe->modelInfos.size();
        const auto& outfit = wardrobe->modelInfos[index].objectsToEnable;
        if (!outfit.empty() && outfit.front())
            text += fmt::format(", outfit {}", outfit.front()->Name());
    }
    // Reads the material the renderer has at this moment, so the text follows the swap itself and
    // not a separate flag.
    if (const Engine::MeshRenderer* wall = Wall.Get(); wall && wall->SharedMaterial())
        text += fmt::format(", wall {}", wall->SharedMaterial()->Name == "Wall" ? "solid" : "see-through");
    if (runner->inputScheme)
        text += fmt::format(", input {}", runner->inputScheme->GetSchemeName());
    return text;
}

void CharacterExamplesReadout::Update()
{
    std::string text = Describe();
    // Comparing whole lines keeps the log to one entry per change instead of one per frame.
    if (text == m_shown)
        return;
    Engine::Log::Message("{}", text);
    if (Engine::Text* label = Label.Get())
        label->Value = text;
    // Done last, because the move leaves text unspecified and the log and label still need it. It
    // also runs when there is no label, so an unchanged line is not logged again.
    m_shown = std::move(text);
}
} // namespace Content
