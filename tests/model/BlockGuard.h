// Test fixture for anything that touches the program-wide parameter block: each
// test starts from the defaults and leaves the block as it found it.
#pragma once

#include "model/ParameterBlock.h"

#include <gtest/gtest.h>

class BlockGuard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = Defa::_send;
        Defa::resetBlock();
    }
    void TearDown() override { Defa::_send = saved; }

    /** Puts one byte value everywhere, so that any byte a test expects to be written
        stands out from what was there. */
    static void fillBlock(juce::uint8 byte) { Defa::_send.fill(byte); }

private:
    Defa::Block saved{};
};
