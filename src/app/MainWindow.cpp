#include "app/MainWindow.h"

#include "app/SessionEnd.h"
#include "app/StartUp.h"
#include "base/ProgramInfo.h"
#include "ui/editor/ContentComponent.h"
#include "ui/shared/DesktopScale.h"
#include "ui/shared/WindowZoom.h"
#include "ui/upgrader/FirmwareUpgrade.h"

#include <iostream>

const juce::String MainApp::getApplicationName()
{
    return AppInfo::name;
}

const juce::String MainApp::getApplicationVersion()
{
    return AppInfo::version;
}

bool MainApp::moreThanOneInstanceAllowed()
{
    // The program keeps itself to one instance (SingleInstance), because JUCE's
    // own check cannot bring the running window to the front on every system.
    return true;
}

void MainApp::initialise(const juce::String& commandLine)
{
    signals = std::make_unique<SignalWatch>(
        [](SignalWatch::Signal signal)
        {
            // Nothing reads what the editor writes to its output: it goes on all the same.
            if (signal == SignalWatch::Signal::brokenPipe)
                return;
            juce::MessageManager::callAsync(
                []
                {
                    if (auto* app =
                            dynamic_cast<MainApp*>(juce::JUCEApplicationBase::getInstance()))
                        app->endRunFromOutside();
                });
        });

    instance = std::make_unique<SingleInstance>(getApplicationName(), commandLine,
                                                [this](const juce::String& cl)
                                                { anotherInstanceStarted(cl); });
    for (const auto& note : instance->getNotes())
        std::cerr << getApplicationName() << ": " << note << std::endl;
    if (instance->forwardedToRunningInstance())
    {
        quit();
        return;
    }

    if (!initializeApplication())
    {
        setApplicationReturnValue(1);
        quit();
        return;
    }
    DesktopScale::followXftDpi();
    mainWindow = std::make_unique<MainWindow>(
        getApplicationName() + " " + getApplicationVersion(),
        StartUp::createEditor(deviceState->getState(), *ports, *dialogs),
        WindowZoom::toStep(deviceState->getZoomPercent()),
        [this](int percent) { deviceState->setZoomPercent(percent); },
        [this](const juce::String& text)
        {
            if (auto* editor = dynamic_cast<ContentComponent*>(mainWindow->getContentComponent()))
                editor->getSession().tell(text);
        });
    SessionEnd::answerWith(
        *mainWindow, [this] { return endRunFromOutside(); },
        [this]
        {
            if (deviceState != nullptr)
                deviceState->store();
        },
        juce::String(korvo::FirmwareUpgrade::uploadRunningText).replaceCharacter('\n', ' '));
}

bool MainApp::initializeApplication()
{
    if (auto opened = StartUp::openMidiPorts(virtualDevices, ports); opened.failed())
    {
        std::cerr << getApplicationName() << ": " << opened.getErrorMessage() << std::endl;
        return false;
    }
    dialogs = UserDialogs::makeJuceDialogs();
    deviceState = std::make_unique<EditorDeviceState>();
    return true;
}

void MainApp::shutdown()
{
    // No signal reaches the program once it is on its way out.
    signals = nullptr;
    stopTimer();
    mainWindow = nullptr;
    // With the window gone, a new start must find no running instance: the lock goes
    // before the settings file is written.
    instance = nullptr;
    deviceState = nullptr;
    dialogs = nullptr;
    ports = nullptr;
}

void MainApp::anotherInstanceStarted(const juce::String&)
{
    if (mainWindow != nullptr)
    {
        mainWindow->setMinimised(false);
        mainWindow->toFront(true);
    }
}

ContentComponent* MainApp::findEditor() const
{
    return mainWindow != nullptr
               ? dynamic_cast<ContentComponent*>(mainWindow->getContentComponent())
               : nullptr;
}

bool MainApp::endRunFromOutside()
{
    auto* editor = findEditor();
    if (editor != nullptr && editor->isFirmwareWizardBusy())
    {
        if (!quitWhenUploadEnds)
        {
            quitWhenUploadEnds = true;
            std::cerr << getApplicationName()
                      << ": the firmware upload goes on to its end; the editor quits then"
                      << std::endl;
            startTimer(100);
        }
        return false;
    }
    // A product the wizard asked into upgrade mode restarts in it whether the editor stays
    // or not: it is waited for and sent back first, as closing the wizard does.
    if (editor != nullptr)
        if (const auto advice = editor->settleFirmwareWizardBeforeQuit(); advice.isNotEmpty())
            std::cerr << getApplicationName() << ": " << advice << std::endl;
    quitWake.quit();
    return true;
}

void MainApp::timerCallback()
{
    if (auto* editor = findEditor(); editor != nullptr && editor->isFirmwareWizardBusy())
        return;
    stopTimer();
    quitWake.quit();
}

void MainApp::systemRequestedQuit()
{
    auto* editor = findEditor();
    // Quitting in the middle of a firmware upload would leave the product half-written.
    if (editor != nullptr && editor->refuseToQuitWhileUploading())
        return;
    // Escape, the close button and the quit command come here; a quit from outside
    // (Ctrl-C, SIGTERM, the session ending) goes to endRunFromOutside().
    if (askingToQuit)
        return;
    if (editor != nullptr)
    {
        const juce::ScopedValueSetter<bool> asking(askingToQuit, true);
        if (!editor->confirmQuit())
            return;
    }
    quitWake.quit();
}

MainApp::MainWindow::MainWindow(const juce::String& title, std::unique_ptr<juce::Component> editor,
                                int zoomPercent, std::function<void(int)> onZoomChosen,
                                std::function<void(const juce::String&)> onTellUser)
    : juce::DocumentWindow(title, juce::Colour(0xffeeeeee),
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                           false),
      zoomChosen(std::move(onZoomChosen)), tellUser(std::move(onTellUser)),
      chosenPercent(WindowZoom::toStep(zoomPercent))
{
    // The title bar and resizing are settled before the window is on the desktop: changed
    // on a window that is there, each makes the system window anew.
    setUsingNativeTitleBar(true);
    setResizable(false, false);
    setContentOwned(editor.release(), true);
    // A right-click anywhere but on a control: most of the background is the picture's.
    getContentComponent()->addMouseListener(&zoomMenuOpener, true);

    // Centred on the main screen at the zoom that fits there. A window's own position is
    // counted in its own scale, so it is placed through the desktop's units.
    const auto frame = frameSize();
    const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto area = screen != nullptr ? screen->userArea : juce::Rectangle<int>(0, 0, 1280, 800);
    scale = WindowZoom::fittingScale(chosenPercent, {getWidth(), getHeight()}, frame, area);
    // The keys move on from the step the screen allowed; the stored choice stays until
    // the user zooms, for a larger screen next time.
    chosenPercent = WindowZoom::toStep(juce::roundToInt(scale * 100.0f));
    const auto outerSize =
        juce::Point<int>(juce::roundToInt(static_cast<float>(getWidth()) * scale),
                         juce::roundToInt(static_cast<float>(getHeight()) * scale)) +
        juce::Point<int>(frame.getLeftAndRight(), frame.getTopAndBottom());
    const auto placed = placeContent(scale, area.getCentre() - outerSize / 2);
    setTopLeftPosition((placed.getPosition().toFloat() / scale).roundToInt());
    // The window hands the keyboard focus on to the editor, whenever the system gives it
    // the focus too: the editor's first control takes it, so the keys work from the start.
    setWantsKeyboardFocus(false);
    addToDesktop();
    setVisible(true);
    grabKeyboardFocus();
}

float MainApp::MainWindow::getDesktopScaleFactor() const
{
    return scale * juce::Desktop::getInstance().getGlobalScaleFactor();
}

juce::BorderSize<int> MainApp::MainWindow::frameSize() const
{
    return WindowZoom::frameOf(getPeer());
}

juce::Rectangle<int> MainApp::MainWindow::placeContent(float newScale,
                                                       juce::Point<int> outerTopLeft) const
{
    const auto frame = frameSize();
    const juce::Rectangle<int> content(
        outerTopLeft.x + frame.getLeft(), outerTopLeft.y + frame.getTop(),
        juce::roundToInt(static_cast<float>(getWidth()) * newScale),
        juce::roundToInt(static_cast<float>(getHeight()) * newScale));
    const auto outer = frame.addedTo(content);
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* screen = displays.getDisplayForRect(outer);
    if (screen == nullptr)
        return content;
    return frame.subtractedFrom(WindowZoom::keptOnScreen(outer, screen->userArea));
}

juce::Rectangle<int> MainApp::MainWindow::contentOnDesktop() const
{
    const auto global = juce::Desktop::getInstance().getGlobalScaleFactor();
    if (auto* peer = getPeer())
        return (peer->getBounds().toFloat() / global).getSmallestIntegerContainer();
    return (getBounds().toFloat() * scale).getSmallestIntegerContainer();
}

void MainApp::MainWindow::zoomTo(int percent)
{
    auto* peer = getPeer();
    const auto wanted = WindowZoom::toStep(percent);
    if (peer == nullptr || wanted == chosenPercent)
        return;
    const auto frame = frameSize();
    const auto current = contentOnDesktop();
    const auto* screen =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect(frame.addedTo(current));
    const auto area = screen != nullptr ? screen->userArea : current;
    const auto newScale = WindowZoom::fittingScale(wanted, {getWidth(), getHeight()}, frame, area);
    // A step the screen has no room for is not taken: the window stays as it is, and the
    // user hears why nothing changed.
    if (!juce::approximatelyEqual(newScale, static_cast<float>(wanted) / 100.0f))
    {
        if (tellUser)
            tellUser("Zoom " + juce::String(wanted) +
                     " % does not fit this screen: the window "
                     "stays at " +
                     juce::String(chosenPercent) + " %");
        return;
    }
    chosenPercent = wanted;
    scale = newScale;
    if (zoomChosen)
        zoomChosen(chosenPercent);

    // The peer takes the new size in its own units, as JUCE scales a component's bounds
    // for it; the content keeps its own size and is drawn at the new scale.
    const auto placed = placeContent(scale, current.getTopLeft() -
                                                juce::Point<int>(frame.getLeft(), frame.getTop()));
    const auto global = juce::Desktop::getInstance().getGlobalScaleFactor();
    const auto total = getDesktopScaleFactor();
    peer->setBounds({juce::roundToInt(static_cast<float>(placed.getX()) * global),
                     juce::roundToInt(static_cast<float>(placed.getY()) * global),
                     juce::roundToInt(static_cast<float>(getWidth()) * total),
                     juce::roundToInt(static_cast<float>(getHeight()) * total)},
                    false);
    repaint();
}

void MainApp::MainWindow::showZoomMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader("Zoom");
    const auto* screen =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect(contentOnDesktop());
    for (const auto step : WindowZoom::steps)
    {
        const auto fits =
            screen == nullptr ||
            juce::approximatelyEqual(WindowZoom::fittingScale(step, {getWidth(), getHeight()},
                                                              frameSize(), screen->userArea),
                                     static_cast<float>(step) / 100.0f);
        menu.addItem(step, juce::String(step) + " %", fits, step == chosenPercent);
    }
    menu.showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(getContentComponent()).withMousePosition(),
        [safe = juce::Component::SafePointer<MainWindow>(this)](int chosen)
        {
            if (safe != nullptr && chosen > 0)
                safe->zoomTo(chosen);
        });
}

MainApp::MainWindow::~MainWindow()
{
#if JUCE_MAC
    juce::MenuBarModel::setMacMainMenu(nullptr);
#endif
    // The editor's parts hand the focus on as they go; its focus ring goes before them.
    contentGoing = true;
    clearContentComponent();
}

bool MainApp::MainWindow::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
        return true;
    }
    if (const auto zoom = WindowZoom::percentAfterKey(key, chosenPercent))
    {
        zoomTo(*zoom);
        return true;
    }
    return juce::DocumentWindow::keyPressed(key);
}

std::unique_ptr<juce::ComponentTraverser> MainApp::MainWindow::createKeyboardFocusTraverser()
{
    if (auto* editor = dynamic_cast<ContentComponent*>(getContentComponent());
        editor && !contentGoing)
        return editor->getFocusRing().makeWindowTraverser();
    return juce::DocumentWindow::createKeyboardFocusTraverser();
}

void MainApp::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
