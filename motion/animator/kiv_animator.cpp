#include "motion/animator/kiv_animator.h"

#include "motion/animator/trajectory.h"

namespace Kiv
{
void KivAnimator::SetCurrentTrajectoryGenerator(IKivTrajectory* a_generator) { m_generators.Current = a_generator; }
} // namespace Kiv
