/*
 * Stands in for two ad networks by drawing cards and raising the events that a real ad would
 * cause. Loads go through Later, so their answers arrive after the call has returned, and the
 * settings decide whether they succeed. LocalAdNetwork hands out banner and full-screen objects
 * that keep their own state, while LocalMediationNetwork keeps one slot for each pair of format
 * and unit id and reports through the events of the format. In both, a card id of 0 means that no
 * card is up, and a full-screen ad is spent once it closes or fails to show.
 */
#include "engine/services/local_ads.h"

namespace Engine
{
std::string_view ToString(AdFormat a_format)
{
    // These names are also the keys that SampleUnitId looks up in SampleIds, so a changed spelling
    // here changes which setting is found. A value outside the enum falls through to "unknown".
    switch (a_format)
    {
    case AdFormat::Banner: return "banner";
    case AdFormat::MediumRectangle: return "mrec";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewardedInterstitial";
    case AdFormat::AppOpen: return "appOpen";
    }
    return "unknown";
}

// Defined by exclusion: a format added to the enum counts as full-screen until it is named here.
bool IsFullScreen(AdFormat a_format) { return a_format != AdFormat::Banner && a_format != AdFormat::MediumRectangle; }

namespace
{
bool IsRewarded(AdFormat a_format)
{
    return a_format == AdFormat::Rewarded || a_format == AdFormat::RewardedInterstitial;
}

const char* Title(AdFormat a_format)
{
    switch (a_format)
    {
    case AdFormat::Interstitial: return "Interstitial ad";
    case AdFormat::Rewarded: return "Rewarded ad";
    case AdFormat::RewardedInterstitial: return "Rewarded interstitial ad";
    case AdFormat::AppOpen: return "App-open ad";
    case AdFormat::MediumRectangle: return "Ad";
    default: return "Ad";
    }
}

// A full-screen card; a_onClose gets whether "Reward" was tapped.
Card FullScreenCard(AdFormat a_format, const std::string& a_unitId, std::function<void(bool)> a_onClose)
{
    Card card{.Title = Title(a_format), .Text = a_unitId, .Rect = ServiceScreen::FullScreen(), .Modal = true};
    // Close takes the last place: with two buttons Reward is at 0 and Close at 1, with one button
    // Close is at 0. Each button holds its own copy of a_onClose, as the card outlives this call.
    const int count = IsRewarded(a_format) ? 2 : 1;
    if (IsRewarded(a_format))
        card.Buttons.push_back(
            CardButton{"Reward", "Reward", ServiceScreen::ButtonAt(0, count), [a_onClose] { a_onClose(true); }});
    card.Buttons.push_back(
        CardButton{"Close", "Close", ServiceScreen::ButtonAt(count - 1, count), [a_onClose] { a_onClose(false); }});
    return card;
}

Card ViewCard(AdSize a_size, AdPosition a_position, const std::string& a_unitId)
{
    return Card{.Title = a_size == AdSize::MediumRectangle ? "Ad" : "Ad banner",
                .Text = a_unitId,
                .Rect = AdCardRect(a_size, a_position)};
}

class LocalBanner final : public BannerView, public std::enable_shared_from_this<LocalBanner>
{
public:
    LocalBanner(const LocalContext& a_context, std::string a_unitId, AdSize a_size, AdPosition a_position)
        : m_context(a_context),
          m_unitId(std::move(a_unitId)),
          m_size(a_size),
          m_position(a_position)
    {
    }
    ~LocalBanner() override
    {
        if (m_context.Alive)
            m_context.Cards.Remove(m_card);
    }

    void Load() override
    {
        // The pending answer holds only a weak pointer, so a banner dropped before it arrives is
        // not kept alive and no event is raised. This needs the banner to be owned by a
        // shared_ptr, as CreateBanner makes it.
        std::weak_ptr<LocalBanner> self = weak_from_this();
        m_context.Later(
            [self]
            {
                if (const auto banner = self.lock())
                    banner->Loaded();
            });
    }
    void Show() override
    {
        m_hidden = false;
        Refresh();
    }
    void Hide() override
    {
        m_hidden = true;
        Refresh();
    }
    void SetPosition(AdPosition a_position) override
    {
        m_position = a_position;
        // A card gets its rectangle when it is added, so moving means taking it down and letting
        // Refresh add another. m_paid stays as it is, so a move does not pay a second time.
        m_context.Cards.Remove(m_card);
        m_card = 0;
        Refresh();
    }
    void Destroy() override
    {
        m_destroyed = true;
        Refresh();
    }

private:
    // A smart banner counts as Banner when its settings are looked up; only the medium rectangle
    // has a format of its own.
    AdFormat Format() const { return m_size == AdSize::MediumRectangle ? AdFormat::MediumRectangle : AdFormat::Banner; }

    void Loaded()
    {
        // The banner may have been destroyed between the request and this answer; then neither
        // event is raised.
        if (m_destroyed)
            return;
        const AdBehaviour& behaviour = m_context.Config.AdFor(m_unitId, Format());
        if (behaviour.FailLoad)
        {
            // A failed reload also takes down the card of the earlier load, because Refresh sees
            // m_loaded as false.
            m_loaded = false;
            Refresh();
            OnLoadFailed.Raise(AdError{behaviour.ErrorCode, "no ad to show"});
            return;
        }
        m_loaded = true;
        // Each successful load may pay once more, even if the card of the previous load is still
        // up.
        m_paid = false;
        // Raised before Refresh, so a listener that calls Hide here keeps the card from appearing
        // and the impression from paying.
        OnLoaded.Raise();
        Refresh();
    }

    // The card is up while loaded, shown and not destroyed; the first time it appears after a
    // load is the impression that pays.
    void Refresh()
    {
        const bool visible = m_loaded && !m_hidden && !m_destroyed;
        if (!visible)
        {
            m_context.Cards.Remove(m_card);
            m_card = 0;
            return;
        }
        if (m_card == 0)
            m_card = m_context.Cards.Add(ViewCard(m_size, m_position, m_unitId));
        if (!m_paid)
        {
            // Set before the event, so a listener that calls Show or SetPosition and comes back
            // here does not pay again.
            m_paid = true;
            OnPaid.Raise(AdValue{m_context.Config.AdFor(m_unitId, Format()).ValueMicros});
        }
    }

    LocalContext m_context;
    std::string m_unitId;
    AdSize m_size;
    AdPosition m_position;
    bool m_loaded = false;
    bool m_hidden = false;
    bool m_destroyed = false;
    bool m_paid = false;
    int m_card = 0;
};

class LocalFullScreenAd final : public FullScreenAd, public std::enable_shared_from_this<LocalFullScreenAd>
{
public:
    LocalFullScreenAd(const LocalContext& a_context, AdFormat a_format, std::string a_unitId)
        : m_context(a_context),
          m_format(a_format),
          m_unitId(std::move(a_unitId))
    {
    }
    ~LocalFullScreenAd() override
    {
        if (m_context.Alive)
            m_context.Cards.Remove(m_card);
    }

    AdFormat Format() const override { return m_format; }
    bool CanShow() const override { return !m_shown && !m_destroyed; }

    // A second show of an ad that is up or spent does nothing.
    void Show(OwnedCallback<const AdReward&> a_onReward) override
    {
        if (!CanShow())
            return;
        const AdBehaviour& behaviour = m_context.Config.AdFor(m_unitId, m_format);
        if (behaviour.FailShow)
        {
            // A failed show spends the ad: CanShow is false from now on, and another try needs a
            // newly loaded ad.
            m_destroyed = true;
            OnShowFailed.Raise(AdError{behaviour.ErrorCode, "the ad could not be shown"});
            return;
        }
        // State and reward callback are in place before the card and the events, so a listener
        // that calls Show again is turned away by CanShow.
        m_shown = true;
        m_onReward = std::move(a_onReward);
        // The card's buttons hold the ad weakly. A strong pointer would let the card keep its own
        // ad alive, and dropping the ad could no longer take the card down.
        std::weak_ptr<LocalFullScreenAd> self = weak_from_this();
        m_card = m_context.Cards.Add(FullScreenCard(m_format, m_unitId,
                                                    [self](bool a_rewarded)
                                                    {
                                                        if (const auto ad = self.lock())
                                                            ad->Close(a_rewarded);
                                                    }));
        OnOpened.Raise();
        OnImpression.Raise();
        OnPaid.Raise(AdValue{behaviour.ValueMicros});
    }

    void Destroy() override
    {
        // Destroying an ad that is up removes its card without a reward and without OnClosed,
        // since only Close raises those.
        m_destroyed = true;
        m_context.Cards.Remove(m_card);
        m_card = 0;
    }

private:
    void Close(bool a_rewarded)
    {
        const auto keep = shared_from_this(); // a listener may drop the last other holder
        m_context.Cards.Remove(m_card);
        m_card = 0;
        // The card is already gone when listeners run, and the reward comes before OnClosed, so a
        // listener to OnClosed can rely on the reward having been handled.
        if (a_rewarded && IsRewarded(m_format))
            m_onReward(AdReward{});
        OnClosed.Raise();
    }

    LocalContext m_context;
    AdFormat m_format;
    std::string m_unitId;
    bool m_shown = false;
    bool m_destroyed = false;
    int m_card = 0;
    OwnedCallback<const AdReward&> m_onReward;
};
} // namespace

CardRect AdCardRect(AdSize a_size, AdPosition a_position)
{
    // Sizes of a 1280 × 720 window: 320 × 50, full width × 60, 300 × 250 pixels.
    const Vec2 size = a_size == AdSize::Banner        ? Vec2{0.25f, 0.07f}
                      : a_size == AdSize::SmartBanner ? Vec2{1.0f, 0.083f}
                                                      : Vec2{0.234f, 0.347f};
    const float left = 0.0f;
    const float centreX = 0.5f - size.x * 0.5f;
    const float right = 1.0f - size.x;
    const float top = 0.0f;
    const float bottom = 1.0f - size.y;
    // The rectangle is given by its left and top edges plus its size. A medium rectangle at
    // BottomRight starts at 1 - 0.234 = 0.766 and 1 - 0.347 = 0.653. A smart banner is 1.0 wide,
    // so its left, centre and right positions are all 0.
    switch (a_position)
    {
    case AdPosition::Top: return {centreX, top, size.x, size.y};
    case AdPosition::Bottom: return {centreX, bottom, size.x, size.y};
    case AdPosition::TopLeft: return {left, top, size.x, size.y};
    case AdPosition::TopRight: return {right, top, size.x, size.y};
    case AdPosition::BottomLeft: return {left, bottom, size.x, size.y};
    case AdPosition::BottomRight: return {right, bottom, size.x, size.y};
    case AdPosition::Center: break;
    }
    return {centreX, 0.5f - size.y * 0.5f, size.x, size.y};
}

void LocalAdNetwork::Initialize(OwnedCallback<> a_onComplete)
{
    m_context.Later([done = std::move(a_onComplete)] { done(); });
}

std::shared_ptr<BannerView> LocalAdNetwork::CreateBanner(const std::string& a_unitId, AdSize a_size,
                                                         AdPosition a_position)
{
    return std::make_shared<LocalBanner>(m_context, a_unitId, a_size, a_position);
}

void LocalAdNetwork::Load(AdFormat a_format, const std::string& a_unitId,
                          OwnedCallback<FullScreenAdPtr, const AdError*> a_done)
{
    // The unit id is copied because the caller's string may be gone when the answer runs. The
    // settings are read at that time too, not when the load is requested.
    m_context.Later(
        [this, a_format, unitId = a_unitId, done = std::move(a_done)]
        {
            const AdBehaviour& behaviour = m_context.Config.AdFor(unitId, a_format);
            if (!IsFullScreen(a_format) || behaviour.FailLoad)
            {
                // Banner and MediumRectangle are refused with code 1 whatever the settings say,
                // because views come from CreateBanner. The error is a local, so a_done may use
                // the pointer only during the call.
                const AdError error{IsFullScreen(a_format) ? behaviour.ErrorCode : 1,
                                    IsFullScreen(a_format) ? "no ad to show" : "not a full-screen format"};
                done(nullptr, &error);
                return;
            }
            done(std::make_shared<LocalFullScreenAd>(m_context, a_format, unitId), nullptr);
        });
}

std::string LocalAdNetwork::SampleUnitId(AdFormat a_format) const
{
    const std::string_view name = ToString(a_format);
    const auto found = m_context.Config.SampleIds.find(name);
    // Without a setting, Rewarded gives "sample-rewarded".
    return found != m_context.Config.SampleIds.end() ? found->second : "sample-" + std::string(name);
}

LocalMediationNetwork::LocalMediationNetwork(const LocalContext& a_context, LocalConsent& a_consent)
    : m_context(a_context),
      m_consent(a_consent)
{
}

LocalMediationNetwork::~LocalMediationNetwork()
{
    // The buttons of full-screen cards call back through a plain this pointer, so the cards have
    // to go before the network does.
    for (const auto& [key, slot] : m_slots)
        m_context.Cards.Remove(slot.CardId);
}

void LocalMediationNetwork::Initialize()
{
    m_context.Later([this] { OnInitialized.Raise(); });
}

void LocalMediationNetwork::ShowConsentDialog()
{
    // The answer is not needed here, as HasUserConsent asks m_consent each time.
    m_consent.ShowDialog([](bool) {});
}

LocalMediationNetwork::Slot& LocalMediationNetwork::SlotOf(AdFormat a_format, const std::string& a_unitId)
{
    // Creates an empty slot on first use, so callers may come in any order. References into a
    // std::map stay valid when a listener adds other slots. Const methods use find instead and add
    // nothing.
    return m_slots[Key{static_cast<int>(a_format), a_unitId}];
}

MediationAdInfo LocalMediationNetwork::Info(AdFormat a_format, const std::string& a_unitId) const
{
    const AdBehaviour& behaviour = m_context.Config.AdFor(a_unitId, a_format);
    const auto found = m_slots.find(Key{static_cast<int>(a_format), a_unitId});
    return MediationAdInfo{a_unitId, a_format, behaviour.Network,
                           found != m_slots.end() ? found->second.Placement : std::string(), behaviour.Revenue};
}

void LocalMediationNetwork::CreateAdView(AdFormat a_format, const std::string& a_unitId, AdPosition a_position)
{
    // The position is stored before the load, for RefreshView to read when it adds the card. The
    // view stays off screen until ShowAdView sets Visible.
    SlotOf(a_format, a_unitId).Position = a_position;
    Load(a_format, a_unitId); // views load as soon as they are made
}

void LocalMediationNetwork::SetPlacement(AdFormat a_format, const std::string& a_unitId, const std::string& a_placement)
{
    SlotOf(a_format, a_unitId).Placement = a_placement;
}

void LocalMediationNetwork::ShowAdView(AdFormat a_format, const std::string& a_unitId)
{
    SlotOf(a_format, a_unitId).Visible = true;
    RefreshView(a_format, a_unitId);
}

void LocalMediationNetwork::HideAdView(AdFormat a_format, const std::string& a_unitId)
{
    SlotOf(a_format, a_unitId).Visible = false;
    RefreshView(a_format, a_unitId);
}

void LocalMediationNetwork::RefreshView(AdFormat a_format, const std::string& a_unitId)
{
    Slot& slot = SlotOf(a_format, a_unitId);
    // Showing and loading can finish in either order; whichever comes second finds both flags set
    // and puts the card up.
    if (!(slot.Visible && slot.Loaded))
    {
        m_context.Cards.Remove(slot.CardId);
        slot.CardId = 0;
        return;
    }
    if (slot.CardId == 0)
        slot.CardId = m_context.Cards.Add(ViewCard(
            a_format == AdFormat::MediumRectangle ? AdSize::MediumRectangle : AdSize::Banner, slot.Position, a_unitId));
    if (!slot.Paid)
    {
        slot.Paid = true;
        const MediationAdInfo info = Info(a_format, a_unitId);
        Events(a_format).RevenuePaid.Raise(a_unitId, info);
    }
}

bool LocalMediationNetwork::IsReady(AdFormat a_format, const std::string& a_unitId) const
{
    const auto found = m_slots.find(Key{static_cast<int>(a_format), a_unitId});
    // Loaded stays true while a full-screen ad is up, so the card id is what tells a waiting ad
    // from one on screen.
    return found != m_slots.end() && found->second.Loaded && found->second.CardId == 0;
}

void LocalMediationNetwork::Load(AdFormat a_format, const std::string& a_unitId)
{
    Slot& slot = SlotOf(a_format, a_unitId);
    // Requests made while one is pending join it: two calls in a row give one answer and one
    // event.
    if (slot.Loading)
        return;
    slot.Loading = true;
    m_context.Later(
        [this, a_format, unitId = a_unitId]
        {
            Slot& loading = SlotOf(a_format, unitId);
            // Cleared before the events, so a listener to LoadFailed can start the next load at
            // once.
            loading.Loading = false;
            const AdBehaviour& behaviour = m_context.Config.AdFor(unitId, a_format);
            if (behaviour.FailLoad)
            {
                loading.Loaded = false;
                if (!IsFullScreen(a_format))
                    RefreshView(a_format, unitId);
                Events(a_format).LoadFailed.Raise(unitId, MediationError{behaviour.ErrorCode, "no ad to show"});
                return;
            }
            loading.Loaded = true;
            loading.Paid = false;
            const MediationAdInfo info = Info(a_format, unitId);
            // Loaded is raised before RefreshView, so listeners hear of the load before any
            // RevenuePaid that it causes.
            Events(a_format).Loaded.Raise(unitId, info);
            if (!IsFullScreen(a_format))
                RefreshView(a_format, unitId);
        });
}

void LocalMediationNetwork::Show(AdFormat a_format, const std::string& a_unitId, const std::string& a_placement)
{
    if (!IsFullScreen(a_format))
        return;
    Slot& slot = SlotOf(a_format, a_unitId);
    if (slot.CardId != 0)
        return; // already up: a second show changes nothing
    MediationAdInfo info = Info(a_format, a_unitId);
    // The event carries the placement asked for now. The slot takes it over only when the ad
    // really shows, so a failed show leaves the stored placement alone.
    info.Placement = a_placement;
    const AdBehaviour& behaviour = m_context.Config.AdFor(a_unitId, a_format);
    if (!slot.Loaded || behaviour.FailShow)
    {
        // The message depends on slot.Loaded, so the error is built before the flag is cleared. A
        // failed display spends the load, and the next show needs another one.
        const MediationError error{behaviour.ErrorCode, slot.Loaded ? "display failed" : "no ad is ready"};
        slot.Loaded = false;
        Events(a_format).DisplayFailed.Raise(a_unitId, error, info);
        return;
    }
    slot.Placement = a_placement;
    slot.CardId = m_context.Cards.Add(FullScreenCard(
        a_format, a_unitId, [this, a_format, a_unitId](bool a_rewarded) { Close(a_format, a_unitId, a_rewarded); }));
    Events(a_format).Displayed.Raise(a_unitId, info);
    Events(a_format).RevenuePaid.Raise(a_unitId, info);
}

void LocalMediationNetwork::Close(AdFormat a_format, const std::string& a_unitId, bool a_rewarded)
{
    Slot& slot = SlotOf(a_format, a_unitId);
    m_context.Cards.Remove(slot.CardId);
    slot.CardId = 0;
    // The slot is emptied before the events, so a listener to Hidden sees IsReady as false and can
    // load the next ad from there.
    slot.Loaded = false; // spent
    const MediationAdInfo info = Info(a_format, a_unitId);
    if (a_rewarded && IsRewarded(a_format))
        Events(a_format).ReceivedReward.Raise(a_unitId, AdReward{}, info);
    Events(a_format).Hidden.Raise(a_unitId, info);
}
} // namespace Engine
