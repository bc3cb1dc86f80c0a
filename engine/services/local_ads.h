#pragma once

// The local ad networks: no real ad network is reached. Ads are plain cards on screen: banners
// sit at their place, full-screen ads cover the screen until "Close" is tapped, and rewarded kinds
// also offer "Reward", which grants the reward and closes. Loads answer in the next frame; what
// fails, and what an impression earns, comes from services.json.

#include "engine/services/ad_network.h"
#include "engine/services/local_consent.h"
#include "engine/services/local_context.h"
#include "engine/services/mediation_network.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Engine
{
// Where a card of this size sits at this position, in 0..1 of the window.
CardRect AdCardRect(AdSize a_size, AdPosition a_position);

class LocalAdNetwork final : public AdNetwork
{
public:
    explicit LocalAdNetwork(const LocalContext& a_context) : m_context(a_context) {}

    void Initialize(OwnedCallback<> a_onComplete) override;
    void SetEventsOnMainThread(bool a_mainThread) override { m_eventsOnMainThread = a_mainThread; }
    std::shared_ptr<BannerView> CreateBanner(const std::string& a_unitId, AdSize a_size,
                                             AdPosition a_position) override;
    void Load(AdFormat a_format, const std::string& a_unitId,
              OwnedCallback<FullScreenAdPtr, const AdError*> a_done) override;
    std::string SampleUnitId(AdFormat a_format) const override;

private:
    LocalContext m_context;
    bool m_eventsOnMainThread = true;
};

class LocalMediationNetwork final : public MediationNetwork
{
public:
    LocalMediationNetwork(const LocalContext& a_context, LocalConsent& a_consent);
    ~LocalMediationNetwork() override;

    void Initialize() override;
    bool HasUserConsent() const override { return m_consent.Accepted(); }
    void ShowConsentDialog() override;

    void CreateAdView(AdFormat a_format, const std::string& a_unitId, AdPosition a_position) override;
    void SetPlacement(AdFormat a_format, const std::string& a_unitId, const std::string& a_placement) override;
    void ShowAdView(AdFormat a_format, const std::string& a_unitId) override;
    void HideAdView(AdFormat a_format, const std::string& a_unitId) override;

    bool IsReady(AdFormat a_format, const std::string& a_unitId) const override;
    void Load(AdFormat a_format, const std::string& a_unitId) override;
    void Show(AdFormat a_format, const std::string& a_unitId, const std::string& a_placement) override;

    MediationEvents& Events(AdFormat a_format) override { return m_events[static_cast<int>(a_format)]; }

private:
    struct Slot
    {
        AdPosition Position = AdPosition::Top;
        std::string Placement;
        bool Loaded = false;
        bool Loading = false;
        bool Visible = false; // views: asked to show
        bool Paid = false;    // views: the current load has earned its impression
        int CardId = 0;
    };
    using Key = std::pair<int, std::string>; // format, unit id
    Slot& SlotOf(AdFormat a_format, const std::string& a_unitId);
    MediationAdInfo Info(AdFormat a_format, const std::string& a_unitId) const;
    void RefreshView(AdFormat a_format, const std::string& a_unitId);
    void Close(AdFormat a_format, const std::string& a_unitId, bool a_rewarded);

    LocalContext m_context;
    LocalConsent& m_consent;
    std::map<Key, Slot> m_slots;
    MediationEvents m_events[6];
};
} // namespace Engine
