#pragma once

// Optional behaviour added to an animator without the animator knowing it by type: a component
// on the animator's object that says at which of three points of the frame it wants to be called.

namespace Kiv
{
class IKivExtension
{
public:
    virtual ~IKivExtension() = default;
    // Asked before every update call.
    virtual bool IsEnabled() const = 0;
    // Read once, after Initialize.
    virtual bool DoUpdatePhase1() const = 0;
    virtual bool DoUpdatePhase2() const = 0;
    virtual bool DoUpdatePost() const = 0;
    // Once, when the animator sets its extensions up.
    virtual void Initialize() = 0;
    virtual void UpdatePhase1() = 0;
    virtual void UpdatePhase2() = 0;
    virtual void UpdatePost() = 0;
    // Nothing calls it: an extension releases what it holds with its component.
    virtual void Terminate() = 0;
};
} // namespace Kiv
