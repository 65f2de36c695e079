#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "state/PresetManager.h"

// Clears the plug-in's user folder under the test's temporary configuration
// folder before and after a test, so tests in one process do not see each
// other's files. Refuses to touch anything outside a temporary home.
class TemporarySettingsFolder : public ::testing::Test
{
protected:
    static juce::File configFolder() { return PresetManager::getUserDataRoot(); }
    static juce::File makerFolder() { return configFolder().getChildFile ("OrvaneAudio"); }
    static juce::File versionFolder()
    {
        return makerFolder().getChildFile ("Kelvor Compressor").getChildFile ("version_1.2.1");
    }
    static juce::File settingsFile() { return versionFolder().getChildFile ("Kelvor Compressor.settings"); }

    void SetUp() override
    {
        ASSERT_TRUE (configFolder().getFullPathName().startsWith ("/tmp/"))
            << "tests must run with HOME and XDG_CONFIG_HOME in a temporary folder";
        makerFolder().deleteRecursively();
    }

    void TearDown() override { makerFolder().deleteRecursively(); }

    static void writeSettings (const juce::String& valuesXml)
    {
        ASSERT_TRUE (versionFolder().createDirectory().wasOk());
        ASSERT_TRUE (settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                                                     + valuesXml + "</PROPERTIES>\n"));
    }

    static std::unique_ptr<juce::XmlElement> readSettings() { return juce::parseXML (settingsFile()); }
};
