// The small questions the firmware upgrade wizard asks in modal dialogs: which MIDI port
// belongs to the product (UpgradePortPicker), which firmware version to install
// (FirmwareSelectComponent) and which product to rescue (RescueProductPicker).
#pragma once

#include "catalogue/Product.h"
#include "midi/MidiPorts.h"
#include "ui/shared/CommandButton.h"
#include "ui/shared/FocusRing.h"
#include "ui/shared/KeyboardControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo
{

/** Lets the user pick one MIDI output port (PortNames::pickablePorts() of the backend's
    outputs). OK ends the enclosing dialog with 1; Cancel waits 300 ms and closes it as its
    close button would. As in every picker, the box has the keyboard focus first, Return
    presses OK (unless a focused button takes it) and Escape closes the dialog. */
class UpgradePortPicker : public juce::Component,
                          public juce::Button::Listener,
                          public juce::ComboBox::Listener
{
public:
    static constexpr int defaultWidth = 300;
    static constexpr int defaultHeight = 200;

    /** `pauseMs` is the length of each of the pauses before Cancel closes the dialog
        (UpgradeTiming::pausesBeforePickerCloses of them). The dialog is drawn meanwhile, and
        clicks on OK or Cancel are refused. */
    explicit UpgradePortPicker(MidiPorts::Backend& ports, int pauseMs = 50);
    ~UpgradePortPicker() override;

    void paint(juce::Graphics&) override {}
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    /** The port chosen in the box; empty when there is none. */
    const juce::String& getSelectedPort() const { return selectedPort; }

    juce::ComboBox& getDeviceBox() { return deviceBox; }
    juce::Button& getOkButton() { return okButton; }
    juce::Button& getCancelButton() { return cancelButton; }

private:
    const int pauseMs;
    /** Set while Cancel pauses before the dialog closes. */
    bool closing = false;
    juce::String selectedPort;
    ChoiceBox deviceBox{ChoiceBox::ReturnKey::leftToDialog};
    CommandButton cancelButton{"Cancel"};
    CommandButton okButton{"OK"};

    FocusRing focusRing{*this, {juce::Colours::lightgrey, juce::Colours::black}};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UpgradePortPicker)
};

/** Lets the user pick one entry of a firmware catalogue: each item "name Vversion", with
    the entry's release date when it gives one, and marked "(newest)" for the highest
    version or "(older)" for every version below it. The newest is chosen at the start;
    below the box the chosen entry's date and notes are shown, and for an older one that it
    is older. OK ends the enclosing dialog with 1; Cancel closes it at once. */
class FirmwareSelectComponent : public juce::Component,
                                public juce::Button::Listener,
                                public juce::ComboBox::Listener
{
public:
    static constexpr int defaultWidth = 420;
    static constexpr int defaultHeight = 300;

    /** Keeps a deep copy of `catalogue`, so later changes to it do not reach the picker. */
    explicit FirmwareSelectComponent(const juce::ValueTree& catalogue);
    ~FirmwareSelectComponent() override;

    void paint(juce::Graphics&) override {}
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    /** The picker's own copy of the catalogue. */
    const juce::ValueTree& getCatalogue() const { return catalogue; }
    /** The index of the chosen entry in that copy; -1 when nothing is chosen. */
    int getSelectedIndex() const;
    /** Whether the chosen entry is of an older version than the newest the catalogue holds. */
    bool isOlderChosen() const;

    /** What the picker says about entry `index` of `catalogue` below the box: its release
        date, its notes, and for an older version which one is the newest. */
    static juce::String describeEntry(const juce::ValueTree& catalogue, int index);

    juce::ComboBox& getVersionBox() { return versionBox; }
    juce::Label& getDetails() { return details; }
    juce::Button& getOkButton() { return okButton; }
    juce::Button& getCancelButton() { return cancelButton; }

private:
    ChoiceBox versionBox{ChoiceBox::ReturnKey::leftToDialog};
    CommandButton cancelButton{"Cancel"};
    CommandButton okButton{"OK"};
    juce::ValueTree catalogue;
    /** What the box offers, above it. */
    juce::Label prompt;
    /** The chosen entry's date, notes and age. */
    juce::Label details;

    FocusRing focusRing{*this, {juce::Colours::lightgrey, juce::Colours::black}};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FirmwareSelectComponent)
};

/** Offers to finish the upgrade of a product found in upgrade mode: a short explanation and
    the product line's names to pick the product from. OK ends the enclosing dialog with 1;
    Cancel closes it at once. */
class RescueProductPicker : public juce::Component,
                            public juce::Button::Listener,
                            public juce::ComboBox::Listener
{
public:
    static constexpr int defaultWidth = 340;
    static constexpr int defaultHeight = 230;

    /** The explanation the picker shows. */
    static const char* const explanation;

    /** Starts with `preselected` chosen (the first product when it is not of the line). */
    explicit RescueProductPicker(Product preselected);
    ~RescueProductPicker() override;

    /** An opaque background, so that the explanation is never read over the wizard's text. */
    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox*) override {}

    /** The chosen product. */
    Product getSelectedProduct() const;

    juce::ComboBox& getProductBox() { return productBox; }
    juce::Label& getExplanation() { return text; }
    juce::Button& getOkButton() { return okButton; }
    juce::Button& getCancelButton() { return cancelButton; }

private:
    juce::Label text;
    ChoiceBox productBox{ChoiceBox::ReturnKey::leftToDialog};
    CommandButton cancelButton{"Cancel"};
    CommandButton okButton{"OK"};
    std::vector<Product> products;

    FocusRing focusRing{*this, {juce::Colours::lightgrey, juce::Colours::black}};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RescueProductPicker)
};

} // namespace korvo
