#include "PresetManager.h"

void PresetManager::setAppInfo (const AppInfo& info) { appInfo = info; }

juce::File PresetManager::getBaseDirectory() const
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (appInfo.companyFolder)
        .getChildFile (appInfo.productName)
        .getChildFile ("version_" + appInfo.version);
}

juce::File PresetManager::getPresetFile (const juce::String&) const { return {}; }
bool PresetManager::savePreset (const juce::String&, const juce::ValueTree&) { return false; }
juce::StringArray PresetManager::getUserPresetNames() const { return {}; }
bool PresetManager::renamePreset (const juce::String&, const juce::String&) { return false; }
