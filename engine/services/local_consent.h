#pragma once

// The local consent service: a dialog card that asks once; the answer is kept in the settings
// store, so the player is not asked again. services.json says whether the device counts as being
// in the area where consent is required, and whether updating or loading the form fails.

#include "engine/services/consent.h"
#include "engine/services/local_context.h"

#include <functional>

namespace Engine
{
class LocalConsent final : public ConsentService
{
public:
    // The settings key of the answer: 1 accepted, 0 declined.
    static constexpr const char* k_answerKey = "ServicesConsent";

    explicit LocalConsent(const LocalContext& a_context) : m_context(a_context) {}

    void Update(const ConsentRequestParameters& a_parameters, OwnedCallback<const ConsentError*> a_done) override;
    bool IsFormAvailable() const override;
    void LoadForm(OwnedCallback<ConsentFormPtr, const ConsentError*> a_done) override;
    ConsentStatus Status() const override;

    bool Answered() const;
    bool Accepted() const;
    // Shows the dialog (once at a time); a_answered gets true for "Accept", false for "Decline".
    void ShowDialog(std::function<void(bool a_accepted)> a_answered);
    bool DialogShowing() const { return m_dialog != 0 && m_context.Cards.Has(m_dialog); }

private:
    void Answer(bool a_accepted);

    LocalContext m_context;
    ConsentStatus m_status = ConsentStatus::Unknown;
    bool m_updated = false;
    int m_dialog = 0;
    std::vector<std::function<void(bool)>> m_waiting;
};
} // namespace Engine
