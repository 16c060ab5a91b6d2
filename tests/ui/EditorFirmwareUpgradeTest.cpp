// The editor's "Firmware Upgrade" button: the hub warning first, then the wizard for the
// model being edited, centred on the editor.
#include "EditorFixture.h"

#include "ui/upgrader/FirmwareUpgradeComponent.h"

namespace
{
using Kind = ScriptedDialogs::Kind;
using EditorFirmwareUpgrade = EditorTest;
} // namespace

TEST_F(EditorFirmwareUpgrade, OpensTheWizardForTheEditedModelAfterTheWarning)
{
    auto& e = editor();
    // The connected port is a Quilla 3 mini, so the 109 checked below can only come from the
    // edited state, not from the port.
    state->setPID(109);

    // Declining the warning must end the command: it stays the only dialog shown.
    dialogs.answerOkCancel(false);
    click(e.getCommandBar().getFirmwareButton());
    ASSERT_EQ(dialogs.shown().size(), 1u) << dialogs.describe();
    EXPECT_EQ(dialogs.shown()[0].kind, Kind::okCancel);
    EXPECT_EQ(dialogs.shown()[0].title, "Firmware Upgrader about to start");

    // Stays 0 if the wizard never opens or the content is something else, which fails the check
    // for 109.
    int wizardPid = 0;
    // Answers are used in order, first the warning, then the wizard.
    dialogs.answerOkCancel(true).answerDialog(
        [&](juce::Component& content)
        {
            if (auto* wizard = dynamic_cast<korvo::FirmwareUpgradeComponent*>(&content))
            {
                wizardPid = wizard->getCurrentPid();
                EXPECT_TRUE(wizard->isUsingServer());
            }
            return 0;
        });
    click(e.getCommandBar().getFirmwareButton());
    EXPECT_EQ(wizardPid, 109);
    const auto dialog = dialogs.shown(Kind::modalDialog);
    ASSERT_EQ(dialog.size(), 1u) << dialogs.describe();
    EXPECT_EQ(dialog[0].title, "Firmware Upgrade");
    EXPECT_EQ(dialog[0].options.centreAround, &e);
}
