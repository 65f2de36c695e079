/*
 * Stores two per-user editor settings in an XML properties file whose location comes from the
 * identity record. Every read and write goes through userSettings(), which yields null until
 * initialise() has set the storage parameters. Display sizes are checked against the five allowed
 * values both when read and when saved.
 */
#include "UserPreferences.h"
#include "state/PresetManager.h"

namespace
{
    const char* const scaleKey = "defaultGuiScalePreset";
    const char* const autoSaveKey = "guiScaleAutoSaveEnabled";
}

juce::PropertiesFile::Options UserPreferences::makeOptions (const AppInfo& info)
{
    // Each version gets its own folder, companyFolder/productName/version_ followed by the
    // version.
    const auto folder = info.companyFolder + "/" + info.productName + "/" + "version_" + info.version;

    juce::PropertiesFile::Options options;
    options.applicationName = info.productName;
    options.filenameSuffix = ".settings";
   #if JUCE_MAC || JUCE_IOS || JUCE_WINDOWS
    options.folderName = folder;
   #else
    options.folderName = PresetManager::getUserDataRoot()
                             .getChildFile (folder)
                             .getFullPathName();
   #endif
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    // Keys are matched with case, and the file belongs to the current user only.
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

void UserPreferences::initialise (const AppInfo& info)
{
    appInfo = info;
    properties.setStorageParameters (makeOptions (appInfo));
    // Set last, so userSettings() hands out the file only once its storage parameters are in
    // place.
    initialised = true;
}

juce::PropertiesFile* UserPreferences::userSettings() const
{
    return initialised ? properties.getUserSettings() : nullptr;
}

juce::File UserPreferences::getSettingsFile() const
{
    auto* settings = userSettings();
    return settings != nullptr ? settings->getFile() : juce::File();
}

juce::String UserPreferences::sanitizeGuiScalePreset (const juce::String& text) const
{
    // Only exact matches after trimming pass: " 125 " gives "125", while "110" or "125%" give
    // "100".
    const auto t = text.trim().toLowerCase();
    for (auto* allowed : { "50", "75", "100", "125", "150" })
        if (t == allowed)
            return t;
    return "100";
}

juce::String UserPreferences::getDefaultGuiScalePreset() const
{
    if (auto* settings = userSettings())
        return sanitizeGuiScalePreset (settings->getValue (scaleKey, "100"));
    return "100";
}

bool UserPreferences::isGuiScaleAutoSaveEnabled() const
{
    if (auto* settings = userSettings())
        return settings->getBoolValue (autoSaveKey, false);
    return false;
}

void UserPreferences::saveDefaultGuiScalePreset (const juce::String& text)
{
    if (auto* settings = userSettings())
    {
        // Cleaning first means this method only ever writes one of the five allowed sizes.
        settings->setValue (scaleKey, sanitizeGuiScalePreset (text));
        // Writes at once instead of waiting out the three-second save delay.
        settings->saveIfNeeded();
    }
}

void UserPreferences::saveGuiScaleAutoSaveEnabled (bool enabled)
{
    if (auto* settings = userSettings())
    {
        settings->setValue (autoSaveKey, enabled);
        settings->saveIfNeeded();
    }
}
