/*
 * Holds tunable settings with their defaults, and lists each asset's members through a Fields
 * template that hands a visitor one key and one mutable reference at a time, so the same listing
 * can serve reading and writing. TrajectoryGeneratorModule can point at a KivInputProfile, whose
 * GetInputScale looks up the length of an input vector in its bands and returns a scale with two
 * biases.
 */
#pragma once

// Settings assets that components copy field by field when they are assigned: error warping,
// trajectory generation and the input profile.

#include "engine/core/asset.h"
#include "engine/core/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv
{
enum class EAngularErrorWarp : std::int32_t
{
    Off = 0,
    On = 1,
    External = 2,
};
enum class EAngularErrorWarpMethod : std::int32_t
{
    CurrentHeading = 0,
    TrajectoryHeading = 1,
    TrajectoryFacing = 2,
};
enum class ELongitudinalErrorWarp : std::int32_t
{
    None = 0,
    Speed = 1,
    Stride = 2,
};
enum class ETrajectoryControlMode : std::int32_t
{
    UserInput = 0,
    AI_Basic = 1,
    AI_Complex = 2,
};
enum class ETrajectoryMoveMode : std::int32_t
{
    Normal = 0,
    Strafe = 1,
    Climb = 2,
};

class WarpModule : public Engine::AssetOf<WarpModule>
{
public:
    static constexpr std::string_view k_assetType = "WarpModule";

    EAngularErrorWarp AngularErrorWarpType = EAngularErrorWarp::On;
    EAngularErrorWarpMethod AngularErrorWarpMethod = EAngularErrorWarpMethod::CurrentHeading;
    float WarpRate = 60.0f;
    float DistanceThreshold = 1.0f;
    Engine::Vec2 AngleRange{0.5f, 90.0f}; // degrees: minimum angle threshold, angle threshold
    ELongitudinalErrorWarp LongErrorWarpType = ELongitudinalErrorWarp::None;
    Engine::Vec2 LongWarpSpeedRange{0.9f, 1.2f}; // playback-speed factor: minimum, maximum

    // A visitor sees the quoted key, not the C++ name, so renaming a member alone leaves its key
    // unchanged. A member without a line here is not passed to visitors.
    template <class A>
    void Fields(A& a)
    {
        a("AngularErrorWarpType", AngularErrorWarpType);
        a("AngularErrorWarpMethod", AngularErrorWarpMethod);
        a("WarpRate", WarpRate);
        a("DistanceThreshold", DistanceThreshold);
        a("AngleRange", AngleRange);
        a("LongErrorWarpType", LongErrorWarpType);
        a("LongWarpSpeedRange", LongWarpSpeedRange);
    }
};

class KivInputProfile : public Engine::AssetOf<KivInputProfile>
{
public:
    static constexpr std::string_view k_assetType = "KivInputProfile";

    // An input magnitude in (minInput, maxInput] is scaled to viableInput, with these biases.
    struct InputRemapSet
    {
        // The lower bound is exclusive and the upper inclusive, so (0, 0.5] and (0.5, 1] meet
        // without overlap and a magnitude of 0.5 falls in the first. A default set, with both
        // bounds 0, matches nothing.
        float minInput = 0.0f;
        float maxInput = 0.0f;
        // The scale is this value divided by the magnitude: with 1.0 here, an input of length 0.25
        // gets a scale of 4.
        float viableInput = 0.0f;
        // A matching band returns its biases as they stand, so one left at 0 comes back as 0, not
        // as the neutral 1.
        float posBias = 0.0f;
        float dirBias = 0.0f;

        template <class A>
        void Fields(A& a)
        {
            a("minInput", minInput);
            a("maxInput", maxInput);
            a("viableInput", viableInput);
            a("posBias", posBias);
            a("dirBias", dirBias);
        }
    };

    // Searched from the front and the first match wins, so order matters where bands overlap.
    std::vector<InputRemapSet> m_viableInputs;

    // (scale, position bias, direction bias) for an input vector; (1, 1, 1) when no band holds its
    // magnitude or the magnitude is zero.
    Engine::Vec3 GetInputScale(const Engine::Vec3& Input) const;

    template <class A>
    void Fields(A& a)
    {
        a("m_viableInputs", m_viableInputs);
    }
};

class TrajectoryGeneratorModule : public Engine::AssetOf<TrajectoryGeneratorModule>
{
public:
    static constexpr std::string_view k_assetType = "TrajectoryGeneratorModule";

    float MaxSpeed = 4.3f; // metres per second
    float PosBias = 9.0f;
    float DirBias = 9.0f;
    ETrajectoryControlMode ControlMode = ETrajectoryControlMode::UserInput;
    ETrajectoryMoveMode TrajectoryMode = ETrajectoryMoveMode::Normal;
    bool FlattenTrajectory = false;
    bool CustomInput = false;
    bool ResetDirectionOnNoInput = false;
    float StoppingDistance = 1.0f; // metres
    bool ApplyRootSpeedToNavAgent = true;
    bool FaceDirectionOnIdle = false;
    float ScaleAdjustment = 1.0f;
    // Null until a profile is assigned; copying the pointer shares the profile instead of
    // duplicating it.
    std::shared_ptr<KivInputProfile> InputProfile;

    template <class A>
    void Fields(A& a)
    {
        a("MaxSpeed", MaxSpeed);
        a("PosBias", PosBias);
        a("DirBias", DirBias);
        a("ControlMode", ControlMode);
        a("TrajectoryMode", TrajectoryMode);
        a("FlattenTrajectory", FlattenTrajectory);
        a("CustomInput", CustomInput);
        a("ResetDirectionOnNoInput", ResetDirectionOnNoInput);
        a("StoppingDistance", StoppingDistance);
        a("ApplyRootSpeedToNavAgent", ApplyRootSpeedToNavAgent);
        a("FaceDirectionOnIdle", FaceDirectionOnIdle);
        a("ScaleAdjustment", ScaleAdjustment);
        a("InputProfile", InputProfile);
    }
};
} // namespace Kiv
