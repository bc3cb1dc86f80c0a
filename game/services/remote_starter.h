#pragma once

// The remote-configuration start-up chain, once per component when it starts: a connectivity
// probe, the analytics dependency check, empty defaults, a fetch that ignores any cache, and the
// activation of what was fetched. What each ending does is up to the component.

#include "engine/scene/component.h"
#include "engine/services/remote_config.h"

namespace Game
{
class RemoteStarter : public Engine::Component
{
public:
    bool isFirebaseInitialized = false;

    void Start() override;

    Engine::Routine CheckInternetAndInitialize();
    void InitializeFirebase();
    void remoteFetch();
    void FetchDataAsync();
    void FetchComplete(Engine::TaskState a_fetchTask);

protected:
    // The probe did not succeed (after its warning).
    virtual void OnOffline() {}
    // The fetch status was a failure (after its message).
    virtual void OnFetchFailed() {}
    // The fetched values are active (after their message).
    virtual void OnActivated() {}
    // A component that takes no part (a duplicate) does not start the chain.
    virtual bool TakesPart() const { return true; }
};
} // namespace Game
