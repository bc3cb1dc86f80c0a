// The search kernels for one vector width. Included by the translation unit of each width, after
// every header and inside its own namespace, with KIV_LANES defined as 4 or 8. Eight lanes hold two
// poses, four rows each; every operation is the same lane for lane as with four lanes.

#define KIV_INLINE inline __attribute__((always_inline))
#define KIV_ALWAYS __attribute__((always_inline))

typedef float V __attribute__((vector_size(KIV_LANES * 4)));
typedef std::int32_t I __attribute__((vector_size(KIV_LANES * 4)));
typedef float F4 __attribute__((vector_size(16)));

constexpr int k_lanes = KIV_LANES;
constexpr int k_group = KIV_LANES / 4; // poses per vector
constexpr int k_storeGroups = 4;       // vectors reduced together into one store of costs
constexpr int k_posesPerStore = k_storeGroups * k_group;

KIV_INLINE V Broadcast(float a_value) { return V{} + a_value; }
KIV_INLINE I BroadcastInt(std::int32_t a_value) { return I{} + a_value; }

KIV_INLINE F4 Load4(const float* a_p)
{
    F4 v;
    std::memcpy(&v, a_p, sizeof(v));
    return v;
}

// Four consecutive floats of each pose of a group; the poses lie a_stride floats apart.
KIV_INLINE V LoadRows(const float* a_p, int a_stride)
{
#if KIV_LANES == 8
    return __builtin_shufflevector(Load4(a_p), Load4(a_p + a_stride), 0, 1, 2, 3, 4, 5, 6, 7);
#else
    (void)a_stride;
    return Load4(a_p);
#endif
}

KIV_INLINE V LoadLanes(const float* a_p)
{
    V v;
    std::memcpy(&v, a_p, sizeof(v));
    return v;
}

KIV_INLINE I LoadIntLanes(const void* a_p)
{
    I v;
    std::memcpy(&v, a_p, sizeof(v));
    return v;
}

KIV_INLINE V Sqrt(V a_v)
{
#if (defined(__x86_64__) || defined(__i386__)) && KIV_LANES == 8
    return (V)_mm256_sqrt_ps((__m256)a_v);
#elif defined(__x86_64__) || defined(__i386__)
    return (V)_mm_sqrt_ps((__m128)a_v);
#elif defined(__aarch64__)
    return (V)vsqrtq_f32((float32x4_t)a_v);
#else
    V r;
    for (int i = 0; i < k_lanes; ++i)
    {
        r[i] = std::sqrt(a_v[i]);
    }
    return r;
#endif
}

// Keeps the rows of a_mask (bit j: row j of every pose) and zeroes the others, whatever they hold.
template <unsigned Mask, int... Lanes>
KIV_INLINE I RowMask(std::integer_sequence<int, Lanes...>)
{
    return I{(((Mask >> (Lanes & 3)) & 1u) != 0 ? -1 : 0)...};
}
template <unsigned Mask>
KIV_INLINE V Keep(V a_v)
{
    return (V)((I)a_v & RowMask<Mask>(std::make_integer_sequence<int, k_lanes>{}));
}

// Lane j of each pose from lane S[j] of a (0-3) or of b (4-7), per pose.
constexpr int ShuffleIndex(int a_source, int a_pose)
{
    return a_source < 4 ? a_source + 4 * a_pose : a_source - 4 + k_lanes + 4 * a_pose;
}
template <int S0, int S1, int S2, int S3>
KIV_INLINE V Shuffle(V a_a, V a_b)
{
#if KIV_LANES == 8
    return __builtin_shufflevector(a_a, a_b, ShuffleIndex(S0, 0), ShuffleIndex(S1, 0), ShuffleIndex(S2, 0),
                                   ShuffleIndex(S3, 0), ShuffleIndex(S0, 1), ShuffleIndex(S1, 1),
                                   ShuffleIndex(S2, 1), ShuffleIndex(S3, 1));
#else
    return __builtin_shufflevector(a_a, a_b, S0, S1, S2, S3);
#endif
}

// floor, exact for every float (the sign of zero included), by one instruction where there is one.
KIV_INLINE V Floor(V a_x)
{
#if (defined(__x86_64__) || defined(__i386__)) && KIV_LANES == 8
    return (V)_mm256_floor_ps((__m256)a_x);
#elif defined(__aarch64__)
    return (V)vrndmq_f32((float32x4_t)a_x);
#else
    // Values of 2^23 and more (and infinities, NaN) are already whole; below that, truncation
    // corrected by one where it rounded up. The sign bit of the input keeps -0 at -0.
    const I sign = BroadcastInt(std::numeric_limits<std::int32_t>::min());
    const V truncated = __builtin_convertvector(__builtin_convertvector(a_x, I), V);
    const V floored = (V)((I)(truncated + __builtin_convertvector(truncated > a_x, V)) | ((I)a_x & sign));
    const V magnitude = (V)((I)a_x & ~sign);
    return magnitude < Broadcast(8388608.0f) ? floored : a_x;
#endif
}

// a_limit where it is below a_v, else a_v (not-a-number stays), and the same for above.
KIV_INLINE V AtMost(V a_v, V a_limit)
{
#if (defined(__x86_64__) || defined(__i386__)) && KIV_LANES == 8
    return (V)_mm256_min_ps((__m256)a_limit, (__m256)a_v);
#elif defined(__x86_64__) || defined(__i386__)
    return (V)_mm_min_ps((__m128)a_limit, (__m128)a_v);
#else
    return a_v > a_limit ? a_limit : a_v;
#endif
}
KIV_INLINE V AtLeast(V a_v, V a_limit)
{
#if (defined(__x86_64__) || defined(__i386__)) && KIV_LANES == 8
    return (V)_mm256_max_ps((__m256)a_limit, (__m256)a_v);
#elif defined(__x86_64__) || defined(__i386__)
    return (V)_mm_max_ps((__m128)a_limit, (__m128)a_v);
#else
    return a_v < a_limit ? a_limit : a_v;
#endif
}

// The absolute angle between two facings, 0 to 180 degrees, from their difference.
KIV_INLINE V FoldAngle(V a_difference)
{
    const V full = Broadcast(360.0f);
    V w = a_difference - Floor(a_difference * Broadcast(0.0027777778f)) * full;
    w = AtLeast(AtMost(w, full), Broadcast(0.0f));
    // w up to 180, else 360 - w: the smaller of the two is exactly that choice.
    return AtMost(w, full - w);
}

template <class F, int... Is>
KIV_INLINE void ForEachIndex(F&& a_f, std::integer_sequence<int, Is...>)
{
    (a_f(std::integral_constant<int, Is>{}), ...);
}
template <int N, class F>
KIV_INLINE void ForEach(F&& a_f)
{
    ForEachIndex(a_f, std::make_integer_sequence<int, N>{});
}

// One cost per pose of the four vectors a_a to a_d, in pose order; each cost is
// (row0 + row1) + (row2 + row3).
KIV_INLINE V ReduceRows(V a_a, V a_b, V a_c, V a_d)
{
    const V ab = Shuffle<0, 4, 2, 6>(a_a, a_b) + Shuffle<1, 5, 3, 7>(a_a, a_b);
    const V cd = Shuffle<0, 4, 2, 6>(a_c, a_d) + Shuffle<1, 5, 3, 7>(a_c, a_d);
    const V sums = Shuffle<0, 1, 4, 5>(ab, cd) + Shuffle<2, 3, 6, 7>(ab, cd);
#if KIV_LANES == 8
    return __builtin_shufflevector(sums, sums, 0, 4, 1, 5, 2, 6, 3, 7);
#else
    return sums;
#endif
}

// Floats that the loads of one block read past its end (a column of fewer than four rows is read
// as four floats).
template <class Layout, int Columns>
constexpr int Overread()
{
    int furthest = Layout::Floats;
    for (const BlockPart& part : Layout::PartList)
    {
        furthest = std::max(furthest, part.Offset + (Columns - 1) * part.Rows + 4);
    }
    return furthest - Layout::Floats;
}
template <class Layout>
constexpr int PoseOverread()
{
    const int parts = Overread<Layout, 3>();
    return Layout::BodyOffset >= 0 ? std::max(parts, Layout::BodyOffset + 4 - Layout::Floats) : parts;
}

// Runs a_cost (which takes a group's first pose and returns its rows) over poses a_begin to a_end of
// a_count blocks of Floats each, and stores one cost per pose. Blocks whose loads would pass the
// end of the array, and the last short run, are copied into a zero-padded buffer first.
template <int Floats, int OverreadFloats, class Cost>
KIV_INLINE void ForEachPose(const float* a_blocks, std::size_t a_count, std::size_t a_begin, std::size_t a_end,
                        float* a_costs, Cost&& a_cost)
{
    a_end = std::min(a_end, a_count);
    const std::size_t padPoses = std::size_t((OverreadFloats + Floats - 1) / Floats);
    const std::size_t safeEnd = a_count > padPoses ? a_count - padPoses : 0;
    for (std::size_t i = a_begin; i < a_end; i += k_posesPerStore)
    {
        const std::size_t n = std::min<std::size_t>(k_posesPerStore, a_end - i);
        const float* base = a_blocks + i * Floats;
        float padded[k_posesPerStore * Floats + OverreadFloats + 4];
        if (n < std::size_t(k_posesPerStore) || i + k_posesPerStore > safeEnd)
        {
            std::memset(padded, 0, sizeof(padded));
            std::memcpy(padded, base, n * Floats * sizeof(float));
            base = padded;
        }
        const V costs = ReduceRows(a_cost(base), a_cost(base + 1 * k_group * Floats),
                                   a_cost(base + 2 * k_group * Floats), a_cost(base + 3 * k_group * Floats));
        if (n == std::size_t(k_posesPerStore))
        {
            std::memcpy(a_costs + i, &costs, sizeof(costs));
        }
        else
        {
            for (std::size_t j = 0; j < n; ++j)
            {
                a_costs[i + j] = costs[j];
            }
        }
    }
}

template <int Joints, bool VelocityCosting>
void PoseCost(const Search::PoseCostArgs& a_args)
{
    using L = PoseLayout<Joints>;
    constexpr int F = L::Floats;
    constexpr int P = L::PartCount;
    constexpr int Over = PoseOverread<L>();
    if (a_args.Begin >= std::min(a_args.End, a_args.PoseCount))
    {
        return;
    }

    float desired[F + 4] = {};
    std::memcpy(desired, a_args.Desired, F * sizeof(float));
    V want[P][3];
    V weight[P];
    ForEach<P>([&](auto p) KIV_ALWAYS {
        constexpr BlockPart part = L::PartList[p];
        #pragma GCC unroll 4
        for (int c = 0; c < 3; ++c)
        {
            want[p][c] = LoadRows(desired + part.Offset + c * part.Rows, 0);
        }
        weight[p] = Keep<part.RowMask>(LoadRows(a_args.Weights[p], 0));
    });
    V wantBody{};
    if constexpr (L::BodyOffset >= 0)
    {
        wantBody = LoadRows(desired + L::BodyOffset, 0);
    }
    const V bodyWeight = Broadcast(a_args.BodyWeight);
    // The displacement over one pose interval, as a multiply by its reciprocal.
    const V perInterval = Broadcast(1.0f / a_args.PoseInterval);
    V resultantWeight[L::ResultantCount];
    ForEach<L::ResultantCount>([&](auto r) KIV_ALWAYS {
        resultantWeight[r] = weight[L::ResultantList[r].VelocityPart] * Broadcast(a_args.ResultantWeight);
    });

    ForEachPose<F, Over>(a_args.Poses, a_args.PoseCount, a_args.Begin, a_args.End, a_args.Costs,
                         [&](const float* a_pose) KIV_ALWAYS {
                             V have[P][3];
                             V diff[P][3];
                             V rows = Broadcast(0.0f);
                             ForEach<P>([&](auto p) KIV_ALWAYS {
                                 constexpr BlockPart part = L::PartList[p];
                                 #pragma GCC unroll 4
                                 for (int c = 0; c < 3; ++c)
                                 {
                                     have[p][c] = LoadRows(a_pose + part.Offset + c * part.Rows, F);
                                     diff[p][c] = have[p][c] - want[p][c];
                                 }
                                 const V squared =
                                     diff[p][0] * diff[p][0] + diff[p][1] * diff[p][1] + diff[p][2] * diff[p][2];
                                 rows = rows + weight[p] * Sqrt(Keep<part.RowMask>(squared));
                             });
                             if constexpr (L::BodyOffset >= 0)
                             {
                                 // The squared distance, spread over the x, y and z lanes.
                                 const V body = LoadRows(a_pose + L::BodyOffset, F) - wantBody;
                                 rows = rows + bodyWeight * Keep<0x7>(body * body);
                             }
                             if constexpr (VelocityCosting)
                             {
                                 ForEach<L::ResultantCount>([&](auto r) KIV_ALWAYS {
                                     constexpr ResultantPart res = L::ResultantList[r];
                                     V squared = Broadcast(0.0f);
                                     #pragma GCC unroll 4
                                     for (int c = 0; c < 3; ++c)
                                     {
                                         const V travel =
                                             Shuffle<res.Source[0], res.Source[1], res.Source[2], res.Source[3]>(
                                                 diff[res.SourceA][c], diff[res.SourceB][c]);
                                         const V miss = have[res.VelocityPart][c] - travel * perInterval;
                                         squared = squared + miss * miss;
                                     }
                                     rows = rows + resultantWeight[r] * Sqrt(Keep<res.RowMask>(squared));
                                 });
                             }
                             return rows;
                         });
}

template <int Points>
void TrajectoryCost(const Search::TrajectoryCostArgs& a_args)
{
    using L = TrajectoryLayout<Points>;
    constexpr int F = L::Floats;
    constexpr int P = L::PartCount;
    constexpr int Over = Overread<L, 4>();
    if (a_args.Begin >= std::min(a_args.End, a_args.Count))
    {
        return;
    }
    float desired[F + 4] = {};
    std::memcpy(desired, a_args.Desired, F * sizeof(float));
    V want[P][4];
    ForEach<P>([&](auto p) KIV_ALWAYS {
        constexpr BlockPart part = L::PartList[p];
        #pragma GCC unroll 4
        for (int c = 0; c < 4; ++c)
        {
            want[p][c] = LoadRows(desired + part.Offset + c * part.Rows, 0);
        }
    });
    const V positionWeight = Broadcast(a_args.PosMultiplier);
    const V angleWeight = Broadcast(a_args.AngleMultiplier);

    ForEachPose<F, Over>(a_args.Trajectories, a_args.Count, a_args.Begin, a_args.End, a_args.Costs,
                         [&](const float* a_pose) KIV_ALWAYS {
                             V distances = Broadcast(0.0f);
                             V angles = Broadcast(0.0f);
                             ForEach<P>([&](auto p) KIV_ALWAYS {
                                 constexpr BlockPart part = L::PartList[p];
                                 V diff[4];
                                 #pragma GCC unroll 4
                                 for (int c = 0; c < 4; ++c)
                                 {
                                     diff[c] = LoadRows(a_pose + part.Offset + c * part.Rows, F) - want[p][c];
                                 }
                                 // Rows without a point may hold anything; they are dropped before
                                 // they are summed, and the two multipliers apply once to the sums
                                 // over all parts.
                                 const V distance = Sqrt(diff[0] * diff[0] + diff[1] * diff[1] + diff[2] * diff[2]);
                                 const V angle = FoldAngle(diff[3]);
                                 distances = distances + Keep<part.RowMask>(distance);
                                 angles = angles + Keep<part.RowMask>(angle);
                             });
                             return positionWeight * distances + angleWeight * angles;
                         });
}

template <bool EnforceClipChange, Search::FavourRule Rule>
int Minima(const Search::MinimaArgs& a_args)
{
    const std::size_t n = a_args.Count;
    float stacked[33] = {};
    if constexpr (Rule == Search::FavourRule::Stacking)
    {
        for (int c = 0; c <= 32; ++c)
        {
            stacked[c] = static_cast<float>(std::pow(static_cast<double>(a_args.FavourMultiplier), c));
        }
    }
    const V multiplier = Broadcast(a_args.FavourMultiplier);
    const I favourTags = BroadcastInt(static_cast<std::int32_t>(a_args.FavourTags));
    const I currentClip = BroadcastInt(a_args.CurrentClipId);
    const V skipped = Broadcast(std::numeric_limits<float>::quiet_NaN());

    V best = Broadcast(std::numeric_limits<float>::max());
    I bestIndex = BroadcastInt(-1);
    I index;
    for (int l = 0; l < k_lanes; ++l)
    {
        index[l] = l;
    }
    for (std::size_t i = 0; i < n; i += k_lanes)
    {
        const std::size_t count = std::min<std::size_t>(k_lanes, n - i);
        float poseCosts[k_lanes], trajCosts[k_lanes], favour[k_lanes];
        std::uint32_t tags[k_lanes] = {};
        std::int32_t clips[k_lanes] = {};
        V total;
        I poseTags{};
        I poseClips{};
        if (count == std::size_t(k_lanes))
        {
            total = (LoadLanes(a_args.PoseCosts + i) + LoadLanes(a_args.TrajCosts + i)) * LoadLanes(a_args.Favour + i);
            if constexpr (Rule != Search::FavourRule::None)
            {
                poseTags = LoadIntLanes(a_args.PoseFavourTags + i);
            }
            if constexpr (EnforceClipChange)
            {
                poseClips = LoadIntLanes(a_args.ClipIds + i);
            }
        }
        else
        {
            for (int l = 0; l < k_lanes; ++l)
            {
                const bool real = std::size_t(l) < count;
                poseCosts[l] = real ? a_args.PoseCosts[i + l] : 0.0f;
                trajCosts[l] = real ? a_args.TrajCosts[i + l] : 0.0f;
                favour[l] = real ? a_args.Favour[i + l] : 0.0f;
                if constexpr (Rule != Search::FavourRule::None)
                {
                    if (real)
                    {
                        std::memcpy(&tags[l], a_args.PoseFavourTags + i + l, sizeof(tags[l]));
                    }
                }
                if constexpr (EnforceClipChange)
                {
                    clips[l] = real ? a_args.ClipIds[i + l] : 0;
                }
            }
            total = (LoadLanes(poseCosts) + LoadLanes(trajCosts)) * LoadLanes(favour);
            poseTags = LoadIntLanes(tags);
            poseClips = LoadIntLanes(clips);
        }
        if constexpr (Rule == Search::FavourRule::Exclusive)
        {
            total = (favourTags & ~poseTags) == 0 ? total * multiplier : total;
        }
        else if constexpr (Rule == Search::FavourRule::Inclusive)
        {
            total = (favourTags & poseTags) != 0 ? total * multiplier : total;
        }
        else if constexpr (Rule == Search::FavourRule::Stacking)
        {
            V factor;
            I shared;
            for (int l = 0; l < k_lanes; ++l)
            {
                const int c = std::popcount(static_cast<std::uint32_t>(favourTags[l] & poseTags[l]));
                factor[l] = stacked[c];
                shared[l] = c;
            }
            total = shared > 0 ? total * factor : total;
        }
        if constexpr (EnforceClipChange)
        {
            total = poseClips == currentClip ? skipped : total;
        }
        if (count < std::size_t(k_lanes))
        {
            for (int l = int(count); l < k_lanes; ++l)
            {
                total[l] = std::numeric_limits<float>::quiet_NaN();
            }
        }
        const I better = total < best;
        best = better ? total : best;
        bestIndex = better ? index : bestIndex;
        index = index + k_lanes;
    }

    // The first index that reaches the lowest total: each lane holds its own first minimum.
    float lowest = std::numeric_limits<float>::max();
    for (int l = 0; l < k_lanes; ++l)
    {
        lowest = best[l] < lowest ? best[l] : lowest;
    }
    int chosen = 0;
    bool found = false;
    for (int l = 0; l < k_lanes; ++l)
    {
        if (bestIndex[l] >= 0 && best[l] == lowest && (!found || bestIndex[l] < chosen))
        {
            chosen = bestIndex[l];
            found = true;
        }
    }
    return chosen;
}

template <int Joints>
constexpr std::array<Search::PoseCostKernel, 2> PoseKernels()
{
    return {&PoseCost<Joints, false>, &PoseCost<Joints, true>};
}

template <bool Enforce>
constexpr std::array<Search::MinimaKernel, 4> MinimaKernels()
{
    return {&Minima<Enforce, Search::FavourRule::None>, &Minima<Enforce, Search::FavourRule::Exclusive>,
            &Minima<Enforce, Search::FavourRule::Inclusive>, &Minima<Enforce, Search::FavourRule::Stacking>};
}

Search::KernelTable MakeTable()
{
    Search::KernelTable table;
    table.Width = k_lanes;
    const std::array<std::array<Search::PoseCostKernel, 2>, 9> pose{
        {{}, PoseKernels<1>(), PoseKernels<2>(), PoseKernels<3>(), PoseKernels<4>(), PoseKernels<5>(),
         PoseKernels<6>(), PoseKernels<7>(), PoseKernels<8>()}};
    for (int j = 0; j < 9; ++j)
    {
        table.PoseCost[j][0] = pose[j][0];
        table.PoseCost[j][1] = pose[j][1];
    }
    const std::array<Search::TrajectoryCostKernel, 13> trajectory{
        {nullptr, &TrajectoryCost<1>, &TrajectoryCost<2>, &TrajectoryCost<3>, &TrajectoryCost<4>, &TrajectoryCost<5>,
         &TrajectoryCost<6>, &TrajectoryCost<7>, &TrajectoryCost<8>, &TrajectoryCost<9>, &TrajectoryCost<12>,
         &TrajectoryCost<12>, &TrajectoryCost<12>}};
    for (int p = 0; p < 13; ++p)
    {
        table.TrajectoryCost[p] = trajectory[p];
    }
    const auto plain = MinimaKernels<false>();
    const auto enforced = MinimaKernels<true>();
    for (int r = 0; r < 4; ++r)
    {
        table.Minima[0][r] = plain[r];
        table.Minima[1][r] = enforced[r];
    }
    return table;
}

#undef KIV_INLINE
#undef KIV_ALWAYS
