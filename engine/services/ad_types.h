#pragma once

// What the two ad networks have in common: ad formats, places on screen, errors, paid values and
// rewards.

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine
{
enum class AdFormat
{
    Banner,
    MediumRectangle,
    Interstitial,
    Rewarded,
    RewardedInterstitial,
    AppOpen,
};

// "banner", "mrec", "interstitial", "rewarded", "rewardedInterstitial", "appOpen": the names used
// by services.json.
std::string_view ToString(AdFormat a_format);
bool IsFullScreen(AdFormat a_format);

// Where a banner sits on screen; values in this order.
enum class AdPosition
{
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Center,
};

enum class AdSize
{
    Banner,          // the standard 320 × 50 strip
    SmartBanner,     // a strip across the whole width
    MediumRectangle, // 300 × 250
};

struct AdError
{
    int Code = 0; // 0 counts as no error
    std::string Message;
};

// What one impression earned.
struct AdValue
{
    std::int64_t ValueMicros = 0; // millionths of the currency unit
    std::string CurrencyCode = "USD";
};

struct AdReward
{
    std::string Type = "reward";
    double Amount = 1.0;
};
} // namespace Engine
