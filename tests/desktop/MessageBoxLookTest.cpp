// The message boxes and questions drawn into images: each kind of message under an icon of its
// own colour, so that a failure never shows under the icon of "Done!".
#include "ui/shared/MessageBoxLook.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
/** How many pixels of the icon's area have each kind's icon colour. */
std::map<MessageKind, int> iconColoursIn(const juce::Image& image)
{
    const auto near = [](juce::Colour a, juce::Colour b)
    {
        return std::abs(a.getRed() - b.getRed()) < 12 &&
               std::abs(a.getGreen() - b.getGreen()) < 12 &&
               std::abs(a.getBlue() - b.getBlue()) < 12;
    };
    std::map<MessageKind, int> counts;
    const auto area = MessageBoxLook::iconArea().toNearestInt();
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            for (const auto kind :
                 {MessageKind::information, MessageKind::warning, MessageKind::error})
                if (near(image.getPixelAt(x, y), MessageBoxLook::iconColour(kind)))
                    ++counts[kind];
    return counts;
}
} // namespace

TEST(MessageBoxLook, EachKindShowsItsOwnIconAndPlainNone)
{
    MessageBoxLook look;
    // Questions draw their kind's icon as messages do ("Unsaved Changes" is a warning).
    using Make = std::function<std::unique_ptr<juce::AlertWindow>(MessageKind)>;
    const std::pair<const char*, Make> boxes[] = {
        {"message", [&](MessageKind kind)
         { return MessageBoxLook::makeBox(kind, "Send Mapping", "Done!", look); }},
        {"OK/Cancel", [&](MessageKind kind)
         { return MessageBoxLook::makeOkCancelBox(kind, "Firmware Upgrade", "Sure?", look); }},
        {"go on or go back", [&](MessageKind kind)
         {
             return MessageBoxLook::makeGoOnOrGoBackBox(kind, "Unsaved Changes", "Quit?",
                                                        "Quit Anyway", "Go Back", look);
         }},
    };
    for (const auto& [what, make] : boxes)
        for (const auto kind :
             {MessageKind::plain, MessageKind::information, MessageKind::warning, MessageKind::error})
        {
            SCOPED_TRACE(juce::String(what) + ", kind " + juce::String(static_cast<int>(kind)));
            const auto box = make(kind);
            EXPECT_EQ(MessageBoxLook::kindOf(*box), kind);
            ASSERT_GT(box->getWidth(), 100);
            const auto image = box->createComponentSnapshot(box->getLocalBounds(), true, 1.0f);
            const auto counts = iconColoursIn(image);
            for (const auto other :
                 {MessageKind::information, MessageKind::warning, MessageKind::error})
            {
                const auto found = counts.contains(other) ? counts.at(other) : 0;
                if (other == kind)
                    EXPECT_GT(found, 300) << "its icon is drawn";
                else
                    EXPECT_EQ(found, 0) << "no trace of another kind's icon";
            }
            box->setLookAndFeel(nullptr);
        }
}
