/*
 * Gives screen readers a combo box's current text as a read-only value, and opens its popup for
 * both the press and the show-menu action. The helper classes hold only a reference to the box and
 * read it at each query, so there is no copy to keep up to date.
 */
#include "ui/shared/TitledComboBox.h"

namespace
{
/** The selected item's text, which the user cannot type over. */
class SelectedText final : public juce::AccessibilityTextValueInterface
{
public:
    explicit SelectedText(juce::ComboBox& boxToRead) : box(boxToRead) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return box.getText(); }
    void setValueAsString(const juce::String&) override {}

private:
    juce::ComboBox& box;
};

// The name needs no override here, since the base handler returns the component's title.
class TitledComboBoxHandler final : public juce::AccessibilityHandler
{
public:
    // The lambdas refer to the box itself, not to the parameter, so they stay valid after
    // construction.
    explicit TitledComboBoxHandler(juce::ComboBox& boxToWrap)
        : juce::AccessibilityHandler(boxToWrap, juce::AccessibilityRole::comboBox,
                                     juce::AccessibilityActions()
                                         .addAction(juce::AccessibilityActionType::press,
                                                    [&boxToWrap] { boxToWrap.showPopup(); })
                                         .addAction(juce::AccessibilityActionType::showMenu,
                                                    [&boxToWrap] { boxToWrap.showPopup(); }),
                                     {std::make_unique<SelectedText>(boxToWrap)}),
          box(boxToWrap)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        // Expandable says that the box can open; the next line adds whether it is open now.
        const auto state = juce::AccessibilityHandler::getCurrentState().withExpandable();
        return box.isPopupActive() ? state.withExpanded() : state.withCollapsed();
    }

    juce::String getHelp() const override { return box.getTooltip(); }

private:
    juce::ComboBox& box;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> TitledComboBox::createAccessibilityHandler()
{
    return std::make_unique<TitledComboBoxHandler>(*this);
}
