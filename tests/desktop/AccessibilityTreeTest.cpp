// What screen readers find in the editor, the firmware upgrade wizard and its pickers:
// JUCE's accessibility tree of each, walked as a reader walks it, element by element.
#include "ui/EditorFixture.h"
#include "ui/WizardFixture.h"

#include <gmock/gmock.h>

namespace
{
/** One element of the tree as a reader meets it. */
struct Element
{
    /** The title of the group it lies in; empty for the window's own parts. */
    juce::String within;
    // A name from roleName(), so that a failed comparison prints a word instead of an enum number.
    juce::String role;
    // Also becomes `within` for the elements directly below this one, so a changed group title
    // shows up in its children's entries too.
    juce::String title;
    // Empty both for an element without a value interface and for one whose value is empty text;
    // the two cannot be told apart here.
    juce::String value;
    /** The states a reader says, in a fixed order: unavailable, checkable, checked,
        expandable, collapsed, expanded. */
    juce::String state;

    // gMock's container matchers compare elements with ==, so a field left out here would never
    // make a test fail.
    bool operator==(const Element& other) const
    {
        // std::tie compares through references, without copying the strings. A new field belongs
        // in both lists, in the same order, and in PrintTo().
        return std::tie(within, role, title, value, state) ==
               std::tie(other.within, other.role, other.title, other.value, other.state);
    }
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Element. It prints an element in the form of the tables below, so that a line of a failure
// message can be held against an expected one.
void PrintTo(const Element& e, std::ostream* out)
{
    *out << "{\"" << e.within << "\", \"" << e.role << "\", \"" << e.title << "\", \"" << e.value
         << "\", \"" << e.state << "\"}";
}

// Looks the role up in a short table. Roles missing from it all come back as "other", so two
// different ones of those compare equal; add a role to the table before a test relies on it.
juce::String roleName(juce::AccessibilityRole role)
{
    using R = juce::AccessibilityRole;
    static const std::pair<R, const char*> names[] = {
        {R::button, "button"},     {R::toggleButton, "toggleButton"},
        {R::radioButton, "radio"}, {R::comboBox, "comboBox"},
        {R::image, "image"},       {R::label, "label"},
        {R::staticText, "text"},   {R::editableText, "editableText"},
        {R::hyperlink, "link"},    {R::progressBar, "progressBar"},
        {R::group, "group"},       {R::unspecified, "unspecified"},
    };
    for (const auto& [r, name] : names)
        if (r == role)
            return name;
    return "other";
}

// Joins the names of the flags that are set, with single spaces. A disabled, closed combo box
// gives "unavailable expandable collapsed"; an enabled plain button gives an empty string.
juce::String stateOf(const juce::AccessibilityHandler& handler)
{
    // A snapshot: a state that changes later needs another call.
    const auto state = handler.getCurrentState();
    // The order of this table is the order of the words in Element::state, and the expected
    // strings rely on it. "unavailable" comes from the component, not from the accessible state;
    // JUCE's isEnabled() is also false when a parent is disabled.
    const std::pair<bool, const char*> flags[] = {
        {!handler.getComponent().isEnabled(), "unavailable"},
        {state.isCheckable(), "checkable"},
        {state.isChecked(), "checked"},
        {state.isExpandable(), "expandable"},
        {state.isCollapsed(), "collapsed"},
        {state.isExpanded(), "expanded"},
    };
    juce::StringArray said;
    for (const auto& [set, name] : flags)
        if (set)
            said.add(name);
    return said.joinIntoString(" ");
}

// Appends the descendants of `parent` to `elements`, but not `parent` itself. `within` is the
// title given to its direct children.
void collect(const juce::AccessibilityHandler& parent, const juce::String& within,
             std::vector<Element>& elements)
{
    for (auto* child : parent.getChildren())
    {
        // Null for an element that has no value to tell, which is then recorded with an empty one.
        auto* value = child->getValueInterface();
        // Added before the recursion, so that a group stands ahead of what lies in it.
        elements.push_back({within, roleName(child->getRole()), child->getTitle(),
                            value != nullptr ? value->getCurrentValueAsString() : juce::String(),
                            stateOf(*child)});
        // Passes on the nearest parent's title, not a path: a radio button in the "Controller"
        // group gets "Controller". Below an untitled parent `within` is empty, just as at the top
        // level.
        collect(*child, child->getTitle(), elements);
    }
}

/** Lets the message loop run for a moment. */
void settle()
{
    // Up to 50 ms, so that what was posted to the message queue gets its turn. It must be called
    // on the message thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
}

/** A component in a window of its own while it lives in a test: JUCE gives components
    their accessibility handlers only inside a window. */
class InWindow
{
public:
    // Keeps a reference and owns nothing, so the component has to outlive this object. In the
    // tests it is declared after the component and therefore destroyed before it.
    explicit InWindow(juce::Component& shown) : component(shown)
    {
        component.addToDesktop(0);
        component.setVisible(true);
        // Creating and showing a window can leave messages in the queue; they are handled before a
        // test reads the tree.
        settle();
    }
    // Takes the window away but leaves the component alive for its owner to delete.
    ~InWindow() { component.removeFromDesktop(); }

    /** Every element below the window, depth first, as the reader meets them. */
    std::vector<Element> elements() const
    {
        std::vector<Element> found;
        // The root is the shown component itself; it is not listed, and its direct children get an
        // empty `within`. A missing handler is reported with ADD_FAILURE because the ASSERT_
        // macros cannot be used in a function that returns a value; the caller then gets an empty
        // list.
        if (auto* root = component.getAccessibilityHandler())
            collect(*root, {}, found);
        else
            ADD_FAILURE() << "the window has no accessibility handler";
        return found;
    }

private:
    juce::Component& component;
};

/** The element with this title, searched depth first; null when there is none. */
juce::AccessibilityHandler* findTitled(juce::AccessibilityHandler& parent,
                                       const juce::String& title)
{
    // Compares a child before going down into it, so the first match in reading order wins when
    // titles repeat. `parent` itself is not compared.
    for (auto* child : parent.getChildren())
    {
        if (child->getTitle() == title)
            return child;
        // A null from one branch only means that the search goes on with the next sibling.
        if (auto* inside = findTitled(*child, title))
            return inside;
    }
    return nullptr;
}

using ::testing::IsSupersetOf;
using ::testing::UnorderedElementsAreArray;

// Has to match the word order of stateOf(). A disabled box is written as "unavailable " +
// collapsed, because "unavailable" comes first there.
const juce::String collapsed = "expandable collapsed";
} // namespace

//==============================================================================
// The editor

class EditorReaderTest : public EditorTest
{
protected:
    /** The parts every state of the editor shows alike: the logo, the model box, the
        command buttons and the status line. */
    static std::vector<Element> framing()
    {
        // These lie outside the "Controller" group, hence the empty first field. The status line
        // is a label, whose text is expected both as title and as value.
        return {
            {"", "button", "About Quilla mini Plim", "", ""},
            {"", "comboBox", "Model", "Quilla 3 mini", collapsed},
            {"", "button", "Firmware Upgrade", "", ""},
            {"", "label", "Quilla 3 mini connected", "Quilla 3 mini connected", ""},
            {"", "button", "Connect", "", ""},
            {"", "button", "Send Data", "", ""},
            {"", "button", "Load File", "", ""},
            {"", "button", "Save File", "", ""},
        };
    }
};

// Compares the whole tree: 8 framing elements and 19 others make 27.
TEST_F(EditorReaderTest, EveryElementWithJoystickUpSelected)
{
    InWindow window(editor());
    // The selection decides which boxes are shown and what they hold, so it comes before the tree
    // is read.
    click(panel().getJoystickUp());

    auto expected = framing();
    const std::vector<Element> rest = {
        {"", "group", "Controller", "", ""},
        // The picture: its controls are radio buttons, the selected one checked; the keys
        // that stand for no control are pictures; the keyboard picture is read as "Keys".
        {"Controller", "radio", "Keys", "", "checkable"},
        {"Controller", "radio", "Joystick up", "", "checkable checked"},
        {"Controller", "radio", "Joystick left", "", "checkable"},
        {"Controller", "radio", "Joystick centre button", "", "checkable"},
        {"Controller", "radio", "Joystick right", "", "checkable"},
        {"Controller", "radio", "Joystick down", "", "checkable"},
        {"Controller", "radio", "Sustain button", "", "checkable"},
        {"Controller", "radio", "Arpeggio button", "", "checkable"},
        {"Controller", "image", "Transpose/octave key", "", "unavailable"},
        {"Controller", "image", "Octave down", "", "unavailable"},
        {"Controller", "image", "Octave up", "", "unavailable"},
        {"Controller", "label", "Joy Stick", "Joy Stick", ""},
        {"Controller", "label", "Sustain", "Sustain", ""},
        {"Controller", "label", "Arpeggio", "Arpeggio", ""},
        {"Controller", "label", "Trans/Octa", "Trans/Octa", ""},
        // Each box by its label and value; the labels are not said again on their own.
        // A joystick direction has no trigger mode: that box is hidden.
        {"", "comboBox", "Msg Type", "1) CC", collapsed},
        {"", "comboBox", "Channel", "1", collapsed},
        {"", "comboBox", "MIDI Message", "1) Modulation(GM)", collapsed},
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    // Needs a one-to-one match, so an extra element fails the test just as a missing one does. The
    // order is left open.
    EXPECT_THAT(window.elements(), UnorderedElementsAreArray(expected));
}

TEST_F(EditorReaderTest, SelectionBoxNamesAndUnavailableBoxesFollowTheEdits)
{
    struct Case
    {
        const char* what;
        // Gets the editor as an argument because the table is built before the loop makes the
        // editor for the case.
        std::function<void(ContentComponent&)> act;
        // Elements that have to be among those found; others may be there too, so a case cannot
        // show that something is absent.
        std::vector<Element> said;
    };
    const Case cases[] = {
        {"nothing selected at start: the boxes have nothing to choose",
         [](ContentComponent&) {},
         {{"Controller", "radio", "Keys", "", "checkable"},
          {"Controller", "radio", "Joystick up", "", "checkable"},
          {"", "comboBox", "Msg Type", "", "unavailable " + collapsed},
          {"", "comboBox", "Channel", "", "unavailable " + collapsed},
          {"", "comboBox", "MIDI Message", "", "unavailable " + collapsed},
          {"", "comboBox", "Trigger Mode", "", "unavailable " + collapsed}}},
        {"the keys, whose boxes have names of their own",
         [](ContentComponent& e) { click(e.getPanel().getKeysArea()); },
         {{"Controller", "radio", "Keys", "", "checkable checked"},
          {"Controller", "radio", "Joystick up", "", "checkable"},
          {"", "comboBox", "Velocity Curve", "Curve 1", collapsed},
          {"", "comboBox", "Octave", "0", collapsed},
          {"", "comboBox", "Transposition", "0", collapsed}}},
        {"pitch bend on joystick up leaves its MIDI Message unavailable",
         [](ContentComponent& e)
         {
             // Comes first because the message type box has nothing to choose until a control is
             // selected.
             click(e.getPanel().getJoystickUp());
             auto& box = e.getAttributePanel().getMsgTypeBox();
             // Finds the entry by its text and passes its item ID, which in a JUCE combo box is
             // not its index. If no entry matched, nothing would be chosen and the expected "1)
             // --" would not be found.
             for (int i = 0; i < box.getNumItems(); ++i)
                 if (box.getItemText(i).containsIgnoreCase("pitch"))
                     choose(box, box.getItemId(i));
         },
         {{"Controller", "radio", "Joystick up", "", "checkable checked"},
          {"", "comboBox", "MIDI Message", "1) --", "unavailable " + collapsed}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Drops the editor of the previous case, so that its selection does not carry over. Its
        // window is already gone, as `window` ended with the last round.
        editorPointer = nullptr;
        InWindow window(editor());
        c.act(editor());
        EXPECT_THAT(window.elements(), IsSupersetOf(c.said));
    }
}

TEST_F(EditorReaderTest, PressingAControlOrTheLogoActsAsAClickDoes)
{
    InWindow window(editor());
    auto* root = editor().getAccessibilityHandler();
    ASSERT_NE(root, nullptr);

    // The handler belongs to its component and is used again after the press, so this relies on
    // the button staying in place while the selection changes.
    auto* sustain = findTitled(*root, "Sustain button");
    ASSERT_NE(sustain, nullptr);
    // True says that the element has a press action, not what the action did; the checks after it
    // look at the effect.
    EXPECT_TRUE(sustain->getActions().invoke(juce::AccessibilityActionType::press));
    // The effect of a press may come through the message queue, so the queue is run before the
    // checks.
    pumpMessages();
    // Checked on both sides: the session's selection and the state a reader is told.
    EXPECT_EQ(editor().getSession().getSelection(), SelectableControl::sustainButton);
    EXPECT_TRUE(sustain->getCurrentState().isChecked());

    auto* logo = findTitled(*root, "About Quilla mini Plim");
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->getActions().invoke(juce::AccessibilityActionType::press));
    pumpMessages();
    const auto about = dialogs.shown(ScriptedDialogs::Kind::dialogAsync);
    // Stops the test here unless exactly one dialog was shown, as about[0] is read next.
    ASSERT_EQ(about.size(), 1u) << dialogs.describe();
    EXPECT_EQ(about[0].options.title, "About Quilla mini Plim");

    // The pictures of keys do nothing when pressed.
    auto* picture = findTitled(*root, "Octave up");
    ASSERT_NE(picture, nullptr);
    // invoke() returns false when no action of that type is registered.
    EXPECT_FALSE(picture->getActions().invoke(juce::AccessibilityActionType::press));
}

//==============================================================================
// The firmware upgrade wizard and its pickers

class WizardReaderTest : public WizardTests::WizardTest
{
};

TEST_F(WizardReaderTest, EveryElementAtOpening)
{
    using korvo::UpgradeHelpers::descriptionForStep;
    auto& w = makeWizard();
    InWindow window(w);

    // "Upgrade Progress" appears twice, as a label and as the bar; the role and the value tell
    // them apart. With the three labels a step added below, the tree has 10 + 3 * numSteps
    // elements.
    std::vector<Element> expected = {
        {"", "label", "Upgrade Progress", "Upgrade Progress", ""},
        {"", "progressBar", "Upgrade Progress", "0", ""},
        // The steps not yet reached are there, said to be unavailable.
        {"", "button", "Connect", "", ""},
        {"", "button", "Erase", "", "unavailable"},
        {"", "button", "Activate", "", "unavailable"},
        {"", "button", "Load File", "", "unavailable"},
        {"", "button", "Upgrade", "", "unavailable"},
        {"", "label", "Note:", "Note:", ""},
        {"", "label",
         "If your connected Korvo product model name does not appear on the pull-down menu, "
         "select \"USB Audio Device\" as the MIDI In/Out device",
         "If your connected Korvo product model name does not appear on the pull-down menu, "
         "select \"USB Audio Device\" as the MIDI In/Out device",
         ""},
        {"", "button", "Update Device Name", "", ""},
    };
    // Steps count from 0 in the code and from 1 on screen: step 0 gives "Step 1", "Step 1:" and
    // its description.
    for (int step = 0; step < korvo::UpgradeHelpers::numSteps; ++step)
    {
        const auto number = juce::String(step + 1);
        // Taken from the program's own helper, so this test follows a change of wording; it checks
        // that the text is read, not what it says.
        const auto description = descriptionForStep(step, false);
        expected.push_back({"", "label", "Step " + number, "Step " + number, ""});
        expected.push_back({"", "label", "Step " + number + ":", "Step " + number + ":", ""});
        expected.push_back({"", "label", description, description, ""});
    }
    EXPECT_THAT(window.elements(), UnorderedElementsAreArray(expected));
}

TEST_F(WizardReaderTest, EveryElementOfEachPicker)
{
    // Two versions of one product, the older first. The version picker is expected to open on
    // V1.20, the second entry, so the order here matters to that case.
    juce::ValueTree catalogue("firmwares");
    for (const char* version : {"1.10", "1.20"})
    {
        juce::ValueTree entry("firmware");
        entry.setProperty("pid", 108, nullptr);
        entry.setProperty("name", "Quilla 3 mini", nullptr);
        entry.setProperty("version", version, nullptr);
        catalogue.appendChild(entry, nullptr);
    }

    struct Case
    {
        const char* what;
        // A factory, so that each picker is made in its own round of the loop and is gone before
        // the next one.
        std::function<std::unique_ptr<juce::Component>()> make;
        std::vector<Element> said;
    };
    // The lambdas refer to the fixture's ports and to `catalogue`, which both outlive the table.
    const Case cases[] = {
        {"the wizard's port picker",
         [this] { return std::make_unique<korvo::UpgradePortPicker>(*ports); },
         {{"", "comboBox", "Device", "Quilla 3 mini", collapsed},
          {"", "button", "OK", "", ""},
          {"", "button", "Cancel", "", ""}}},
        {"the version picker",
         [&] { return std::make_unique<korvo::FirmwareSelectComponent>(catalogue); },
         {{"", "label", "The firmware versions the server offers for your device:",
           "The firmware versions the server offers for your device:", ""},
          {"", "comboBox", "Firmware Version", "Quilla 3 mini V1.20 (newest)", collapsed},
          {"", "label", "No release notes.", "No release notes.", ""},
          {"", "button", "OK", "", ""},
          {"", "button", "Cancel", "", ""}}},
        {"the rescue picker",
         [] { return std::make_unique<korvo::RescueProductPicker>(korvo::Product(109)); },
         {{"", "label", korvo::RescueProductPicker::explanation,
           korvo::RescueProductPicker::explanation, ""},
          {"", "comboBox", "Product", "Quilla 4 mini", collapsed},
          {"", "button", "OK", "", ""},
          {"", "button", "Cancel", "", ""}}},
        {"the editor's Connect dialog",
         []
         {
             return std::make_unique<ConnectDialog>(juce::StringArray{"Quilla 3 mini"},
                                                    "Quilla 3 mini", "");
         },
         {{"", "comboBox", "Device", "Quilla 3 mini", collapsed},
          {"", "button", "Connect", "", ""},
          {"", "button", "Cancel", "", ""}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Declared before `window`, so that the window is taken down while the picker still
        // exists.
        auto picker = c.make();
        InWindow window(*picker);
        // An exact match, unlike a superset: a picker that gained a control would fail until its
        // case lists it.
        EXPECT_THAT(window.elements(), UnorderedElementsAreArray(c.said));
    }
}
