/*
 * Keeps a ring around the focused component by listening to the desktop for focus changes and to
 * the ringed component for moves, visibility changes and deletion. Focus changes, moves and
 * visibility changes all end in showAround(), which decides whether a ring is possible, then sets
 * its colours and bounds for paint(). The last focused part is remembered separately, so that the
 * window's traverser can return to it after the ring has gone.
 */
#include "ui/shared/FocusRing.h"

FocusRing::FocusRing(juce::Component& contentToWatch, std::vector<juce::Colour> surfaces)
    : content(contentToWatch), contentColours(PlimLookAndFeel::focusRingColoursOn(surfaces))
{
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
    setAccessible(false);
    setAlwaysOnTop(true);
    // Added hidden: the ring appears only once showAround() accepts a component.
    content.addChildComponent(this);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

FocusRing::~FocusRing()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    // Unregisters from the ringed component, which may outlive the ring and would otherwise call a
    // deleted listener.
    follow(nullptr);
    content.removeChildComponent(this);
}

void FocusRing::drawAroundOn(juce::Component& part, const std::vector<juce::Colour>& surfaces)
{
    partColours.emplace_back(&part, PlimLookAndFeel::focusRingColoursOn(surfaces));
}

const PlimLookAndFeel::FocusRingColours&
FocusRing::coloursAround(const juce::Component& ringed) const
{
    // The first match in order of registration wins, so a part nested inside another registered
    // part must be added before it.
    for (const auto& [part, partColour] : partColours)
        if (part == &ringed || part->isParentOf(&ringed))
            return partColour;
    return contentColours;
}

void FocusRing::follow(juce::Component* newTarget)
{
    if (target == newTarget)
        return;
    if (target != nullptr)
        target->removeComponentListener(this);
    // The listener is registered on one component at a time, so target must change only here.
    target = newTarget;
    if (target != nullptr)
        target->addComponentListener(this);
}

namespace
{
/** Whether `part` and every component between it and `content` are visible. */
bool isVisibleWithin(const juce::Component& content, const juce::Component& part)
{
    // Reaching null means the part is not inside the content. The content's own visibility is not
    // checked.
    for (auto* c = &part; c != &content; c = c->getParentComponent())
        if (c == nullptr || !c->isVisible())
            return false;
    return true;
}
} // namespace

void FocusRing::showAround(juce::Component* newTarget)
{
    // The null test must come first, as the later ones use the pointer. The content itself is
    // refused, because isParentOf() does not count a component as its own parent.
    const bool ringable = newTarget != nullptr && newTarget != this &&
                          content.isParentOf(newTarget) && isVisibleWithin(content, *newTarget) &&
                          !newTarget->getBounds().isEmpty();
    follow(ringable ? newTarget : nullptr);
    if (!ringable)
    {
        setVisible(false);
        return;
    }
    colours = &coloursAround(*newTarget);
    const int edges = colours->edge.has_value() ? PlimLookAndFeel::focusRingEdge : 0;
    // The bounds are relative to the target's parent, which may be nested deep, so they are
    // converted to the content's coordinates. Without edges the ring reaches 2 + 2 = 4 pixels out:
    // an 80 x 24 target at (100, 50) gives 88 x 32 at (96, 46).
    const auto area = content.getLocalArea(newTarget->getParentComponent(), newTarget->getBounds());
    setBounds(area.expanded(gap + thickness + edges));
    // False keeps the ring from taking the keyboard focus it is marking.
    toFront(false);
    setVisible(true);
    // The colours can change while the bounds stay the same, which alone would not cause a redraw.
    repaint();
}

void FocusRing::paint(juce::Graphics& g)
{
    PlimLookAndFeel::drawFocusRing(g, getLocalBounds().toFloat(), static_cast<float>(thickness),
                                   *colours);
}

void FocusRing::globalFocusChanged(juce::Component* focused)
{
    // A null focus or one outside the content leaves the memory alone; that is what allows the
    // return later.
    if (focused != nullptr && content.isParentOf(focused))
        lastFocused = focused;
    showAround(focused);
}

std::unique_ptr<juce::ComponentTraverser> FocusRing::makeWindowTraverser() const
{
    struct BackToLastFocused final : juce::KeyboardFocusTraverser
    {
        explicit BackToLastFocused(const FocusRing& ringToAsk)
            : ring(const_cast<FocusRing*>(&ringToAsk))
        {
        }

        juce::Component* getDefaultComponent(juce::Component* parent) override
        {
            // A window's parts hand the focus on as they are deleted, maybe after the ring.
            auto* last = ring != nullptr ? ring->getLastFocused() : nullptr;
            // The remembered part may have been hidden, disabled or moved elsewhere since, so it
            // must still be able to take the focus; otherwise JUCE's usual choice applies.
            if (last != nullptr && parent != nullptr && parent->isParentOf(last) &&
                last->isShowing() && last->isEnabled() && last->getWantsKeyboardFocus())
                return last;
            return juce::KeyboardFocusTraverser::getDefaultComponent(parent);
        }

        juce::Component::SafePointer<FocusRing> ring;
    };
    return std::make_unique<BackToLastFocused>(*this);
}

void FocusRing::componentMovedOrResized(juce::Component& moved, bool, bool)
{
    showAround(&moved);
}

void FocusRing::componentVisibilityChanged(juce::Component& changed)
{
    showAround(&changed);
}

void FocusRing::componentBeingDeleted(juce::Component&)
{
    // The component still exists during this call, so follow() can unregister from it.
    follow(nullptr);
    setVisible(false);
}
