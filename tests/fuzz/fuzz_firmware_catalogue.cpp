// Feeds arbitrary bytes, as the body of the server's answer, through the catalogue
// path: the document check, JUCE's parse, the conversion to a tree and the filter.
// Whatever it reads must never crash, and a success must hold only the product's
// entries.
#include "catalogue/FirmwareCatalogue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the product the answer is read for.
    if (size == 0)
        return 0;
    const int pids[] = {108, 109, 94, 0};
    const int pid = pids[data[0] % 4];

    juce::ValueTree catalogue("firmwares");
    const auto result = korvo::FirmwareCatalogue::readResponse(data + 1, size - 1, pid, catalogue);

    if (!catalogue.isValid())
        std::abort();
    if (result.wasOk())
    {
        if (catalogue.getNumChildren() == 0)
            std::abort();
        for (const auto& entry : catalogue)
            if (static_cast<int>(entry.getProperty("pid")) != pid)
                std::abort();
    }
    return 0;
}
