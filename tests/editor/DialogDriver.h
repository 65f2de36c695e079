#pragma once

#include "MessagePump.h"
#include "support/GlyphRecorder.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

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

    // Presses a key in the open dialog and returns the result its modal state ended
    // with, or -1 when the key did not close it.
    inline int resultOfPressing (juce::AlertWindow& dialog, int keyCode)
    {
        auto result = std::make_shared<int> (-1);
        juce::ModalComponentManager::getInstance()->attachCallback (
            &dialog, juce::ModalCallbackFunction::create ([result] (int r) { *result = r; }));

        if (! press (dialog, keyCode))
            return -1;

        pumpMessagesUntil ([result] { return *result != -1; });
        return *result;
    }

    // The dialog's buttons in the order they were added: each time the framework
    // lays the dialog out it brings its buttons to the front in that order.
    inline juce::Array<juce::TextButton*> buttonsOf (juce::AlertWindow& dialog)
    {
        juce::Array<juce::TextButton*> buttons;
        for (auto* child : dialog.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                buttons.add (button);
        return buttons;
    }

    // The label the dialog draws above one of its text fields, read from what its
    // paint draws there (blanks are not drawn, so they do not appear).
    inline juce::String fieldLabelOf (juce::AlertWindow& dialog, const juce::String& fieldName)
    {
        auto* field = dialog.getTextEditor (fieldName);
        if (field == nullptr)
            return {};

        juce::Image image (juce::Image::ARGB, juce::jmax (1, dialog.getWidth()), juce::jmax (1, dialog.getHeight()), true);
        GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            static_cast<juce::Component&> (dialog).paint (g);  // the dialog itself, not its fields and buttons
        }

        // The framework draws the label in the 14 pixels above the field.
        return recorder.textIn (field->getBounds().toFloat().withY ((float) field->getY() - 14.0f).withHeight (14.0f));
    }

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
