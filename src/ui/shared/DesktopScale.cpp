// Platform code: the X resources of the display (Linux); the text rules are everywhere.
#if defined(__linux__)
// JUCE's own interface to the X display, as its modules use it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif
#include "ui/shared/DesktopScale.h"

#include <algorithm>

namespace DesktopScale
{
std::optional<double> parseXftDpi(const juce::String& resources)
{
    std::optional<double> dpi;
    for (const auto& rawLine : juce::StringArray::fromLines(resources))
    {
        const auto line = rawLine.trim();
        if (line.startsWithChar('!') || !line.containsChar(':'))
            continue;
        const auto name = line.upToFirstOccurrenceOf(":", false, false).trim();
        if (name != "Xft.dpi" && name != "Xft*dpi")
            continue;
        const auto value = line.fromFirstOccurrenceOf(":", false, false).trim();
        // The whole value must be a number: "192", "96.0"; not "192dpi" or "".
        if (value.isEmpty() || !value.containsOnly("0123456789.") ||
            value.indexOfChar('.') != value.lastIndexOfChar('.'))
        {
            dpi.reset();
            continue;
        }
        const auto number = value.getDoubleValue();
        dpi = number > 0.0 ? std::optional<double>(number) : std::nullopt;
    }
    return dpi;
}

double scaleForDpi(double dpi)
{
    return std::clamp(dpi / 96.0, 1.0, 4.0);
}

#if JUCE_LINUX
namespace
{
/** The X resources of the display's first screen, as xrdb left them in the root window's
    RESOURCE_MANAGER property (what XResourceManagerString() returns); empty without. */
juce::String readResourceManager(::Display* display)
{
    using namespace juce;
    XWindowSystemUtilities::ScopedXLock lock;
    auto& x = *X11Symbols::getInstance();
    const auto atom = XWindowSystemUtilities::Atoms::getIfExists(display, "RESOURCE_MANAGER");
    if (atom == None)
        return {};
    // At most 1 MB (the length counts 32-bit units); resources are a few kilobytes.
    XWindowSystemUtilities::GetXProperty property(display, x.xRootWindow(display, 0), atom, 0,
                                                  256 * 1024, false, AnyPropertyType);
    if (!property.success || property.actualFormat != 8)
        return {};
    return String::fromUTF8(reinterpret_cast<const char*>(property.data),
                            static_cast<int>(property.numItems));
}
} // namespace

double followXftDpi()
{
    using namespace juce;
    auto* windowSystem = XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return 1.0;

    if (auto* settings = windowSystem->getXSettings())
        if (const auto factor =
                settings->getSetting(XWindowSystem::getWindowScalingFactorSettingName());
            factor.isValid() && factor.integerValue > 0)
            return 1.0; // the desktop's XSETTINGS give the scale

    const auto* primary = Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto found =
        primary != nullptr ? primary->scale / Desktop::getInstance().getGlobalScaleFactor() : 1.0;
    if (found > 1.0)
        return 1.0; // GNOME's settings or the screen gave it

    const auto dpi = parseXftDpi(readResourceManager(display));
    if (!dpi)
        return 1.0;
    const auto scale = scaleForDpi(*dpi);
    if (scale > 1.0)
        Desktop::getInstance().setGlobalScaleFactor(static_cast<float>(scale));
    return scale;
}
#else
double followXftDpi()
{
    return 1.0;
}
#endif
} // namespace DesktopScale
