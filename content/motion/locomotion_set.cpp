/*
 * Lists the locomotion clips as recipes and turns a recipe into a clip. A recipe holds a timeline
 * of stick positions, the settings of the root path and the style of the gait; MakeClip runs the
 * stick through the path maker and gives the resulting path to the gait synthesiser. The recipes
 * cover steady travel, arcs, starts, stops, cuts, changes of pace, strafing, crouching, turns on
 * the spot and idles. AddTurnEvent separately marks a finished turning clip with the place and
 * angle at which the turn ends.
 */
#include "content/motion/locomotion_set.h"

#include "motion/bake/clip_composite.h"

#include <cmath>
#include <fmt/format.h>

namespace Content
{
namespace
{
using Engine::Vec2;
using Engine::Vec3;

// Degrees run clockwise from forward: 0 gives (0, 1), 90 gives (1, 0) to the right and -90 gives
// (-1, 0) to the left.
Vec2 Direction(float a_degrees)
{
    return Vec2{std::sin(a_degrees * Engine::k_degToRad), std::cos(a_degrees * Engine::k_degToRad)};
}

// Starts the path already at full speed along the heading, with the stick held that way from time
// zero, so the clip has no run-up. Callers append later stick keys to change the motion, or clear
// the list and write their own.
MotionRecipe Moving(std::string a_name, MotionKind a_kind, float a_speed, float a_degrees = 0.0f)
{
    MotionRecipe recipe;
    recipe.Name = std::move(a_name);
    recipe.Kind = a_kind;
    recipe.Path.MaxSpeed = a_speed;
    recipe.Path.StartVelocity = Vec3{Direction(a_degrees).x, 0.0f, Direction(a_degrees).y} * a_speed;
    recipe.Sticks = {{0.0f, Direction(a_degrees)}};
    return recipe;
}

const char* SideName(float a_sign) { return a_sign < 0.0f ? "Left" : "Right"; }
// Clips that start on the right foot are named so; the left foot is the default.
const char* LeadName(bool a_right) { return a_right ? "_RightLead" : ""; }

// The eight stick directions, clockwise from forward.
constexpr const char* k_directions[] = {"Forward", "ForwardRight", "Right", "BackRight",
                                        "Back",    "BackLeft",     "Left",  "ForwardLeft"};
} // namespace

std::vector<MotionRecipe> LocomotionRecipes()
{
    std::vector<MotionRecipe> recipes;
    for (const auto& [name, speed] :
         {std::pair{"Walk", k_walkModeSpeed}, std::pair{"Run", k_runModeSpeed}, std::pair{"Sprint", k_sprintModeSpeed}})
        for (const bool right : {false, true})
        {
            MotionRecipe recipe = Moving(fmt::format("{}{}", name, LeadName(right)), MotionKind::Steady, speed);
            recipe.Style.LeadRight = right;
            // A positive steady speed is also what makes MakeClip ask for a looping gait.
            recipe.SteadySpeed = speed;
            recipes.push_back(recipe);
        }

    // Arcs: the stick turns at the rate that keeps the runner on a circle.
    for (const float radius : {3.0f, 6.0f, 12.0f})
        for (const float sign : {-1.0f, 1.0f})
            for (const auto& [name, speed] : {std::pair{"Walk", k_walkModeSpeed}, std::pair{"Run", k_runModeSpeed}})
            {
                MotionRecipe recipe =
                    Moving(fmt::format("{}Arc{}_{:.0f}m", name, SideName(sign), radius), MotionKind::Arc, speed);
                recipe.Duration = 4.0f;
                recipe.Sticks.clear();
                // Speed over radius is the turning rate in radians a second: 3 m/s on a 6 m circle
                // is 0.5, or about 28.6 degrees a second.
                const float rate = speed / radius * Engine::k_radToDeg;
                // The stick is set anew every 0.05 s and points where the circle will head 0.1 s
                // later, as the body follows the stick with a lag. At 28.6 degrees a second the
                // first key is already 2.9 degrees round.
                for (float time = 0.0f; time < recipe.Duration; time += 0.05f)
                    recipe.Sticks.push_back({time, Direction(sign * rate * (time + 0.1f))});
                recipes.push_back(recipe);
            }

    for (int k = 0; k < 8; ++k)
        for (const auto& [name, speed] : {std::pair{"Walk", k_walkModeSpeed}, std::pair{"Run", k_runModeSpeed}})
            for (const bool right : {false, true})
            {
                // Built without Moving, which would give the path a starting velocity.
                MotionRecipe recipe;
                recipe.Name = fmt::format("{}Start_{}{}", name, k_directions[k], LeadName(right));
                recipe.Kind = MotionKind::Start;
                recipe.Path.MaxSpeed = speed;
                // Standing for as long as the trajectory looks back, so that the clip's first
                // usable pose still stands.
                recipe.Sticks = {{0.0f, Vec2{0.0f}}, {0.5f, Direction(45.0f * static_cast<float>(k))}};
                recipe.Style.LeadRight = right;
                recipes.push_back(recipe);
            }

    for (const auto& [name, speed] :
         {std::pair{"Walk", k_walkModeSpeed}, std::pair{"Run", k_runModeSpeed}, std::pair{"Sprint", k_sprintModeSpeed}})
        for (const bool right : {false, true})
        {
            MotionRecipe recipe = Moving(fmt::format("{}Stop{}", name, LeadName(right)), MotionKind::Stop, speed);
            // The two versions of a stop let go of the stick 0.15 s apart, so that braking begins
            // at different points of the stride.
            recipe.Sticks.push_back({right ? 0.65f : 0.5f, Vec2{0.0f}});
            // Faster travel takes longer to brake, so above 6 m/s the clip gets more time to come
            // to rest.
            recipe.Duration = speed > 6.0f ? 5.0f : 3.5f;
            recipes.push_back(recipe);
        }

    for (const float angle : {45.0f, 90.0f, 135.0f, 180.0f})
        for (const float sign : {-1.0f, 1.0f})
            for (const auto& [name, speed] : {std::pair{"Walk", k_walkModeSpeed}, std::pair{"Run", k_runModeSpeed}})
            {
                // The name is a plain character pointer here; wrapping one side in a string
                // compares the text instead of the addresses.
                if (angle == 180.0f && sign < 0.0f && name == std::string("Walk"))
                    continue; // a reversal has no side at walking pace beyond the mirror below
                MotionRecipe recipe =
                    Moving(fmt::format("{}Cut{}_{:.0f}", name, SideName(sign), angle), MotionKind::Cut, speed);
                // Just off straight back, so the turn goes the named way.
                const float turn = sign * (angle == 180.0f ? 179.0f : angle);
                // The first 0.8 s hold the stick forward, so the cut is made out of settled
                // travel. The clip's name keeps the round 180 while the stick goes to 179.
                recipe.Sticks.push_back({0.8f, Direction(turn)});
                recipe.Duration = 3.5f;
                recipes.push_back(recipe);
            }

    const std::pair<const char*, std::pair<float, float>> paces[] = {
        {"WalkToRun", {k_walkModeSpeed, k_runModeSpeed}},
        {"RunToWalk", {k_runModeSpeed, k_walkModeSpeed}},
        {"RunToSprint", {k_runModeSpeed, k_sprintModeSpeed}},
        {"SprintToRun", {k_sprintModeSpeed, k_runModeSpeed}}};
    for (const auto& [name, speeds] : paces)
    {
        // The path's top speed is the faster of the two, and the slower pace is a partly pushed
        // stick: going from 2 to 4 m/s, the stick goes from 0.5 to 1.
        const float top = std::max(speeds.first, speeds.second);
        MotionRecipe recipe = Moving(name, MotionKind::Pace, top);
        // Replaces the velocity set by Moving, which would start at the faster pace even when
        // speeding up.
        recipe.Path.StartVelocity = Vec3{0.0f, 0.0f, speeds.first};
        recipe.Sticks = {{0.0f, Vec2{0.0f, speeds.first / top}}, {0.8f, Vec2{0.0f, speeds.second / top}}};
        recipe.Duration = 4.0f;
        recipes.push_back(recipe);
    }

    for (int k = 0; k < 8; ++k)
        for (const bool crouch : {false, true})
            for (const bool right : {false, true})
            {
                const float speed = crouch ? k_crouchModeSpeed : k_strafeModeSpeed;
                // The heading turns by 45 degrees a step, in the order of k_directions, so k = 3
                // is 135 degrees and BackRight. Reordering the names would mislabel the clips.
                MotionRecipe recipe =
                    Moving(fmt::format("{}_{}{}", crouch ? "Crouch" : "Strafe", k_directions[k], LeadName(right)),
                           crouch ? MotionKind::Crouch : MotionKind::Strafe, speed, 45.0f * static_cast<float>(k));
                recipe.Path.Strafe = true;
                recipe.Style.Crouch = crouch;
                recipe.Style.LeadRight = right;
                recipe.SteadySpeed = speed;
                recipes.push_back(recipe);
            }

    // Crouching with the body facing the way it goes: starts, stops, arcs and cuts.
    {
        MotionRecipe start;
        start.Name = "CrouchStart";
        start.Kind = MotionKind::Start;
        start.Path.MaxSpeed = k_crouchModeSpeed;
        start.Sticks = {{0.0f, Vec2{0.0f}}, {0.5f, Direction(0.0f)}};
        start.Style.Crouch = true;
        recipes.push_back(start);
        MotionRecipe stop = Moving("CrouchStop", MotionKind::Stop, k_crouchModeSpeed);
        stop.Sticks.push_back({0.5f, Vec2{0.0f}});
        stop.Style.Crouch = true;
        recipes.push_back(stop);
        for (const float sign : {-1.0f, 1.0f})
        {
            MotionRecipe arc =
                Moving(fmt::format("CrouchArc{}_4m", SideName(sign)), MotionKind::Arc, k_crouchModeSpeed);
            arc.Duration = 4.0f;
            arc.Sticks.clear();
            // The same rule as for the upright arcs, on a 4 m circle.
            const float rate = k_crouchModeSpeed / 4.0f * Engine::k_radToDeg;
            for (float time = 0.0f; time < arc.Duration; time += 0.05f)
                arc.Sticks.push_back({time, Direction(sign * rate * (time + 0.1f))});
            arc.Style.Crouch = true;
            recipes.push_back(arc);
            MotionRecipe cut =
                Moving(fmt::format("CrouchCut{}_90", SideName(sign)), MotionKind::Cut, k_crouchModeSpeed);
            cut.Sticks.push_back({0.8f, Direction(sign * 90.0f)});
            cut.Duration = 3.0f;
            cut.Style.Crouch = true;
            recipes.push_back(cut);
        }
    }

    for (const float angle : {90.0f, 180.0f})
        for (const float sign : {-1.0f, 1.0f})
        {
            // No stick is given, so the body has nowhere to travel and only its facing changes.
            // The target is 179 degrees rather than 180 so that the sign still decides which way
            // round it goes.
            MotionRecipe recipe;
            recipe.Name = fmt::format("TurnOnSpot{}_{:.0f}", SideName(sign), angle);
            recipe.Kind = MotionKind::TurnOnSpot;
            recipe.Path.Strafe = true;
            recipe.Path.StrafeYaw = sign * (angle == 180.0f ? 179.0f : angle);
            recipe.Path.DirectionBias = 4.0f;
            recipe.Duration = 2.5f;
            recipes.push_back(recipe);
        }

    // Breathing idles, and for each a secondary that shifts the weight over one foot and back.
    for (const bool crouch : {false, true})
        for (const bool shift : {false, true})
        {
            MotionRecipe recipe;
            recipe.Name = fmt::format("{}Idle{}", crouch ? "Crouch" : "", shift ? "_Shift" : "");
            recipe.Kind = MotionKind::Idle;
            recipe.Style.Crouch = crouch;
            // Positive, so the hips go over the right foot, 4 cm; these clips last 6 s instead of
            // 4 to leave time for going over and back.
            recipe.Style.WeightShift = shift ? 0.04f : 0.0f;
            recipe.Duration = shift ? 6.0f : 4.0f;
            recipes.push_back(recipe);
        }
    return recipes;
}

std::shared_ptr<Engine::AnimationClip> MakeClip(const MotionRecipe& a_recipe)
{
    const auto path = MakeRootPath(a_recipe.Sticks, a_recipe.Path, a_recipe.Duration);
    GaitStyle style = a_recipe.Style;
    // Decided by the recipe's steady speed alone; a Loop set in the recipe's own style is
    // overwritten.
    style.Loop = a_recipe.SteadySpeed > 0.0f;
    auto clip = SynthesiseGait(a_recipe.Name, path, style);
    // Idles repeat too, but without the gait's Loop, which fits whole step cycles to a path at one
    // steady speed.
    clip->Looping = style.Loop || a_recipe.Kind == MotionKind::Idle;
    return clip;
}

void AddTurnEvent(KivEditor::KivAnimationClipComposite& a_composite, const Engine::AnimationClip& a_clip, float a_angle)
{
    const float endTime = a_clip.Length * 0.8f;
    const Engine::RootFrame end = a_clip.ExtractedRoot(endTime);
    KivEditor::EventMarker marker(-1, endTime, {Kiv::EventContact{end.Position, a_angle}}, {endTime * 0.75f},
                                  endTime * 0.25f, a_clip.Length - endTime, 0.0f);
    // The name knows two sizes, split at 120 degrees, while the contact keeps the exact angle:
    // -135 becomes Turn180_Left and 45 becomes Turn90_Right.
    marker.EventName =
        fmt::format("Turn{:.0f}_{}", std::abs(a_angle) > 120.0f ? 180.0f : 90.0f, a_angle < 0.0f ? "Left" : "Right");
    a_composite.Events.push_back(marker);
}
} // namespace Content
