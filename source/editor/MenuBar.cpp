#include "MenuBar.h"

#include "EditorSizing.h"
#include "SettingsGearSvg.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <set>

namespace
{
    using EditorSizing::roundHalfAway;

    const juce::String presetLabelSuffix = juce::String::fromUTF8 ("  \xe2\x96\xbe"); // two blanks and a small down triangle

    juce::String quoted (const juce::String& name) { return "\"" + name + "\""; }

    // The name a preset's file gets: preset files keep only ASCII letters,
    // digits, blanks, underscores and hyphens of the trimmed name, so two names
    // that differ only in other characters share one file.
    juce::String fileNameOf (const juce::String& name)
    {
        const auto kept = name.trim().retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-");
        return kept.isEmpty() ? juce::String ("Preset") : kept;
    }

    // A file copied into the presets folder is listed under its own name, but the
    // preset operations act on the file a name maps to: "Lead (old)" means
    // "Lead old.xml". Only a listed name that maps back to its own file may be
    // loaded, renamed, deleted or replaced through the menu, or the user would
    // act on a preset they never picked.
    bool namesItsOwnFile (const juce::String& listedName)
    {
        return fileNameOf (listedName) == listedName;
    }

    // Popup sizes follow the bar's height, so the menus scale with the window.
    int menuMinimumWidth (float factor, int barHeight, float floor)
    {
        return roundHalfAway (juce::jmax (factor * (float) barHeight, floor));
    }
}

//==============================================================================
juce::String MenuBar::preferenceTextFor (int guiScalePreset)
{
    switch (guiScalePreset)
    {
        case scale50: return "50";
        case scale75: return "75";
        case scale125: return "125";
        case scale150: return "150";
        case scale100:
        default: return "100";
    }
}

juce::String MenuBar::menuTextFor (int guiScalePreset)
{
    return preferenceTextFor (guiScalePreset) + "%";
}

MenuBar::GuiScaleCallback& MenuBar::GuiScaleCallback::operator= (Function newFunction)
{
    function = std::move (newFunction);
    owner.updateSettingsButtonVisibility();
    return *this;
}

//==============================================================================
MenuBar::MenuBar()
{
    undoButton.setLabel ({});
    undoButton.setHoverBackground (false);
    undoButton.setIconType (IconButton::iconUndo);

    redoButton.setLabel ({});
    redoButton.setHoverBackground (false);
    redoButton.setIconType (IconButton::iconRedo);

    presetButton.setLabel ("Presets" + presetLabelSuffix);
    saveButton.setLabel ("Save");
    settingsButton.setLabel ({});

    if (auto svg = juce::XmlDocument::parse (SettingsGearSvg::text))
        settingsButton.setIcon (juce::Drawable::createFromSVG (*svg));
    else
        settingsButton.setIconType (IconButton::iconGear);

    for (auto* button : { &undoButton, &redoButton, &presetButton, &saveButton, &settingsButton })
        addAndMakeVisible (*button);
    settingsButton.setVisible (false);

    undoButton.onClick = [this]
    {
        if (presettableProcessor != nullptr)
            presettableProcessor->performUndo();
    };
    redoButton.onClick = [this]
    {
        if (presettableProcessor != nullptr)
            presettableProcessor->performRedo();
    };
    presetButton.onClick = [this] { showPresetMenu(); };
    saveButton.onClick = [this] { showSavePresetDialog(); };
    settingsButton.onClick = [this] { showSettingsMenu(); };

    // Nothing to undo before a processor is set, not even until the first tick.
    updateUndoRedoButtons();
    startTimer (125);
}

MenuBar::~MenuBar() = default;

void MenuBar::setPresettableProcessor (PresettableProcessor* processor)
{
    presettableProcessor = processor;
    refreshPresetButtonText();
    updateUndoRedoButtons();
}

void MenuBar::setAppInfo (const AppInfo& info)
{
    appInfo = info;
    userPreferences.initialise (appInfo);
    currentGuiScalePreset = getSavedDefaultGuiScalePreset();
    updateSettingsButtonVisibility();
}

void MenuBar::setSettingsButtonShown (bool shouldShow)
{
    settingsButtonShown = shouldShow;
    updateSettingsButtonVisibility();
    resized();
    repaint();
}

void MenuBar::updateSettingsButtonVisibility()
{
    settingsButton.setVisible (settingsButtonShown || static_cast<bool> (onGuiScalePresetChanged));
}

void MenuBar::refreshPresetButtonText()
{
    juce::String text ("Presets");

    if (presettableProcessor != nullptr)
    {
        text = presettableProcessor->getCurrentPresetDisplayName().trim();
        if (text.isEmpty())
            text = "Presets";
    }

    if (text == "Preset")
        text = "Presets";

    presetButton.setLabel (text + presetLabelSuffix);
    presetButton.repaint();
}

void MenuBar::updateUndoRedoButtons()
{
    undoButton.setVisible (undoRedoShown);
    redoButton.setVisible (undoRedoShown);
    undoButton.setEnabled (undoRedoShown && presettableProcessor != nullptr && presettableProcessor->canUndo());
    redoButton.setEnabled (undoRedoShown && presettableProcessor != nullptr && presettableProcessor->canRedo());
}

void MenuBar::timerCallback()
{
    refreshPresetButtonText();
    updateUndoRedoButtons();
}

//==============================================================================
void MenuBar::paint (juce::Graphics& g)
{
    g.setColour (backgroundColour);
    g.fillRect (getLocalBounds());
}

void MenuBar::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const auto fw = (float) w;
    const auto fh = (float) h;

    menuLookAndFeel.setSizesForBarHeight (h);

    const float e = juce::jmax (0.12f * fh, 6.0f);
    const float gf = juce::jmax (0.9f * fh - 2.0f * e, 18.0f);
    const int g = roundHalfAway (gf);
    const int gap = (int) juce::jmax (0.2f * gf, 1.0f);
    const int y = roundHalfAway ((float) (h - g) * 0.5f);

    undoButton.setBounds (roundHalfAway (0.01f * fw + e), y, g, g);
    // Measured from the bar's edge rather than from the undo button, so at some
    // widths the two overlap by a few pixels.
    redoButton.setBounds (gap + g + roundHalfAway (e), y, g, g);

    // The preset button starts 0.3 of its width left of the centre line.
    const int presetWidth = roundHalfAway (0.24f * fw);
    const float px = 0.5f * fw - 0.8f * (float) presetWidth;
    presetButton.setBounds (roundHalfAway (px), roundHalfAway (e), presetWidth, g);
    saveButton.setBounds (roundHalfAway (px + (float) presetWidth + 0.01f * fw), roundHalfAway (e),
                          roundHalfAway (1.8f * fh), g);

    const auto s = (float) (0.8 * (double) h);
    settingsButton.setBounds (roundHalfAway (0.9f * fw), (int) (((float) h - s) * 0.5f), (int) s, (int) s);

    undoButton.setIconSize (0.56f * s, 0.56f * s);
    redoButton.setIconSize (0.56f * s, 0.56f * s);
    settingsButton.setIconSize (0.5f * s, 0.5f * s);
}

//==============================================================================
// Preset menu

void MenuBar::showPresetMenu()
{
    if (presettableProcessor == nullptr)
        return;

    auto menu = createPresetMenu();
    menu.showMenuAsync (createPresetMenuOptions(),
                        [safeThis = juce::Component::SafePointer<MenuBar> (this)] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->handlePresetMenuResult (result);
                        });
}

juce::PopupMenu MenuBar::createPresetMenu()
{
    menuLookAndFeel.setSizesForBarHeight (getHeight());

    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLookAndFeel);

    if (presettableProcessor == nullptr)
        return menu;

    const auto currentName = presettableProcessor->getCurrentPresetName();
    const bool currentIsUser = presettableProcessor->isCurrentPresetUser();

    menu.addSectionHeader ("Factory Presets");

    const auto factoryNames = presettableProcessor->getFactoryPresetNames();
    for (int i = 0; i < factoryNames.size(); ++i)
        menu.addItem (factoryPresetBaseId + i, factoryNames[i], true,
                      ! currentIsUser && factoryNames[i] == currentName);

    const auto userNames = presettableProcessor->getUserPresetNames();
    if (! userNames.isEmpty())
    {
        menu.addSeparator();
        menu.addSectionHeader ("User Presets");

        for (int i = 0; i < userNames.size(); ++i)
        {
            juce::PopupMenu actions;
            actions.setLookAndFeel (&menuLookAndFeel);
            actions.addItem (loadUserPresetBaseId + i, "Load", true, false);
            actions.addItem (renameUserPresetBaseId + i, "Rename", true, false);
            actions.addItem (deleteUserPresetBaseId + i, "Delete", true, false);
            menu.addSubMenu (userNames[i], actions, true);
        }
    }

    return menu;
}

juce::PopupMenu::Options MenuBar::createPresetMenuOptions()
{
    return juce::PopupMenu::Options()
        .withTargetComponent (&presetButton)
        .withMinimumWidth (menuMinimumWidth (4.0f, getHeight(), 180.0f))
        .withStandardItemHeight (menuLookAndFeel.itemHeight);
}

void MenuBar::handlePresetMenuResult (int result)
{
    if (result == 0 || presettableProcessor == nullptr)
        return;

    if (result >= factoryPresetBaseId && result <= 1999)
    {
        const auto names = presettableProcessor->getFactoryPresetNames();
        const int i = result - factoryPresetBaseId;
        if (i < names.size())
        {
            presettableProcessor->applyFactoryPreset (names[i]);
            refreshPresetButtonText();
        }
    }
    else if (result >= loadUserPresetBaseId && result <= 4999)
    {
        const auto names = presettableProcessor->getUserPresetNames();
        const int i = result - loadUserPresetBaseId;
        if (i < names.size() && namesItsOwnFile (names[i]) && presettableProcessor->loadUserPreset (names[i]))
            refreshPresetButtonText();
    }
    else if (result >= renameUserPresetBaseId && result <= 7999)
    {
        const auto names = presettableProcessor->getUserPresetNames();
        const int i = result - renameUserPresetBaseId;
        if (i < names.size() && namesItsOwnFile (names[i]))
            showRenamePresetDialog (names[i]);
    }
    else if (result >= deleteUserPresetBaseId && result <= 910000)
    {
        const auto names = presettableProcessor->getUserPresetNames();
        const int i = result - deleteUserPresetBaseId;
        if (i < names.size() && namesItsOwnFile (names[i]))
            confirmDeletePreset (names[i]);
    }
}

//==============================================================================
// Preset dialogs

juce::AlertWindow* MenuBar::createDialog (const juce::String& title, const juce::String& message,
                                          juce::MessageBoxIconType icon)
{
    auto* dialog = new juce::AlertWindow (title, message, icon, nullptr);
    dialog->setLookAndFeel (&dialogLookAndFeel);
    return dialog;
}

void MenuBar::focusNameField (juce::AlertWindow& dialog)
{
    // The framework hands a dialog's focus to its first button; the name field is
    // where the user wants to type, with the proposed name selected for replacing.
    if (auto* field = dialog.getTextEditor ("presetName"))
        field->grabKeyboardFocus();
}

juce::String MenuBar::findUserPreset (const juce::String& name) const
{
    if (presettableProcessor == nullptr)
        return {};

    const auto trimmed = name.trim();
    const auto fileName = fileNameOf (trimmed);
    const auto listed = presettableProcessor->getUserPresetNames();

    // The preset whose file a save under the name writes is the one the name denotes, even where
    // the folder also holds the same name in another case (a file system that tells cases apart).
    if (listed.contains (fileName))
        return fileName;

    // Otherwise the name denotes a preset spelled in another case, or one whose file it would land
    // in ("Mix!" for "Mix"), but only when exactly one listed preset matches so: of several, none
    // is the one the user named. A match whose listed name is not its file's is no preset the
    // flows could move aside either.
    juce::String found;
    for (const auto& candidate : listed)
    {
        if (! candidate.equalsIgnoreCase (trimmed) && ! candidate.equalsIgnoreCase (fileName))
            continue;

        if (found.isNotEmpty())
            return {};

        found = candidate;
    }

    return namesItsOwnFile (found) ? found : juce::String();
}

bool MenuBar::userPresetExists (const juce::String& name) const
{
    if (presettableProcessor == nullptr)
        return false;

    // A typed name that would land in the file of a listed preset counts as that
    // preset too, so saving "Mix!" over "Mix" asks before replacing it.
    const auto trimmed = name.trim();
    const auto fileName = fileNameOf (trimmed);
    for (const auto& listed : presettableProcessor->getUserPresetNames())
        if (listed.equalsIgnoreCase (trimmed) || listed.equalsIgnoreCase (fileName))
            return true;
    return false;
}

juce::String MenuBar::proposeSaveName() const
{
    if (presettableProcessor == nullptr)
        return {};

    if (presettableProcessor->isCurrentPresetUser())
    {
        const auto current = presettableProcessor->getCurrentPresetName();
        if (current.trim().isNotEmpty())
            return current;
    }

    // Upper-cased once, so thousands of candidates stay cheap to test.
    std::set<juce::String> taken;
    for (const auto& listed : presettableProcessor->getUserPresetNames())
        taken.insert (listed.toUpperCase());
    auto isTaken = [&taken] (const juce::String& candidate) { return taken.count (candidate.toUpperCase()) > 0; };

    if (! isTaken ("MyPreset"))
        return "MyPreset";

    for (int i = 1; i <= 9999; ++i)
        if (const auto candidate = "MyPreset" + juce::String (i); ! isTaken (candidate))
            return candidate;

    return "MyPreset_New";
}

void MenuBar::showSavePresetDialog()
{
    if (presettableProcessor == nullptr)
        return;

    auto* dialog = createDialog ("Save Preset", "Enter a name:", juce::MessageBoxIconType::NoIcon);
    dialog->addTextEditor ("presetName", proposeSaveName(), "Preset Name:", false);
    dialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    centerDialogInWindow (*dialog);

    dialog->enterModalState (true, juce::ModalCallbackFunction::create (
                                 [safeThis = juce::Component::SafePointer<MenuBar> (this), dialog] (int result)
                                 {
                                     if (safeThis != nullptr && result == 1 && safeThis->presettableProcessor != nullptr)
                                         safeThis->saveUserPresetWithOverwritePrompt (
                                             dialog->getTextEditorContents ("presetName").trim());
                                     delete dialog;
                                 }),
                             false);
    focusNameField (*dialog);
}

void MenuBar::askToOverwrite (const juce::String& name, std::function<void()> onConfirmed)
{
    auto* dialog = createDialog ("Overwrite Preset?",
                                 "A preset named " + quoted (name) + " already exists.\nDo you want to overwrite it?",
                                 juce::MessageBoxIconType::WarningIcon);
    dialog->addButton ("Overwrite", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    centerDialogInWindow (*dialog);

    dialog->enterModalState (true, juce::ModalCallbackFunction::create (
                                 [safeThis = juce::Component::SafePointer<MenuBar> (this),
                                  confirmed = std::move (onConfirmed)] (int result)
                                 {
                                     if (safeThis != nullptr && result == 1 && safeThis->presettableProcessor != nullptr)
                                         confirmed();
                                 }),
                             true);
}

void MenuBar::saveUserPresetWithOverwritePrompt (const juce::String& typedName)
{
    const auto name = typedName.trim();
    if (presettableProcessor == nullptr || name.isEmpty())
        return;

    auto reportSaved = [this, name]
    {
        refreshPresetButtonText();
        showSuccessMessage ("Success", "Preset " + quoted (name) + " has been saved.");
    };

    if (! userPresetExists (name))
    {
        if (presettableProcessor->saveUserPreset (name))
            reportSaved();
        return;
    }

    const auto existing = findUserPreset (name);
    askToOverwrite (name, [this, name, existing, reportSaved]
    {
        // Saving writes the file of the typed name. When the preset being replaced
        // is listed under another spelling (a different case, on a file system
        // that tells cases apart), that is another file: the old one steps aside
        // first and goes once the save has worked, so the overwrite really replaces it.
        // When several presets match only ignoring case, none of them is the one
        // named, and the save replaces nothing but its own file.
        if (existing.isEmpty() || existing == fileNameOf (name))
        {
            if (presettableProcessor->saveUserPreset (name))
                reportSaved();
            return;
        }

        const auto backup = chooseBackupName (name);
        if (! presettableProcessor->renameUserPreset (existing, backup))
            return;

        if (presettableProcessor->saveUserPreset (name))
        {
            presettableProcessor->deleteUserPreset (backup);
            reportSaved();
        }
        else
        {
            presettableProcessor->renameUserPreset (backup, existing);
        }
    });
}

void MenuBar::showRenamePresetDialog (const juce::String& oldName)
{
    if (presettableProcessor == nullptr)
        return;

    auto* dialog = createDialog ("Rename Preset", "Enter a new name:", juce::MessageBoxIconType::NoIcon);
    dialog->addTextEditor ("presetName", oldName, "Preset Name:", false);
    dialog->addButton ("Rename", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    centerDialogInWindow (*dialog);

    dialog->enterModalState (true, juce::ModalCallbackFunction::create (
                                 [safeThis = juce::Component::SafePointer<MenuBar> (this), dialog, oldName] (int result)
                                 {
                                     if (safeThis != nullptr && result == 1 && safeThis->presettableProcessor != nullptr)
                                         safeThis->renamePresetWithOverwritePrompt (
                                             oldName, dialog->getTextEditorContents ("presetName").trim());
                                     delete dialog;
                                 }),
                             false);
    focusNameField (*dialog);
}

juce::String MenuBar::chooseBackupName (const juce::String& name) const
{
    auto candidate = name + "__backup";
    for (int i = 1; userPresetExists (candidate); ++i)
        candidate = name + "__backup" + juce::String (i);
    return candidate;
}

void MenuBar::renamePresetWithOverwritePrompt (const juce::String& oldName, const juce::String& newName)
{
    if (presettableProcessor == nullptr)
        return;

    const auto o = oldName.trim();
    const auto n = newName.trim();
    if (o.isEmpty() || n.isEmpty() || o.equalsIgnoreCase (n))
        return;

    auto notify = [this, o, n]
    {
        refreshPresetButtonText();
        showSuccessMessage ("Success", "Preset " + quoted (o) + " was renamed to " + quoted (n) + ".");
    };

    if (! userPresetExists (n))
    {
        if (presettableProcessor->renameUserPreset (o, n))
            notify();
        return;
    }

    // The new name only respells the preset itself: nothing to overwrite.
    const auto existing = findUserPreset (n);
    if (existing == o)
        return;

    askToOverwrite (n, [this, o, n, existing, notify]
    {
        // Of several presets that match the new name only ignoring case, none is
        // the one named: the rename then moves nothing else aside.
        if (existing.isEmpty())
        {
            if (presettableProcessor->renameUserPreset (o, n))
                notify();
            return;
        }

        // The existing preset steps aside under a backup name first, so it can be
        // given its name back if the rename itself fails. It is moved by its listed
        // name, which names its file even where the typed name differs in case.
        const auto backup = chooseBackupName (n);
        if (! presettableProcessor->renameUserPreset (existing, backup))
            return;

        if (presettableProcessor->renameUserPreset (o, n))
        {
            presettableProcessor->deleteUserPreset (backup);
            notify();
        }
        else
        {
            presettableProcessor->renameUserPreset (backup, existing);
        }
    });
}

void MenuBar::confirmDeletePreset (const juce::String& name)
{
    if (presettableProcessor == nullptr)
        return;

    auto* dialog = createDialog ("Delete Preset?", "Are you sure you want to delete " + quoted (name) + "?",
                                 juce::MessageBoxIconType::WarningIcon);
    dialog->addButton ("Delete", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    centerDialogInWindow (*dialog);

    dialog->enterModalState (true, juce::ModalCallbackFunction::create (
                                 [safeThis = juce::Component::SafePointer<MenuBar> (this), name] (int result)
                                 {
                                     if (safeThis == nullptr || result != 1 || safeThis->presettableProcessor == nullptr)
                                         return;
                                     if (safeThis->presettableProcessor->deleteUserPreset (name))
                                     {
                                         safeThis->refreshPresetButtonText();
                                         safeThis->showSuccessMessage (
                                             "Success", "Preset " + quoted (name) + " has been deleted.");
                                     }
                                 }),
                             true);
}

void MenuBar::showSuccessMessage (const juce::String& title, const juce::String& message)
{
    auto* notice = createDialog (title, message, juce::MessageBoxIconType::NoIcon);
    notice->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    centerDialogInWindow (*notice);
    notice->enterModalState (true, nullptr, true);

    // The notice closes itself after a while if nobody presses OK.
    juce::Timer::callAfterDelay (3000, [safeNotice = juce::Component::SafePointer<juce::AlertWindow> (notice)]
    {
        if (safeNotice != nullptr)
            safeNotice->exitModalState (0);
    });
}

void MenuBar::centerDialogInWindow (juce::AlertWindow& dialog)
{
    juce::Component* host = findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (host == nullptr)
        host = getTopLevelComponent();

    const auto hostBounds = host->getScreenBounds();
    const int width = juce::jmin (dialog.getWidth(), hostBounds.getWidth());
    const int height = juce::jmin (juce::jmax (dialog.getHeight(), 175), hostBounds.getHeight());

    dialog.setSize (width, height);
    dialog.centreAroundComponent (host, width, height);
}

//==============================================================================
// Display size

MenuBar::GuiScalePreset MenuBar::getSavedDefaultGuiScalePreset() const
{
    const auto t = userPreferences.getDefaultGuiScalePreset().trim().toLowerCase();
    if (t == "50") return scale50;
    if (t == "75") return scale75;
    if (t == "125") return scale125;
    if (t == "150") return scale150;
    return scale100;
}

void MenuBar::showSettingsMenu()
{
    if (! onGuiScalePresetChanged)
        return;

    auto menu = createSettingsMenu();
    menu.showMenuAsync (createSettingsMenuOptions(),
                        [safeThis = juce::Component::SafePointer<MenuBar> (this)] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->handleSettingsMenuResult (result);
                        });
}

juce::PopupMenu MenuBar::createSettingsMenu()
{
    menuLookAndFeel.setSizesForBarHeight (getHeight());
    const bool autoSave = userPreferences.isGuiScaleAutoSaveEnabled();

    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLookAndFeel);
    menu.addSectionHeader ("Display Size");
    for (int value = scale50; value <= scale150; ++value)
        menu.addItem (guiScaleBaseId + value, menuTextFor (value), true, value == currentGuiScalePreset);
    menu.addSeparator();
    menu.addItem (makeDefaultId, "Make Default", true, autoSave);
    return menu;
}

juce::PopupMenu::Options MenuBar::createSettingsMenuOptions()
{
    return juce::PopupMenu::Options()
        .withTargetComponent (&settingsButton)
        .withMinimumWidth (menuMinimumWidth (2.8f, getHeight(), 130.0f))
        .withStandardItemHeight (menuLookAndFeel.itemHeight);
}

void MenuBar::handleSettingsMenuResult (int result)
{
    if (result >= guiScaleBaseId && result <= guiScaleBaseId + scale150)
    {
        const auto picked = static_cast<GuiScalePreset> (result - guiScaleBaseId);
        currentGuiScalePreset = picked;

        if (userPreferences.isGuiScaleAutoSaveEnabled())
            userPreferences.saveDefaultGuiScalePreset (preferenceTextFor (picked));

        if (onGuiScalePresetChanged)
            onGuiScalePresetChanged (picked);
    }
    else if (result == makeDefaultId)
    {
        const bool wasOn = userPreferences.isGuiScaleAutoSaveEnabled();
        userPreferences.saveGuiScaleAutoSaveEnabled (! wasOn);

        // Turning the switch on makes the size shown now the default at once.
        if (! wasOn)
            userPreferences.saveDefaultGuiScalePreset (preferenceTextFor (currentGuiScalePreset));

        juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<MenuBar> (this)]
        {
            if (safeThis != nullptr)
                safeThis->showSettingsMenu();
        });
    }
}
