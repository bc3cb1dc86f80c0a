#pragma once

// The first ad network: banner views, and full-screen ads (interstitial, rewarded, rewarded
// interstitial, app-open) that are loaded as objects and shown once. Every event is raised on the
// main thread.

#include "engine/core/listeners.h"
#include "engine/device/owned_callback.h"
#include "engine/services/ad_types.h"

#include <memory>
#include <string>

namespace Engine
{
// A banner or medium rectangle at a fixed place. It is visible from creation and appears once
// loaded, until hidden.
class BannerView
{
public:
    virtual ~BannerView() = default;
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetPosition(AdPosition a_position) = 0;
    virtual void Destroy() = 0;

    Listeners<> OnLoaded;
    Listeners<const AdError&> OnLoadFailed;
    Listeners<const AdValue&> OnPaid;
};

// One loaded full-screen ad; it shows once and is spent when it closes.
class FullScreenAd
{
public:
    virtual ~FullScreenAd() = default;
    virtual AdFormat Format() const = 0;
    virtual bool CanShow() const = 0;
    // a_onReward runs when a rewarded kind grants its reward; other kinds ignore it.
    virtual void Show(OwnedCallback<const AdReward&> a_onReward = {}) = 0;
    virtual void Destroy() = 0;

    Listeners<> OnOpened;
    Listeners<> OnImpression;
    Listeners<> OnClicked;
    Listeners<> OnClosed;
    Listeners<const AdError&> OnShowFailed;
    Listeners<const AdValue&> OnPaid;
};
using FullScreenAdPtr = std::shared_ptr<FullScreenAd>;

class AdNetwork
{
public:
    virtual ~AdNetwork() = default;
    virtual void Initialize(OwnedCallback<> a_onComplete = {}) = 0;
    // Events always come on the main thread here; the call is kept for callers that ask for it.
    virtual void SetEventsOnMainThread(bool a_mainThread) = 0;

    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& a_unitId, AdSize a_size,
                                                     AdPosition a_position) = 0;
    // a_done receives the ad, or null and the error.
    virtual void Load(AdFormat a_format, const std::string& a_unitId,
                      OwnedCallback<FullScreenAdPtr, const AdError*> a_done) = 0;
    // The network's sample unit for a format, for test ads: a setting.
    virtual std::string SampleUnitId(AdFormat a_format) const = 0;
};
} // namespace Engine
