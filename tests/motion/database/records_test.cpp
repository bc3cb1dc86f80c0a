#include <gtest/gtest.h>

#include "motion/database/records.h"

TEST(Records, Placeholder) { EXPECT_EQ(Kiv::KivUtility::CountFlags(Kiv::ETags::Reserved | Kiv::ETags::DoNotUse), 2u); }
