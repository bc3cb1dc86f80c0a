#pragma once

// The end of a search: the packed index of the pose whose (pose cost + trajectory cost) times its
// favour, changed by the favour-tag rule, is lowest. Ties go to the lowest index; a total that is
// not a number, or not below the largest float, is never chosen; when nothing is chosen the
// result is 0.

#include "motion/database/search_kernels.h"
#include "motion/database/tags.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace Kiv
{
template <EFavourTagMethod Method, bool EnforceClipChange>
struct MinimaJob
{
    std::span<const float> PoseCosts;
    std::span<const float> TrajCosts;
    std::span<const float> PoseFavour; // its length is the number of candidates
    std::span<const ETags> PoseFavourTags;
    std::span<const std::int32_t> PoseClipIds;
    std::int32_t CurrentClipId = 0; // poses of this primary clip are skipped when clip change is enforced
    ETags FavourTags = ETags::None;
    float FavourMultiplier = 1.0f;
    std::span<std::int32_t> ChosenPoseId; // entry 0 receives the result

    // Candidates past the end of any array the rule reads are not considered.
    void Execute() const
    {
        constexpr bool readsTags = Method != EFavourTagMethod::None;
        std::size_t n = std::min({PoseFavour.size(), PoseCosts.size(), TrajCosts.size()});
        if constexpr (readsTags)
        {
            n = std::min(n, PoseFavourTags.size());
        }
        if constexpr (EnforceClipChange)
        {
            n = std::min(n, PoseClipIds.size());
        }
        Search::MinimaArgs args;
        args.PoseCosts = PoseCosts.data();
        args.TrajCosts = TrajCosts.data();
        args.Favour = PoseFavour.data();
        args.PoseFavourTags = reinterpret_cast<const std::uint32_t*>(PoseFavourTags.data());
        args.ClipIds = PoseClipIds.data();
        args.Count = n;
        args.CurrentClipId = CurrentClipId;
        args.FavourTags = Bits(FavourTags);
        args.FavourMultiplier = FavourMultiplier;
        const int rule = Method == EFavourTagMethod::Exclusive   ? 1
                         : Method == EFavourTagMethod::Inclusive ? 2
                         : Method == EFavourTagMethod::Stacking  ? 3
                                                                 : 0;
        const int chosen = Search::Kernels().Minima[EnforceClipChange ? 1 : 0][rule](args);
        if (!ChosenPoseId.empty())
        {
            ChosenPoseId[0] = chosen;
        }
    }
};

using FindMinima = MinimaJob<EFavourTagMethod::None, false>;
using FindMinima_EnforceClipChange = MinimaJob<EFavourTagMethod::None, true>;
using FindMinima_FavourExclusive = MinimaJob<EFavourTagMethod::Exclusive, false>;
using FindMinima_FavourInclusive = MinimaJob<EFavourTagMethod::Inclusive, false>;
using FindMinima_FavourStacking = MinimaJob<EFavourTagMethod::Stacking, false>;
using FindMinima_FavourExclusive_EnforceClipChange = MinimaJob<EFavourTagMethod::Exclusive, true>;
using FindMinima_FavourInclusive_EnforceClipChange = MinimaJob<EFavourTagMethod::Inclusive, true>;
} // namespace Kiv
