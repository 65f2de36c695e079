#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "state/AppInfo.h"

// The editor's per-user settings file: the default display size and the
// "Make Default" switch. It lives in the plug-in's version folder, beside the
// user presets. Until initialise() runs, reads give the defaults and saves do
// nothing.
class UserPreferences
{
public:
    UserPreferences() = default;
    ~UserPreferences() = default;

    void initialise (const AppInfo& info);

    juce::String sanitizeGuiScalePreset (const juce::String& text) const;
    juce::String getDefaultGuiScalePreset() const;
    bool isGuiScaleAutoSaveEnabled() const;
    void saveDefaultGuiScalePreset (const juce::String& text);
    void saveGuiScaleAutoSaveEnabled (bool enabled);

    // The settings file's options for an identity record. On macOS the folder is
    // relative to ~/Library/Application Support; elsewhere it is the full path of
    // the version folder under the user's configuration folder, because the
    // framework would otherwise put it straight into the home folder.
    static juce::PropertiesFile::Options makeOptions (const AppInfo& info);

    // The user's settings file, whether or not it exists yet (empty before initialise()).
    juce::File getSettingsFile() const;

private:
    juce::PropertiesFile* userSettings() const;

    AppInfo appInfo;
    // Opened on first use, which is the framework's business even for a read.
    mutable juce::ApplicationProperties properties;
    bool initialised = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserPreferences)
};
