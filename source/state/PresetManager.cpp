#include "PresetManager.h"
#include "StateBudget.h"

#include <cstdlib>

namespace
{
    // Writes beside the target and then moves over it, as the framework writes XML to a
    // file, so a failed write leaves any earlier file as it was.
    bool replaceWholeFile (const juce::File& file, const juce::MemoryBlock& content)
    {
        juce::TemporaryFile temporary (file);

        {
            juce::FileOutputStream out (temporary.getFile());

            if (! out.openedOk() || ! out.write (content.getData(), content.getSize()))
                return false;

            out.flush();

            if (out.getStatus().failed())
                return false;
        }

        return temporary.overwriteTargetFileWithTemporary();
    }
}

void PresetManager::setAppInfo (const AppInfo& info) { appInfo = info; }

juce::File PresetManager::getUserDataRoot()
{
   #if JUCE_MAC
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile ("Library")
        .getChildFile ("Application Support");
   #else
    // The XDG configuration folder: $XDG_CONFIG_HOME when it names an absolute path
    // (the framework itself only reads ~/.config/user-dirs.dirs), else ~/.config.
    // The user preferences file lives under the same root, beside the presets.
    if (const char* configHome = std::getenv ("XDG_CONFIG_HOME"))
        if (juce::File::isAbsolutePath (configHome))
            return juce::File (configHome);

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
   #endif
}

juce::File PresetManager::getBaseDirectory() const
{
    return getUserDataRoot()
        .getChildFile (appInfo.companyFolder)
        .getChildFile (appInfo.productName)
        .getChildFile ("version_" + appInfo.version);
}

juce::File PresetManager::getPresetsDirectory() const
{
    return getBaseDirectory().getChildFile ("Presets");
}

juce::File PresetManager::getPresetFile (const juce::String& name) const
{
    // Only these characters survive: no dot, slash, backslash, colon, tilde or
    // non-ASCII letter, so the result is always a plain file name inside the folder.
    auto fileName = name.trim().retainCharacters ("abcdefghijklmnopqrstuvwxyz"
                                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                  "0123456789 _-");
    if (fileName.isEmpty())
        fileName = "Preset";

    return getPresetsDirectory().getChildFile (fileName + ".xml");
}

bool PresetManager::nameTheSameFile (const juce::String& a, const juce::String& b) const
{
    // The framework compares paths as the platform's file system does: exactly on Linux,
    // ignoring case on macOS and Windows.
    return getPresetFile (a) == getPresetFile (b);
}

bool PresetManager::savePreset (const juce::String& name, const juce::ValueTree& tree)
{
    const auto folder = getPresetsDirectory();
    if (! folder.exists())
        folder.createDirectory();

    const auto file = getPresetFile (name);

    if (! tree.isValid())
        return false;

    // A file that the plug-in could not load again is not written at all.
    const auto xml = tree.createXml();
    const auto text = xml != nullptr ? StateBudget::readablePresetFile (*xml) : std::nullopt;
    return text.has_value() && replaceWholeFile (file, *text);
}

juce::StringArray PresetManager::getUserPresetNames() const
{
    const auto folder = getPresetsDirectory();
    if (! folder.exists())
        return {};

    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        names.add (file.getFileNameWithoutExtension());

    names.sort (true);
    return names;
}

bool PresetManager::renamePreset (const juce::String& oldName, const juce::String& newName)
{
    const auto oldFile = getPresetFile (oldName);
    const auto newFile = getPresetFile (newName);

    if (! oldFile.existsAsFile())
        return false;

    if (newName.trim().isEmpty())
        return false;

    // Never overwrite: not a preset, and not a folder of that name either (moving
    // a file onto an empty folder would silently delete the folder).
    if (newFile.exists())
        return false;

    return oldFile.moveFileTo (newFile);
}
