#include "examples/trajectory_generator_template.h"

void KivTrajectoryGeneratorTemplate::UpdatePrediction(float /*a_deltaTime*/)
{
    // Entry i lies i prediction steps ahead; a real generator moves them all toward its input.
    if (p_trajPositions.Size() > 0)
        p_trajPositions[0] = Engine::Vec3{0.0f};
    if (p_trajFacingAngles.Size() > 0)
        p_trajFacingAngles[0] = 0.0f;
}
