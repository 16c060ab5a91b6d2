// The keyboard focus ring of one window's content: a ring drawn a little outside whichever
// component inside the content has the keyboard focus, above everything else there, so
// that a keyboard user always sees where the next key goes. It follows the focus by
// itself and is never a stop of Tab, nor a part screen readers offer.
#pragma once

#include "ui/shared/PlimLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class FocusRing : public juce::Component,
                  private juce::FocusChangeListener,
                  private juce::ComponentListener
{
public:
    /** Space between the focused component and the ring, and the ring's width, in pixels. */
    static constexpr int gap = 2;
    static constexpr int thickness = 2;

    /** Adds itself to `content` (which must outlive it, and usually owns it). `surfaces` are
        the colours the ring is drawn on there; its colour stands out from all of them. */
    FocusRing(juce::Component& content, std::vector<juce::Colour> surfaces);
    ~FocusRing() override;

    /** A part of the content that lies on other colours: around it, and around anything
        inside it, the ring stands out from these `surfaces` instead. `part` must outlive
        the ring. */
    void drawAroundOn(juce::Component& part, const std::vector<juce::Colour>& surfaces);

    /** Rings `target` when it lies inside the content, is visible there and has a size;
        hides the ring otherwise (null included). The focus changes call this. */
    void showAround(juce::Component* target);
    /** The part of the content that had the keyboard focus last, while it is there. */
    juce::Component* getLastFocused() const { return lastFocused.getComponent(); }
    /** The keyboard focus traverser for the window around the content: when the window is
        given the focus with nothing in it focused (back from a dialog, or from another
        program), the part that had it last takes it again, and the first control before
        any had it. The ring must outlive the traverser. */
    std::unique_ptr<juce::ComponentTraverser> makeWindowTraverser() const;

    /** The component ringed; null while the ring is hidden. */
    juce::Component* getTarget() const { return isVisible() ? target.getComponent() : nullptr; }
    /** The colours of the ring where it is now, or was last. */
    const PlimLookAndFeel::FocusRingColours& getColours() const { return *colours; }

    void paint(juce::Graphics& g) override;

private:
    void globalFocusChanged(juce::Component* focused) override;
    void componentMovedOrResized(juce::Component&, bool, bool) override;
    void componentVisibilityChanged(juce::Component&) override;
    void componentBeingDeleted(juce::Component&) override;
    void follow(juce::Component* newTarget);

    /** The ring's colours around `target`. */
    const PlimLookAndFeel::FocusRingColours& coloursAround(const juce::Component& target) const;

    juce::Component& content;
    const PlimLookAndFeel::FocusRingColours contentColours;
    /** The parts drawn on other colours, with the ring's colours there. */
    std::vector<std::pair<const juce::Component*, PlimLookAndFeel::FocusRingColours>> partColours;
    const PlimLookAndFeel::FocusRingColours* colours = &contentColours;
    juce::Component::SafePointer<juce::Component> target;
    juce::Component::SafePointer<juce::Component> lastFocused;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FocusRing)
};
