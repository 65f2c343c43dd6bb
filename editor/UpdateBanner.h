#pragma once

#include "NotificationPrompter.h"
#include "UpdateNotice.h"

class WindowManager;

/** The processor's update notice as the editor shows it: in the editor's banner, whose click
    opens the updates window.
*/
class UpdateBanner  : public UpdateNotice::Editor
{
public:
    UpdateBanner (NotificationPrompter& bannerToUse, WindowManager& windowManagerToUse);

    bool isNoticeShown() const override;
    void showNotice (const juce::String& text, std::function<void()> onClick) override;
    void openUpdatesWindow() override;
    void dismissNotice (int slideUpBy, int durationMs) override;

private:
    NotificationPrompter& banner;
    WindowManager& windowManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateBanner)
};
