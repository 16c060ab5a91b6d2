// Test fixture for the readers of a parameter block: each test starts from a
// block of the defaults of its own.
#pragma once

#include "model/ParameterBlock.h"

#include <gtest/gtest.h>

class BlockFixture : public ::testing::Test
{
protected:
    /** Puts one byte value everywhere, so that any byte a test expects to be read
        stands out from what was there. */
    void fillBlock(juce::uint8 byte) { block.fill(byte); }

    ParameterBlock::Block block = ParameterBlock::defaultBlock;
};
