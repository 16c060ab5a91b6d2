// The content of the editor's About box: the program's name, version and build,
// the maker's notice line and a link to the maker's web site, on a dark ground.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class AboutComponent : public juce::Component
{
public:
    static constexpr int defaultWidth = 500;
    static constexpr int defaultHeight = 278;

    AboutComponent();
    ~AboutComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** "v1.03 Build 39": the version line the box shows. */
    static juce::String versionText();

private:
    std::unique_ptr<juce::Label> title;
    std::unique_ptr<juce::Label> notice;
    std::unique_ptr<juce::HyperlinkButton> link;
    std::unique_ptr<juce::Label> version;
    /** Shows the link's tooltip. The box has the only tooltip outside the firmware upgrader
        (which has its own window for them): a tooltip window polls the mouse several times
        a second, so it lives only as long as the box, never in the idle editor. */
    std::unique_ptr<juce::TooltipWindow> tooltips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutComponent)
};
