#pragma once

// The consent service: whether the player must be asked, and the form that asks.

#include "engine/device/owned_callback.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine
{
enum class ConsentStatus
{
    Unknown,
    NotRequired,
    Required,
    Obtained,
};

enum class DebugGeography
{
    Disabled, // where the device really is
    Eea,      // as if in the European Economic Area, where consent is required
    NotEea,
};

struct ConsentDebugSettings
{
    DebugGeography Geography = DebugGeography::Disabled;
    std::vector<std::string> TestDeviceIds;
};

struct ConsentRequestParameters
{
    bool TagForUnderAgeOfConsent = false;
    ConsentDebugSettings Debug;
};

struct ConsentError
{
    int Code = 0;
    std::string Message;
};

class ConsentForm
{
public:
    virtual ~ConsentForm() = default;
    // a_onDismissed gets null once the player has answered, or the error.
    virtual void Show(OwnedCallback<const ConsentError*> a_onDismissed) = 0;
};
using ConsentFormPtr = std::shared_ptr<ConsentForm>;

class ConsentService
{
public:
    virtual ~ConsentService() = default;
    // a_done gets null, or the error.
    virtual void Update(const ConsentRequestParameters& a_parameters, OwnedCallback<const ConsentError*> a_done) = 0;
    virtual bool IsFormAvailable() const = 0;
    // a_done gets the form, or null and the error.
    virtual void LoadForm(OwnedCallback<ConsentFormPtr, const ConsentError*> a_done) = 0;
    virtual ConsentStatus Status() const = 0;
};
} // namespace Engine
