#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "AppInfo.h"

// User preset files in the plug-in's own folder under the user's data directory.
class PresetManager
{
public:
    PresetManager() = default;

    void setAppInfo (const AppInfo& info);

    juce::File getBaseDirectory() const;
    juce::File getPresetFile (const juce::String& name) const;
    bool savePreset (const juce::String& name, const juce::ValueTree& tree);
    juce::StringArray getUserPresetNames() const;
    bool renamePreset (const juce::String& oldName, const juce::String& newName);

private:
    AppInfo appInfo;
};
