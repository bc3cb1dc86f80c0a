/*
 * Keeps one yes-or-no answer in the settings store; Update and LoadForm report back a frame later.
 * A successful Update has to come first: until then no form counts as available and LoadForm ends
 * in an error. A form's Show and direct callers meet in ShowDialog, which queues them behind a
 * single card, and a tap runs Answer, which serves the whole queue.
 */
#include "engine/services/local_consent.h"

namespace Engine
{
namespace
{
class LocalConsentForm final : public ConsentForm
{
public:
    LocalConsentForm(LocalConsent& a_service, LifetimeWatch a_alive) : m_service(a_service), m_alive(std::move(a_alive))
    {
    }
    // A form kept after the services have gone shows nothing.
    void Show(OwnedCallback<const ConsentError*> a_onDismissed) override
    {
        // Accept and Decline both dismiss the form without an error; the choice itself has to be
        // read from the service.
        if (m_alive)
            m_service.ShowDialog([done = std::move(a_onDismissed)](bool) { done(nullptr); });
    }

private:
    LocalConsent& m_service;
    LifetimeWatch m_alive;
};
} // namespace

void LocalConsent::Update(const ConsentRequestParameters& a_parameters, OwnedCallback<const ConsentError*> a_done)
{
    // Worked out before the deferral because a_parameters is only a reference. A debug geography
    // outranks the config: a value other than Eea or Disabled gives false even when ConsentInEea
    // is set.
    const bool inEea = a_parameters.Debug.Geography == DebugGeography::Eea ||
                       (a_parameters.Debug.Geography == DebugGeography::Disabled && m_context.Config.ConsentInEea);
    m_context.Later(
        [this, inEea, done = std::move(a_done)]
        {
            if (m_context.Config.ConsentUpdateFails)
            {
                const ConsentError error{2, "consent information could not be updated"};
                done(&error);
                return;
            }
            m_updated = true;
            // A stored answer wins over the region, and a decline counts as Obtained too, since
            // Answered only tests that the key exists.
            m_status =
                Answered() ? ConsentStatus::Obtained : (inEea ? ConsentStatus::Required : ConsentStatus::NotRequired);
            done(nullptr);
        });
}

bool LocalConsent::IsFormAvailable() const { return m_updated && m_context.Config.ConsentFormAvailable; }

void LocalConsent::LoadForm(OwnedCallback<ConsentFormPtr, const ConsentError*> a_done)
{
    m_context.Later(
        [this, done = std::move(a_done)]
        {
            if (m_context.Config.ConsentLoadFails || !IsFormAvailable())
            {
                const ConsentError error{3, "no consent form is available"};
                done(nullptr, &error);
                return;
            }
            done(std::make_shared<LocalConsentForm>(*this, m_context.Alive), nullptr);
        });
}

ConsentStatus LocalConsent::Status() const { return m_status; }

bool LocalConsent::Answered() const { return m_context.GameDevice.Settings().HasKey(k_answerKey); }

bool LocalConsent::Accepted() const { return m_context.GameDevice.Settings().GetInt(k_answerKey, 0) == 1; }

void LocalConsent::ShowDialog(std::function<void(bool a_accepted)> a_answered)
{
    m_waiting.push_back(std::move(a_answered));
    if (DialogShowing())
        return;
    Card card{.Title = "Your privacy",
              .Text = "May this game and its ad partners use data from this device to choose the ads you see?",
              .Rect = ServiceScreen::FullScreen(),
              .Modal = true};
    card.Buttons.push_back(CardButton{"Accept", "Accept", ServiceScreen::ButtonAt(0, 2), [this] { Answer(true); }});
    card.Buttons.push_back(CardButton{"Decline", "Decline", ServiceScreen::ButtonAt(1, 2), [this] { Answer(false); }});
    m_dialog = m_context.Cards.Add(card);
}

void LocalConsent::Answer(bool a_accepted)
{
    m_context.Cards.Remove(m_dialog);
    m_dialog = 0;
    m_context.GameDevice.Settings().SetInt(k_answerKey, a_accepted ? 1 : 0);
    m_status = ConsentStatus::Obtained;
    // Taken out of the member before the calls: a callback may call ShowDialog again, which
    // appends to m_waiting and, with m_dialog already 0, opens a new card.
    std::vector<std::function<void(bool)>> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const auto& answered : waiting)
        answered(a_accepted);
}
} // namespace Engine
