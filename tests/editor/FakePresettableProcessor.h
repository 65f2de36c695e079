#pragma once

#include "state/PresettableProcessor.h"

#include <juce_core/juce_core.h>
#include <ostream>

namespace juce
{
    // Lets test failures show the names rather than the bytes of the array.
    inline void PrintTo (const StringArray& names, std::ostream* os) { *os << "{ " << names.joinIntoString (" | ") << " }"; }
}

// An in-memory stand-in for the processor's preset and undo interface. User
// presets are kept sorted ignoring case, the current preset follows saves,
// renames and deletes as the real processor's does, and every mutating call is
// logged so a test can check the order of a flow.
class FakePresettableProcessor : public PresettableProcessor
{
public:
    juce::StringArray factoryNames { "Gentle Glue", "Vocal Leveler", "Drum Smash" };
    juce::StringArray userNames;
    juce::String currentName { "Presets" };
    bool currentIsUser = false;
    bool currentModified = false;
    bool undoAvailable = false;
    bool redoAvailable = false;

    // Whether a name finds its preset whatever its case, as on a file system that
    // ignores case; off, the names behave like files on a case-sensitive one.
    bool namesIgnoreCase = true;

    // Operations that should fail: names to save or delete, "old->new" for renames.
    juce::StringArray failingSaves, failingRenames, failingDeletes;

    juce::StringArray calls;

    juce::StringArray getFactoryPresetNames() const override { return factoryNames; }
    juce::StringArray getUserPresetNames() const override { return userNames; }

    void applyFactoryPreset (const juce::String& name) override
    {
        calls.add ("applyFactory:" + name);
        setCurrent (name, false);
    }

    bool saveUserPreset (const juce::String& name) override
    {
        calls.add ("save:" + name);
        if (failingSaves.contains (name))
            return false;
        if (indexOf (name) < 0)
            addSorted (name);
        setCurrent (name, true);
        return true;
    }

    bool loadUserPreset (const juce::String& name) override
    {
        calls.add ("load:" + name);
        if (indexOf (name) < 0)
            return false;
        setCurrent (name, true);
        return true;
    }

    bool deleteUserPreset (const juce::String& name) override
    {
        calls.add ("delete:" + name);
        const int i = indexOf (name);
        if (i < 0 || failingDeletes.contains (name))
            return false;
        userNames.remove (i);
        if (currentIsUser && sameName (currentName, name))
            setCurrent ("Presets", false);
        return true;
    }

    bool renameUserPreset (const juce::String& oldName, const juce::String& newName) override
    {
        calls.add ("rename:" + oldName + "->" + newName);
        const int i = indexOf (oldName);
        if (i < 0 || indexOf (newName) >= 0 || failingRenames.contains (oldName + "->" + newName))
            return false;
        userNames.remove (i);
        addSorted (newName);
        if (currentIsUser && sameName (currentName, oldName))
            setCurrent (newName, true);
        return true;
    }

    juce::String getCurrentPresetName() const override { return currentName; }
    juce::String getCurrentPresetDisplayName() const override { return currentName + (currentModified ? " *" : ""); }
    bool isCurrentPresetUser() const override { return currentIsUser; }
    bool canUndo() const override { return undoAvailable; }
    bool canRedo() const override { return redoAvailable; }

    void performUndo() override
    {
        calls.add ("undo");
        undoAvailable = false;
        redoAvailable = true;
    }

    void performRedo() override
    {
        calls.add ("redo");
        redoAvailable = false;
        undoAvailable = true;
    }

private:
    bool sameName (const juce::String& a, const juce::String& b) const
    {
        return namesIgnoreCase ? a.equalsIgnoreCase (b) : a == b;
    }

    int indexOf (const juce::String& name) const
    {
        for (int i = 0; i < userNames.size(); ++i)
            if (sameName (userNames[i], name))
                return i;
        return -1;
    }

    void addSorted (const juce::String& name)
    {
        userNames.add (name);
        userNames.sort (true);
    }

    void setCurrent (const juce::String& name, bool isUser)
    {
        currentName = name;
        currentIsUser = isUser;
        currentModified = false;
    }
};
