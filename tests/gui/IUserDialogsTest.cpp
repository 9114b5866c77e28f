#include "dialogs/IUserDialogs.h"

#include <gtest/gtest.h>

namespace
{
/** Plays the user of real alert windows: whenever one is the modal window on top, notes its
    icon, text and buttons, and presses the button with the given text. */
class AlertUser final : private juce::Timer
{
public:
    explicit AlertUser (juce::String buttonToPress) : button (std::move (buttonToPress)) { startTimer (20); }

    /** One line per window answered: "warning|info title. text [buttons]". */
    juce::StringArray answered;

private:
    void timerCallback() override
    {
        auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        if (alert == nullptr || alert == lastAnswered.getComponent() || ! alert->isShowing())
            return;

        juce::StringArray buttons;
        juce::Button* toPress = nullptr;
        for (auto* child : alert->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child))
            {
                buttons.add (b->getButtonText());
                if (b->getButtonText() == button)
                    toPress = b;
            }

        const auto icon = alert->getAlertType() == juce::MessageBoxIconType::WarningIcon ? "warning " : "other ";
        answered.add (icon + alert->getDescription() + " [" + buttons.joinIntoString (",") + "]");
        lastAnswered = alert;
        if (toPress != nullptr)
            toPress->triggerClick();
    }

    juce::String button;
    juce::Component::SafePointer<juce::Component> lastAnswered;
};
} // namespace

TEST (JuceUserDialogs, AMessageThatWaitsReturnsOnlyOnceTheUserHasAnsweredIt)
{
    JuceUserDialogs dialogs;
    AlertUser user ("Ok");

    dialogs.showMessageAndWait ("Error", "first.wav is already used in this instrument!", nullptr);
    ASSERT_EQ (user.answered.size(), 1);
    EXPECT_EQ (user.answered[0], "warning Error. first.wav is already used in this instrument! [Ok]");

    dialogs.showMessageAndWait ("Error", "second", nullptr);
    EXPECT_EQ (user.answered.size(), 2);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}
