#pragma once

// Gait figures read from captured walking (1.3 m/s) and running (4.9 m/s) of one actor, and how
// they carry over to other speeds. Steps are single steps, one foot's plant to the other's.

namespace Content::Gait
{
// Captured walking: 1.29 m/s at 1.78 steps a second (0.73 m a step), each foot down 58% of the
// cycle, the hips rising and falling 9 cm.
inline constexpr float k_walkSpeed = 1.29f;      // m/s
inline constexpr float k_walkCadence = 1.78f;    // steps/s
inline constexpr float k_walkDuty = 0.60f;       // share of the cycle a foot is down
inline constexpr float k_briskWalkDuty = 0.54f;  // at 2.5 m/s, close to where walking gives way
inline constexpr float k_walkBob = 0.09f;        // metres, rise and fall of the hips
inline constexpr float k_walkStepWidth = 0.12f;  // metres between the feet's centre lines
inline constexpr float k_walkClearance = 0.07f;  // metres the swinging ankle rises
inline constexpr float k_walkHeelStrike = 16.0f; // degrees of toe up as the heel lands
inline constexpr float k_walkToeOff = 38.0f;     // degrees of heel up as the toe leaves
inline constexpr float k_walkArmSwing = 20.0f;   // degrees either way at the shoulder
inline constexpr float k_walkElbow = 18.0f;      // degrees of bend
inline constexpr float k_walkSway = 0.022f;      // metres the hips move toward the standing foot

// Captured running: 4.92 m/s at 3.16 steps a second (1.56 m a step), each foot down about a
// fifth to a quarter of the cycle, the hips rising and falling 12 cm and riding 6 cm lower than walking.
inline constexpr float k_runSpeed = 4.92f;
inline constexpr float k_runCadence = 3.16f;
inline constexpr float k_runDuty = 0.24f;
inline constexpr float k_runBob = 0.12f;
inline constexpr float k_runDrop = 0.06f; // metres the hips ride lower than standing
inline constexpr float k_runStepWidth = 0.05f;
inline constexpr float k_runClearance = 0.40f; // the heel kicks up behind
inline constexpr float k_runHeelStrike = 6.0f;
inline constexpr float k_runToeOff = 45.0f;
inline constexpr float k_runArmSwing = 38.0f;
inline constexpr float k_runElbow = 85.0f;
inline constexpr float k_runSway = 0.008f;

// Cadence grows with speed as a power: steps lengthen faster than they quicken. The running
// exponent puts a 10 m/s sprint at 4.3 steps a second, 2.3 m a step.
inline constexpr float k_walkCadenceExponent = 0.50f;
inline constexpr float k_runCadenceExponent = 0.43f;
inline constexpr float k_sprintDuty = 0.20f; // at 10 m/s
inline constexpr float k_sprintBob = 0.09f;
inline constexpr float k_sprintArmSwing = 55.0f;
inline constexpr float k_sprintElbow = 95.0f;

// Whatever the gait, a foot stays down for no more than this much of the body's travel, metres:
// quicker steps, not longer stances, carry the body faster.
inline constexpr float k_maxStanceTravel = 1.0f;

inline constexpr float k_backwardClearance = 0.7f; // of the forward clearance, going backward

// Walking turns to running between these speeds, m/s.
inline constexpr float k_walkRunLow = 2.7f;
inline constexpr float k_walkRunHigh = 3.3f;

// Stepping on the spot to turn or settle: steps a second, and how far from its place under the
// hips a standing foot may be before it steps, metres.
inline constexpr float k_settleCadence = 1.6f;
inline constexpr float k_settleTolerance = 0.06f;
inline constexpr float k_standSpeed = 0.12f; // m/s below which the runner stands

// Trunk lean forward: degrees per m/s of speed and per m/s² of acceleration.
inline constexpr float k_leanPerSpeed = 2.5f;        // along the way the body faces; backward, it leans back
inline constexpr float k_sideLeanPerSpeed = 0.8f;    // degrees per m/s sideways, toward the way it goes
inline constexpr float k_leanPerAcceleration = 5.0f; // pushing off: the whole body tips forward
inline constexpr float k_leanPerBraking = 1.5f;      // braking: the trunk barely leans back
inline constexpr float k_pushReach = 0.02f;          // metres the hips ride ahead of the feet per m/s² of push
inline constexpr float k_brakingSink = 0.03f;        // metres the hips sink per m/s² of braking
inline constexpr float k_walkMostSink = 0.06f;       // metres, at most, walking
inline constexpr float k_runMostSink = 0.15f;        // and running
inline constexpr float k_cuttingSink = 0.02f;        // and per m/s² of acceleration across the way they face
inline constexpr float k_turnLean = 0.8f;            // of the angle that balances a turn's acceleration
inline constexpr float k_pelvisTwist = 6.0f;         // degrees either way
inline constexpr float k_counterRotation = 1.7f;     // chest turn against the pelvis, times its twist

// Crouched: hips lower, trunk forward, shorter steps.
inline constexpr float k_crouchDrop = 0.22f;         // metres
inline constexpr float k_crouchLean = 28.0f;         // degrees
inline constexpr float k_crouchDuty = 0.48f;         // a quick shuffle, never a lunge
inline constexpr float k_crouchStanceTravel = 0.65f; // metres
inline constexpr float k_crouchStepScale = 0.75f;    // of the upright step at the same speed
} // namespace Content::Gait
