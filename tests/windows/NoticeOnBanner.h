#pragma once

#include "NotificationPrompter.h"
#include "UpdateNotice.h"
#include "WindowManager.h"

/** The open editor as the processor's update notice sees it, made of the banner and the window
    manager alone, as the editor will make it.
*/
class NoticeOnBanner  : public UpdateNotice::Editor
{
public:
    NoticeOnBanner (NotificationPrompter& bannerToUse, WindowManager& windowsToUse)
        : banner (bannerToUse), windows (windowsToUse)
    {
    }

    bool isNoticeShown() const override    { return banner.shown; }

    void showNotice (const juce::String& text, std::function<void()> onClick) override
    {
        banner.message = text;
        banner.onClick = std::move (onClick);
        banner.setVisible (true);
        banner.show();
    }

    void openUpdatesWindow() override      { windows.open (WindowType::updates); }

    void dismissNotice (int slideUpBy, int durationMs) override
    {
        banner.slideBy (-slideUpBy, durationMs);
        banner.shown = false;
    }

private:
    NotificationPrompter& banner;
    WindowManager& windows;
};
