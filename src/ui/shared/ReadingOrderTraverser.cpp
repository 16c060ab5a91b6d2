/*
 * Lists the visible descendants of a component depth first, sorting the siblings at each level,
 * and answers the traversal queries from that list. Moving to a neighbour rebuilds the list from
 * the enclosing focus container, so it follows the current layout.
 */
#include "ui/shared/ReadingOrderTraverser.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace
{
void collect(juce::Component& parent, std::vector<juce::Component*>& found)
{
    std::vector<juce::Component*> shown;
    for (auto* child : parent.getChildren())
        if (child->isVisible())
            shown.push_back(child);

    // Tuples compare from left to right. Parts without an explicit order get the largest int and
    // so follow the numbered ones; among equals, always-on-top parts come before position counts.
    const auto place = [](const juce::Component* c)
    {
        const int order = c->getExplicitFocusOrder();
        return std::make_tuple(order > 0 ? order : std::numeric_limits<int>::max(),
                               c->isAlwaysOnTop() ? 0 : 1, c->getY(), c->getX());
    };
    std::stable_sort(shown.begin(), shown.end(),
                     [&](const juce::Component* a, const juce::Component* b)
                     { return place(a) < place(b); });

    for (auto* child : shown)
    {
        // A nested focus container is listed itself, but its contents form a separate order.
        found.push_back(child);
        if (!child->isFocusContainer())
            collect(*child, found);
    }
}

juce::Component* step(juce::Component* current, int direction)
{
    auto* container = current != nullptr ? current->findFocusContainer() : nullptr;
    if (container == nullptr)
        return nullptr;
    std::vector<juce::Component*> all;
    collect(*container, all);
    const auto at = std::find(all.begin(), all.end(), current);
    // A current part that is hidden, or inside a hidden parent, is not listed and has no
    // neighbours.
    if (at == all.end())
        return nullptr;
    // The signed index becomes -1 before the first part, which gives null rather than wrapping
    // round.
    const auto index = std::distance(all.begin(), at) + direction;
    return index >= 0 && index < static_cast<std::ptrdiff_t>(all.size())
               ? all[static_cast<size_t>(index)]
               : nullptr;
}
} // namespace

juce::Component* ReadingOrderTraverser::getDefaultComponent(juce::Component* parent)
{
    const auto all = getAllComponents(parent);
    return all.empty() ? nullptr : all.front();
}

juce::Component* ReadingOrderTraverser::getNextComponent(juce::Component* current)
{
    return step(current, 1);
}

juce::Component* ReadingOrderTraverser::getPreviousComponent(juce::Component* current)
{
    return step(current, -1);
}

std::vector<juce::Component*> ReadingOrderTraverser::getAllComponents(juce::Component* parent)
{
    std::vector<juce::Component*> all;
    if (parent != nullptr)
        collect(*parent, all);
    return all;
}
