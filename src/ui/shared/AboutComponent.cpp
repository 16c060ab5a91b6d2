/*
 * Builds the About box's labels and link once, in the constructor, and afterwards only paints the
 * ground and positions them. The constructor's closing setSize() call leads straight into
 * resized(), which uses the children without null checks, so they must all exist by then. Texts go
 * through juce::translate(), except the version line.
 */
#include "ui/shared/AboutComponent.h"

#include "base/ProgramInfo.h"
#include "ui/shared/MakerInfo.h"

namespace
{
constexpr juce::uint32 lightText = 0xffeeeeee;

std::unique_ptr<juce::Label> makeLabel(const juce::String& name, const juce::String& text,
                                       const juce::Font& font, juce::Justification justification)
{
    // Both edit flags are off, so neither a single nor a double click opens a text editor on the
    // label.
    auto label = std::make_unique<juce::Label>(name, text);
    label->setFont(font);
    label->setJustificationType(justification);
    label->setEditable(false, false, false);
    label->setColour(juce::Label::textColourId, juce::Colour(lightText));
    label->setColour(juce::TextEditor::textColourId, juce::Colour(lightText));
    label->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
    return label;
}
} // namespace

juce::String AboutComponent::versionText()
{
    // Only the build text is upper-cased, since the call binds to that String alone: a build "b7"
    // would give "Build B7", while the leading "v" stays small.
    return "v" + juce::String(AppInfo::versionNumber) + " Build " +
           juce::String(AppInfo::build).toUpperCase();
}

AboutComponent::AboutComponent()
{
    title =
        makeLabel("new label", juce::translate(AppInfo::name),
                  juce::Font(juce::Font::getDefaultSansSerifFontName(), 50.0f, juce::Font::plain)
                      .withTypefaceStyle("Bold"),
                  juce::Justification::centred);
    addAndMakeVisible(*title);

    notice = makeLabel("notice label", juce::translate(MakerInfo::noticeLine()),
                       juce::Font(15.0f, juce::Font::plain).withTypefaceStyle("Regular"),
                       juce::Justification::centredLeft);
    addAndMakeVisible(*notice);

    link = std::make_unique<juce::HyperlinkButton>(juce::translate("About Us"),
                                                   juce::URL(MakerInfo::webAddress()));
    link->setTooltip(juce::translate(MakerInfo::webAddress()));
    link->setColour(juce::HyperlinkButton::textColourId, juce::Colour(0xffff0000));
    addAndMakeVisible(*link);

    version = makeLabel("VersionLabel", versionText(),
                        juce::Font(18.0f, juce::Font::plain).withTypefaceStyle("Regular"),
                        juce::Justification::centred);
    addAndMakeVisible(*version);

    // With this component as parent the tip appears inside the box, not in a desktop window of its
    // own; the 0 is the delay in milliseconds.
    tooltips = std::make_unique<juce::TooltipWindow>(this, 0);

    // Keep this last: the size changes from 0 x 0, so resized() runs during the call.
    setSize(defaultWidth, defaultHeight);
}

AboutComponent::~AboutComponent()
{
    // The tooltip window goes first, while the box it sits in and the link it serves still exist.
    tooltips = nullptr;
    title = nullptr;
    notice = nullptr;
    link = nullptr;
    version = nullptr;
}

void AboutComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff222222));
}

void AboutComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // At the default width of 500 the title spans x 10 to 490. The title and version keep their
    // offsets from the middle, while the notice stays fixed.
    title->setBounds(w / 2 - 240, 72, 480, 56);
    version->setBounds(w / 2 - 234, 128, 150, 24);
    notice->setBounds(13, 243, 170, 24);
    // Only the link follows the height: at 278 its top is 242, one pixel above the notice's.
    link->setBounds(393, h - 36, 94, 24);
}
