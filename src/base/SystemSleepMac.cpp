// Platform code: keeping a Mac awake with a power assertion that stops idle sleep, let go
// with the hold. (Not built or run here: no Mac; JUCE's core module links IOKit.)
#include "base/SystemSleep.h"

#if JUCE_MAC
#include <IOKit/pwr_mgt/IOPMLib.h>

namespace SystemSleep
{
namespace
{
class PowerAssertion : public Hold
{
public:
    explicit PowerAssertion(IOPMAssertionID assertion) : id(assertion) {}
    ~PowerAssertion() override { IOPMAssertionRelease(id); }

private:
    const IOPMAssertionID id;

    JUCE_DECLARE_NON_COPYABLE(PowerAssertion)
};

class PowerAssertionInhibitor : public Inhibitor
{
public:
    Held hold(const juce::String&, const juce::String& why) override
    {
        IOPMAssertionID id = kIOPMNullAssertionID;
        const auto reason = why.toCFString();
        const auto made = IOPMAssertionCreateWithName(kIOPMAssertionTypeNoIdleSleep,
                                                      kIOPMAssertionLevelOn, reason, &id);
        CFRelease(reason);
        if (made != kIOReturnSuccess)
            return {nullptr, "IOPMAssertionCreateWithName failed"};
        return {std::make_unique<PowerAssertion>(id), {}};
    }
};
} // namespace

std::shared_ptr<Inhibitor> forThisSystem()
{
    return std::make_shared<PowerAssertionInhibitor>();
}

} // namespace SystemSleep
#endif
