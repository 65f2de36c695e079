#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

#include "DialogLookAndFeel.h"
#include "IconButton.h"
#include "MenuBarLookAndFeel.h"
#include "UserPreferences.h"
#include "state/AppInfo.h"
#include "state/PresettableProcessor.h"

// The strip across the top of the editor: undo and redo, the current preset
// with its menu, the save button and the display-size settings. It reaches the
// processor only through PresettableProcessor and learns of changes by polling.
class MenuBar : public juce::Component,
                private juce::Timer
{
public:
    enum GuiScalePreset : int
    {
        scale50 = 0,
        scale75 = 1,
        scale100 = 2,
        scale125 = 3,
        scale150 = 4
    };

    // Popup menu item IDs.
    static constexpr int factoryPresetBaseId = 1000;
    static constexpr int loadUserPresetBaseId = 2000;
    static constexpr int renameUserPresetBaseId = 5000;
    static constexpr int deleteUserPresetBaseId = 8000;
    static constexpr int guiScaleBaseId = 920001;
    static constexpr int makeDefaultId = 920007;

    static juce::String preferenceTextFor (int guiScalePreset);
    static juce::String menuTextFor (int guiScalePreset);

    // A callback slot that tells its bar when someone assigns a target, so the
    // settings button can appear as soon as a display-size pick has a receiver.
    class GuiScaleCallback
    {
    public:
        using Function = std::function<void (GuiScalePreset)>;

        explicit GuiScaleCallback (MenuBar& ownerToNotify) : owner (ownerToNotify) {}
        GuiScaleCallback& operator= (Function newFunction);
        explicit operator bool() const noexcept { return static_cast<bool> (function); }
        void operator() (GuiScalePreset preset) const { function (preset); }

    private:
        MenuBar& owner;
        Function function;
    };

    MenuBar();
    ~MenuBar() override;

    void setPresettableProcessor (PresettableProcessor* processor);
    void setAppInfo (const AppInfo& info);
    void setSettingsButtonShown (bool shouldShow);

    void refreshPresetButtonText();
    void updateUndoRedoButtons();

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Preset menu.
    void showPresetMenu();
    juce::PopupMenu createPresetMenu();
    juce::PopupMenu::Options createPresetMenuOptions();
    void handlePresetMenuResult (int result);

    // Preset dialogs.
    juce::String proposeSaveName() const;
    void showSavePresetDialog();
    void saveUserPresetWithOverwritePrompt (const juce::String& typedName);
    void showRenamePresetDialog (const juce::String& oldName);
    void renamePresetWithOverwritePrompt (const juce::String& oldName, const juce::String& newName);
    void confirmDeletePreset (const juce::String& name);
    void showSuccessMessage (const juce::String& title, const juce::String& message);
    void centerDialogInWindow (juce::AlertWindow& dialog);
    bool userPresetExists (const juce::String& name) const;
    // The listed user preset a name denotes: the one listed as the file the name
    // would be saved in, else the only one that matches ignoring case (or by that
    // file); an empty string when there is none, or several that match only so.
    juce::String findUserPreset (const juce::String& name) const;

    // Display size.
    GuiScalePreset getSavedDefaultGuiScalePreset() const;
    void showSettingsMenu();
    juce::PopupMenu createSettingsMenu();
    juce::PopupMenu::Options createSettingsMenuOptions();
    void handleSettingsMenuResult (int result);

    // The processor's preset and undo interface; every use tests it for null.
    PresettableProcessor* presettableProcessor = nullptr;
    UserPreferences userPreferences;
    AppInfo appInfo;

    IconButton undoButton { "Undo" };
    IconButton redoButton { "Redo" };
    IconButton presetButton { "Preset" };
    IconButton saveButton { "Save" };
    IconButton settingsButton { "Settings" };

    int currentGuiScalePreset = scale100;
    bool settingsButtonShown = false;
    bool undoRedoShown = true;
    GuiScaleCallback onGuiScalePresetChanged { *this };

    MenuBarLookAndFeel menuLookAndFeel;
    DialogLookAndFeel dialogLookAndFeel;
    juce::Colour backgroundColour { 0xff0a0b0cu };

private:
    void timerCallback() override;
    void updateSettingsButtonVisibility();
    juce::AlertWindow* createDialog (const juce::String& title, const juce::String& message,
                                     juce::MessageBoxIconType icon);
    void askToOverwrite (const juce::String& name, std::function<void()> onConfirmed);
    static void focusNameField (juce::AlertWindow& dialog);
    juce::String chooseBackupName (const juce::String& name) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};
