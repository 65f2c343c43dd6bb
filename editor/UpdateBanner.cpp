/*
 * Forwards the notice calls to a banner and a window manager it holds only by reference, so both
 * must outlive it.
 */
#include "UpdateBanner.h"

#include "WindowManager.h"

UpdateBanner::UpdateBanner (NotificationPrompter& bannerToUse, WindowManager& windowManagerToUse)
    : banner (bannerToUse), windowManager (windowManagerToUse)
{
}

bool UpdateBanner::isNoticeShown() const
{
    return banner.shown;
}

void UpdateBanner::showNotice (const juce::String& text, std::function<void()> onClick)
{
    banner.message = text;
    banner.onClick = std::move (onClick);
    banner.setVisible (true);
    banner.show();
}

void UpdateBanner::openUpdatesWindow()
{
    windowManager.open (WindowType::updates);
}

// Clears the flag itself, so isNoticeShown() is false once this returns.
void UpdateBanner::dismissNotice (int slideUpBy, int durationMs)
{
    banner.slideBy (-slideUpBy, durationMs);
    banner.shown = false;
}
