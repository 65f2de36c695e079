#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "AppInfo.h"

// The user-preset folder: maps a preset name to its file, writes a tree as a
// preset file, lists the preset names and renames a preset file.
//
// Files live in the plug-in's base folder: on macOS ~/Library/Application Support,
// elsewhere the framework's user application data folder (~/.config on Linux), then
// the maker, the product and "version_<version>"; presets in its "Presets" child. A name typed by the user keeps only ASCII letters, digits, space,
// underscore and hyphen, so it can never name anything outside that folder.
class PresetManager
{
public:
    PresetManager() = default;

    void setAppInfo (const AppInfo& info);

    juce::File getBaseDirectory() const;
    juce::File getPresetsDirectory() const;
    juce::File getPresetFile (const juce::String& name) const;
    // Whether two names denote one preset file: the same name, or (where the file system
    // ignores case) the same name in another case, or names that differ only in characters
    // a file name drops.
    bool nameTheSameFile (const juce::String& a, const juce::String& b) const;
    // False, writing nothing, for a tree whose file the preset reader would refuse.
    bool savePreset (const juce::String& name, const juce::ValueTree& tree);
    juce::StringArray getUserPresetNames() const;
    bool renamePreset (const juce::String& oldName, const juce::String& newName);

    // The folder under which each maker keeps its per-user files on this platform.
    static juce::File getUserDataRoot();

private:
    AppInfo appInfo;
};
