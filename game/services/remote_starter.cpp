/*
 * Runs a start-up chain in which one step starts the next: a HEAD probe, the dependency check,
 * empty defaults, a fetch and its activation. Start launches the first step as a routine that
 * waits for the probe; the later steps run from callbacks, so their methods return before their
 * work is done. The steps after the probe look up the services afresh and end the chain quietly
 * when there are none. Callbacks are tied to the component through Watch(), and the hooks tell a
 * derived component about some endings, not all of them.
 */
#include "game/services/remote_starter.h"

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/scene/world.h"
#include "engine/services/services.h"

#include <chrono>
#include <memory>
#include <string>

namespace Game
{
namespace
{
// The connectivity probe's address is a setting of the services; it answers HEAD over TLS.
constexpr const char* k_probeSetting = "connectivityProbeAddress";
} // namespace

void RemoteStarter::Start()
{
    // A component that answers false gets no probe and no hook call from here, and its
    // isFirebaseInitialized stays false.
    if (TakesPart())
        StartRoutine(CheckInternetAndInitialize());
}

Engine::Routine RemoteStarter::CheckInternetAndInitialize()
{
    Engine::Device* device = Engine::Device::Current();
    Engine::Services* services = Engine::Services::Current();
    struct Probe
    {
        bool Done = false;
        bool Reached = false;
    };
    // The callback holds its own shared pointer, so the flags stay valid for it even if the
    // routine's frame is destroyed before the answer comes.
    const auto probe = std::make_shared<Probe>();
    // Without services the address is empty, which skips the probe. Reached then keeps its initial
    // false, so a missing device, a missing address and a failed request all take the offline
    // branch below.
    const std::string address = services ? services->Setting(k_probeSetting) : std::string{};
    if (device && !address.empty())
    {
        device->Web().Head(address, Engine::WebRequests::k_defaultTimeout,
                           Engine::OwnedCallback<const Engine::WebResponse&>(
                               Watch(),
                               [probe](const Engine::WebResponse& a_response)
                               {
                                   probe->Reached = a_response.Result == Engine::WebResult::Success;
                                   // Done is set for any result, not just a success, because the
                                   // wait below ends on it; Reached is filled in first so that it
                                   // can be read as soon as Done is seen.
                                   probe->Done = true;
                               }));
        const auto answered = [probe] { return probe->Done; };
        co_await Engine::Until(answered);
    }
    if (probe->Reached)
        InitializeFirebase();
    else
    {
        Engine::Log::Warning("No internet connection. Firebase Remote Config will be skipped.");
        OnOffline();
    }
}

void RemoteStarter::InitializeFirebase()
{
    Engine::Services* services = Engine::Services::Current();
    if (!services)
        return;
    // The check answers on a worker thread; everything it leads to happens on the main thread.
    Engine::World& world = GetWorld();
    // Taken before the check starts, since the component may be gone by the time the worker thread
    // answers. The worker's callback only passes the captured values on and touches no member.
    const Engine::LifetimeWatch watch = Watch();
    services->GetAnalytics().CheckDependencies(
        [&world, watch, this](Engine::DependencyStatus a_status)
        {
            world.PostToMainThread(
                [watch, this, a_status]
                {
                    // Tested inside the posted call, not before posting, because the component can
                    // be destroyed while the call waits in the queue. No member may be used above
                    // this test.
                    if (!watch.Alive())
                        return;
                    // Any status but Available ends the chain with an error in the log; no hook is
                    // called for it.
                    if (a_status != Engine::DependencyStatus::Available)
                    {
                        Engine::Log::Error("Could not resolve all Firebase dependencies: {}",
                                           Engine::ToString(a_status));
                        return;
                    }
                    // Set before the fetch begins, so it is already true in OnFetchFailed and
                    // OnActivated. It says that the dependencies are available, not that remote
                    // values have arrived, and a failed fetch does not clear it.
                    isFirebaseInitialized = true;
                    Engine::Log::Message("Firebase is initialized successfully!");
                    if (Engine::Services* current = Engine::Services::Current())
                        current->GetAnalytics().SetCollectionEnabled(true);
                    remoteFetch();
                });
        });
}

void RemoteStarter::remoteFetch()
{
    Engine::Services* services = Engine::Services::Current();
    if (!services)
        return;
    services->Remote().SetDefaults(
        {}, Engine::OwnedCallback<const std::string*>(Watch(),
                                                      [this](const std::string* a_error)
                                                      {
                                                          // A null pointer means that the defaults were set.
                                                          // An error ends the chain here, without a fetch and
                                                          // without a hook.
                                                          if (a_error)
                                                          {
                                                              Engine::Log::Warning(
                                                                  "RemoteConfig initialization failed: {}", *a_error);
                                                              return;
                                                          }
                                                          Engine::Log::Message("RemoteConfig configured and ready!");
                                                          FetchDataAsync();
                                                      }));
}

void RemoteStarter::FetchDataAsync()
{
    Engine::Services* services = Engine::Services::Current();
    if (!services)
        return;
    Engine::Log::Message("Fetching data...");
    services->Remote().Fetch(0.0, Engine::OwnedCallback<Engine::TaskState>(Watch(), [this](Engine::TaskState a_state)
                                                                           { FetchComplete(a_state); }));
}

// The task state only picks the log line; the next step depends on the fetch status, which is
// asked separately. A Canceled task with a Failure status, for example, logs both messages and
// calls OnFetchFailed.
void RemoteStarter::FetchComplete(Engine::TaskState a_fetchTask)
{
    Engine::Services* services = Engine::Services::Current();
    if (!services)
        return;
    if (a_fetchTask == Engine::TaskState::Canceled)
        Engine::Log::Message("Fetch canceled.");
    else if (a_fetchTask == Engine::TaskState::Faulted)
        Engine::Log::Message("Fetch encountered an error.");
    else
        Engine::Log::Message("Fetch completed successfully!");
    switch (services->Remote().LastFetchStatus())
    {
    case Engine::FetchStatus::Success:
        // Activation answers later through its callback, so OnActivated must be called from there
        // and not after the switch. The bool is not examined: the hook runs for either value.
        services->Remote().Activate(Engine::OwnedCallback<bool>(
            Watch(),
            [this](bool)
            {
                // Missing services only skip the message with the fetch time, given in whole
                // seconds since the clock's epoch; OnActivated is still called.
                if (Engine::Services* current = Engine::Services::Current())
                    Engine::Log::Message("Remote data loaded (last fetch time {}).",
                                         std::chrono::duration_cast<std::chrono::seconds>(
                                             current->Remote().LastFetchTime().time_since_epoch())
                                             .count());
                OnActivated();
            }));
        break;
    case Engine::FetchStatus::Failure:
        Engine::Log::Message("RemoteConfig Fetch failed.");
        OnFetchFailed();
        break;
    // Pending and None end the chain without calling a hook.
    case Engine::FetchStatus::Pending: Engine::Log::Message("Latest Fetch call still pending."); break;
    case Engine::FetchStatus::None: break;
    }
}

} // namespace Game
