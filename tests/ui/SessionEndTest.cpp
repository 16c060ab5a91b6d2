// The end of the user's session on Windows comes to the main window as WM_QUERYENDSESSION
// and WM_ENDSESSION: the editor holds it while an upload runs, and stores what matters
// before Windows ends the process. (On other systems SIGTERM and SIGHUP say it; the
// end-to-end tests send those.)
#include "app/SessionEnd.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS

#include <windows.h>

namespace
{
/** A window on the desktop, answering the session's end as the main window does. */
struct AnsweringWindow
{
    explicit AnsweringWindow(bool uploadRunning) : uploadRunning(uploadRunning)
    {
        window.setSize(120, 80);
        window.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        SessionEnd::answerWith(
            window,
            [this]
            {
                ++asked;
                return !this->uploadRunning;
            },
            [this] { ++kept; }, "An upload is running.");
    }

    LRESULT send(UINT message, WPARAM wParam)
    {
        return SendMessageW(static_cast<HWND>(window.getPeer()->getNativeHandle()), message,
                            wParam, ENDSESSION_LOGOFF);
    }

    bool uploadRunning;
    int asked = 0;
    int kept = 0;
    juce::Component window;
};
} // namespace

TEST(SessionEnd, TheMainWindowAnswersTheEndOfTheSession)
{
    struct Case
    {
        const char* what;
        bool uploadRunning;
        /** WM_ENDSESSION's wParam: whether the session really ends. */
        WPARAM ends;
        LRESULT queryAnswer;
        int keptAfterEnd;
    };
    const Case cases[] = {
        {"nothing running, the session ends", false, TRUE, TRUE, 1},
        {"an upload running: held; the end cancelled", true, FALSE, FALSE, 0},
        {"an upload running: held, but the session ends anyway", true, TRUE, FALSE, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnsweringWindow main(c.uploadRunning);
        ASSERT_NE(main.window.getPeer(), nullptr);

        EXPECT_EQ(main.send(WM_QUERYENDSESSION, 0), c.queryAnswer);
        EXPECT_EQ(main.asked, 1);
        EXPECT_EQ(main.kept, 0) << "nothing is stored while the session may still go on";

        EXPECT_EQ(main.send(WM_ENDSESSION, c.ends), 0);
        EXPECT_EQ(main.kept, c.keptAfterEnd);
    }
}

TEST(SessionEnd, OtherMessagesReachTheWindowAndItsEndLetsGoOfTheAnswer)
{
    AnsweringWindow main(false);
    ASSERT_NE(main.window.getPeer(), nullptr);
    const auto handle = static_cast<HWND>(main.window.getPeer()->getNativeHandle());
    SendMessageW(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Passed on"));
    wchar_t title[32] = {};
    GetWindowTextW(handle, title, 32);
    EXPECT_STREQ(title, L"Passed on");

    // Gone from the desktop, the window lets go of its answer; a later window answers anew.
    main.window.removeFromDesktop();
    AnsweringWindow next(true);
    EXPECT_EQ(next.send(WM_QUERYENDSESSION, 0), FALSE);
    EXPECT_EQ(main.asked, 0);
    EXPECT_EQ(next.asked, 1);
}

#endif
