// The message boxes drawn into images: each kind of message under an icon of its own colour,
// so that a failure never shows under the icon of "Done!".
#include "ui/shared/MessageBoxLook.h"

#include <gtest/gtest.h>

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
    for (const auto kind :
         {MessageKind::plain, MessageKind::information, MessageKind::warning, MessageKind::error})
    {
        SCOPED_TRACE(static_cast<int>(kind));
        const auto box = MessageBoxLook::makeBox(kind, "Send Mapping", "Done!", look);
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
