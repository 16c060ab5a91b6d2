// Windows: the main window's procedure is wrapped so that WM_QUERYENDSESSION comes here
// first; what it needs travels with the window as one of its properties.
#include "app/SessionEnd.h"

#if JUCE_WINDOWS

#include <windows.h>

namespace
{
constexpr const wchar_t* answerProperty = L"QuillaMiniPlim.SessionEnd";

struct Answer
{
    std::function<bool()> endRun;
    std::function<void()> keepWhatMatters;
    juce::String whyHeld;
    WNDPROC windowProc;
};

LRESULT CALLBACK answerSessionEnd(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* answer = static_cast<Answer*>(GetPropW(window, answerProperty));
    if (answer == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    const auto windowProc = answer->windowProc;
    switch (message)
    {
    case WM_QUERYENDSESSION:
        if (answer->endRun())
            return TRUE;
        ShutdownBlockReasonCreate(window, answer->whyHeld.toWideCharPointer());
        return FALSE;
    case WM_ENDSESSION:
        // The process may end as soon as this returns; the posted quit may never run.
        if (wParam == TRUE)
            answer->keepWhatMatters();
        else
            ShutdownBlockReasonDestroy(window);
        return 0;
    case WM_NCDESTROY:
        ShutdownBlockReasonDestroy(window);
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowProc));
        RemovePropW(window, answerProperty);
        delete answer;
        break;
    default:
        break;
    }
    return CallWindowProcW(windowProc, window, message, wParam, lParam);
}
} // namespace

namespace SessionEnd
{
void answerWith(juce::Component& window, std::function<bool()> endRun,
                std::function<void()> keepWhatMatters, const juce::String& whyHeld)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return;
    const auto handle = static_cast<HWND>(peer->getNativeHandle());
    auto* answer = new Answer{std::move(endRun), std::move(keepWhatMatters), whyHeld,
                              reinterpret_cast<WNDPROC>(GetWindowLongPtrW(handle, GWLP_WNDPROC))};
    if (!SetPropW(handle, answerProperty, answer))
    {
        delete answer;
        return;
    }
    SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&answerSessionEnd));
}
} // namespace SessionEnd

#else

namespace SessionEnd
{
void answerWith(juce::Component&, std::function<bool()>, std::function<void()>, const juce::String&)
{
}
} // namespace SessionEnd

#endif
