// The wizard's rescue: when step 1 finds a product in upgrade mode, other products
// connected or not, it offers to finish that product's upgrade; the product picked there is
// the one whose image rules and upload follow, from step 3 on, without an upgrade-mode
// request. With several products in upgrade mode it refuses before anything is sent.
#include "WizardFixture.h"

using namespace WizardTests;

namespace
{
using Enabled = std::vector<bool>;
const juce::String upgradePort = "Korvo firmware upgrade";

/** Answers the rescue picker: checks what it preselected, picks `product` and confirms
    (or cancels with 0). */
ScriptedDialogs::DialogAnswer pickProduct(const juce::String& product, juce::String& preselected,
                                          int result = 1)
{
    return [product, &preselected, result](juce::Component& content)
    {
        auto* picker = dynamic_cast<korvo::RescueProductPicker*>(&content);
        if (picker == nullptr)
        {
            ADD_FAILURE() << "expected the rescue picker, got " << content.getName();
            return 0;
        }
        auto& box = picker->getProductBox();
        preselected = box.getText();
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText(i) == product)
            {
                box.setSelectedItemIndex(i, juce::sendNotificationSync);
                EXPECT_EQ(picker->getSelectedProduct().getName(), product);
                return result;
            }
        ADD_FAILURE() << "the rescue picker does not offer " << product;
        return 0;
    };
}

class WizardRescue : public WizardTest
{
protected:
    WizardRescue() : WizardTest({"Other synth", "Korvo firmware upgrade@TarnPro X"}) {}
    ImageFolder images;
};
} // namespace

TEST_F(WizardRescue, FinishesTheUpgradeOfTheProductPickedFromStepThreeOn)
{
    const auto emulated = midi.device<EmulatedUpgradeProduct>(upgradePort);
    ASSERT_NE(emulated, nullptr);
    const auto image = patternImage(3 * 512 + 100);
    auto& w = makeWizard(108, false); // opened from the editor of a Quilla 3 mini

    juce::String preselected;
    dialogs.answerDialog(pickProduct("TarnPro X", preselected));
    w.connectToProduct();
    const auto pickers = dialogs.shown(Kind::modalDialog);
    ASSERT_EQ(pickers.size(), 1u) << dialogs.describe();
    EXPECT_EQ(pickers[0].title, "Rescue Your Korvo Device");
    EXPECT_EQ(preselected, "Quilla 3 mini") << "the wizard's own product comes first";
    EXPECT_EQ(w.getTitleText(), "Firmware Upgrade: TarnPro X");
    EXPECT_EQ(w.getCurrentPid(), 94);
    EXPECT_EQ(w.getCurrentStep(), 1);
    EXPECT_EQ(enabledSteps(), Enabled({true, false, true, false, false}));

    dialogs.answerDialog(pickDevice(upgradePort));
    w.openUpgradePort();
    ASSERT_EQ(w.getCurrentStep(), 2) << dialogs.describe();
    ASSERT_NE(w.getUploadEngine(), nullptr);
    EXPECT_EQ(w.getUploadEngine()->getPid(), 94);

    // The rescued product's image rule, not the rule of the product the wizard opened for.
    dialogs.answerFile(images.write("quilla_3_mini_v1.bin", image));
    w.obtainImage();
    EXPECT_EQ(w.getCurrentStep(), 2);
    EXPECT_EQ(boxesShown().strings.getLast(), "Load File|Not the matching firmware!");
    dialogs.answerFile(images.write("tarn_pro_x_1.2.bin", image));
    w.obtainImage();
    ASSERT_EQ(w.getCurrentStep(), 3) << dialogs.describe();

    w.uploadImage();
    EXPECT_EQ(boxesShown().strings.getLast(),
              "Firmware Upgrade Success|Your firmware has been upgraded! The firmware from "
              "tarn_pro_x_1.2.bin is now installed.");
    auto expected = image;
    expected.resize(4 * 512, 0xFF);
    EXPECT_EQ(emulated->getImage(), expected);
    EXPECT_EQ(emulated->getUpgradeModeEntries(), 1);
    EXPECT_TRUE(emulated->getFaults().isEmpty()) << "the erase parameter of a TarnPro X";

    // Only the upgrade port was spoken to: no request went anywhere.
    for (const auto& [port, messages] : traffic.sentByPort())
        EXPECT_EQ(port, upgradePort) << messages.size() << " messages";
    EXPECT_EQ(dialogs.unanswered(), 0) << dialogs.describe();
}

TEST_F(WizardRescue, DecliningLeavesStepOneAsItWas)
{
    auto& w = makeWizard(108, false);
    juce::String preselected;
    dialogs.answerDialog(pickProduct("TarnPro X", preselected, 0));
    w.connectToProduct();
    EXPECT_EQ(w.getCurrentStep(), -1);
    EXPECT_EQ(w.getTitleText(), "Firmware Upgrade");
    EXPECT_EQ(enabledSteps(), Enabled({true, false, false, false, false}));
    EXPECT_TRUE(traffic.sentByPort().empty());
}

namespace
{
class WizardWithProductAndUpgradePort : public WizardTest
{
protected:
    WizardWithProductAndUpgradePort()
        : WizardTest({"Quilla 3 mini", "Korvo firmware upgrade@Quilla 4 mini"})
    {
    }
};
} // namespace

TEST_F(WizardWithProductAndUpgradePort, StepOneOffersTheRescueAlsoWithOtherProductsConnected)
{
    const auto emulated = midi.device<EmulatedUpgradeProduct>(upgradePort);
    ASSERT_NE(emulated, nullptr);
    auto& w = makeWizard(108, false);
    juce::String preselected;
    dialogs.answerDialog(pickProduct("Quilla 4 mini", preselected));
    w.connectToProduct();
    const auto pickers = dialogs.shown(Kind::modalDialog);
    ASSERT_EQ(pickers.size(), 1u) << dialogs.describe();
    EXPECT_EQ(pickers[0].title, "Rescue Your Korvo Device");
    EXPECT_EQ(w.getCurrentPid(), 109);
    EXPECT_EQ(w.getCurrentStep(), 1);

    // On to the upgrade port, not to the product connected beside it.
    dialogs.answerDialog(pickDevice(upgradePort));
    w.openUpgradePort();
    ASSERT_EQ(w.getCurrentStep(), 2) << dialogs.describe();
    EXPECT_EQ(w.getUploadEngine()->getPid(), 109);
    EXPECT_TRUE(traffic.sentByPort().empty());
}

namespace
{
class WizardWithTwoInUpgradeMode : public WizardTest
{
protected:
    WizardWithTwoInUpgradeMode()
        : WizardTest({"Korvo firmware upgrade@TarnPro X", "Korvo firmware upgrade@Quilla 3 mini"})
    {
    }
};
} // namespace

TEST_F(WizardWithTwoInUpgradeMode, StepOneRefusesTheRescueBeforeAnythingIsSent)
{
    auto& w = makeWizard(108, false);
    w.connectToProduct();
    EXPECT_TRUE(dialogs.shown(Kind::modalDialog).empty()) << dialogs.describe();
    EXPECT_EQ(boxesShown(), juce::StringArray({"Firmware Upgrade|More than one product in "
                                               "firmware upgrade mode is connected (2 found): "
                                               "connect only the device you want to rescue."}));
    EXPECT_EQ(w.getCurrentStep(), -1);
    EXPECT_EQ(enabledSteps(), Enabled({true, false, false, false, false}));
    EXPECT_TRUE(traffic.sentByPort().empty());
}
