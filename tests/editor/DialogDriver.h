#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Finds the dialog that is open and answers it the way a user at the keyboard
// would, running the message loop until each answer has been handled.
namespace DialogDriver
{
    inline juce::AlertWindow* current()
    {
        return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    }

    // The open dialog once one with this title is up, or null after a while.
    inline juce::AlertWindow* waitFor (const juce::String& title, int timeoutMs = 2000)
    {
        pumpMessagesUntil ([&] { return current() != nullptr && current()->getName() == title; }, timeoutMs);
        auto* dialog = current();
        return dialog != nullptr && dialog->getName() == title ? dialog : nullptr;
    }

    // The dialog's message; the framework keeps it only in the accessible
    // description, as "<title>. <message>".
    inline juce::String messageOf (const juce::AlertWindow& dialog)
    {
        return dialog.getDescription().fromFirstOccurrenceOf (dialog.getName() + ". ", false, false);
    }

    // Presses a key in the open dialog and waits until the dialog has gone.
    inline bool press (juce::AlertWindow& dialog, int keyCode)
    {
        const juce::Component::SafePointer<juce::Component> safeDialog (&dialog);
        if (! static_cast<juce::Component&> (dialog).keyPressed (juce::KeyPress (keyCode)))
            return false;
        return pumpMessagesUntil ([&] { return safeDialog == nullptr || ! safeDialog->isCurrentlyModal(); });
    }

    inline bool pressReturn (juce::AlertWindow& dialog) { return press (dialog, juce::KeyPress::returnKey); }
    inline bool pressEscape (juce::AlertWindow& dialog) { return press (dialog, juce::KeyPress::escapeKey); }

    // Closes whatever is still open (dialogs, menus), answering "cancel", and
    // waits until the framework has deleted them, so nothing outlives the test.
    inline void closeAll()
    {
        pumpMessagesFor (10);
        juce::PopupMenu::dismissAllActiveMenus();
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            modal->exitModalState (0);
            pumpMessagesUntil ([modal] { return juce::Component::getCurrentlyModalComponent() != modal; });
        }

        pumpMessagesUntil ([]
        {
            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)) != nullptr)
                    return false;
            return ! juce::PopupMenu::dismissAllActiveMenus();
        });
    }
}
