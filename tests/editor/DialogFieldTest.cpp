// The name field of the save and rename dialogs, as the user sees it: a full
// outline in the dialog's own colours, bright while the field has the focus.

#include "DialogDriver.h"
#include "FakePresettableProcessor.h"
#include "TemporarySettingsFolder.h"

#include "editor/MenuBar.h"

namespace
{
    // Colours as hexadecimal ARGB text, so a failure shows which colour it saw.
    const std::string outline = "ff384452", focusedOutline = "ff4eff24", background = "ff161c22";

    // The field's edge pixels: the middle of each side, then one pixel further in
    // on the left.
    struct EdgePixels
    {
        std::string left, top, right, bottom, insideLeft;
    };

    std::string hexAt (const juce::Image& image, int x, int y)
    {
        return juce::String::toHexString (image.getPixelAt (x, y).getARGB()).paddedLeft ('0', 8).toStdString();
    }

    EdgePixels edgePixelsOf (juce::TextEditor& field)
    {
        const auto image = field.createComponentSnapshot (field.getLocalBounds(), true, 1.0f);
        const auto w = image.getWidth(), h = image.getHeight();
        return { hexAt (image, 0, h / 2), hexAt (image, w / 2, 0), hexAt (image, w - 1, h / 2),
                 hexAt (image, w / 2, h - 1), hexAt (image, 1, h / 2) };
    }
}

class DialogFieldTest : public TemporarySettingsFolder
{
protected:
    void SetUp() override
    {
        TemporarySettingsFolder::SetUp();
        window.setBounds (200, 150, 1000, 641);
        window.addAndMakeVisible (bar);
        bar.setBounds (0, 0, 1000, 64);
        window.addToDesktop (0);
        window.setVisible (true);
        processor.userNames = { "Lead" };
        bar.setPresettableProcessor (&processor);
    }

    void TearDown() override
    {
        DialogDriver::closeAll();
        TemporarySettingsFolder::TearDown();
    }

    juce::Component window;
    FakePresettableProcessor processor;
    MenuBar bar;
};

TEST_F (DialogFieldTest, NameFieldIsOutlinedInTheDialogColoursFocusedAndNot)
{
    struct Case
    {
        const char* title;
        std::function<void (MenuBar&)> open;
    };

    const Case cases[] {
        { "Save Preset", [] (MenuBar& b) { b.saveButton.onClick(); } },
        { "Rename Preset", [] (MenuBar& b) { b.showRenamePresetDialog ("Lead"); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        c.open (bar);
        auto* dialog = DialogDriver::waitFor (c.title);
        ASSERT_NE (dialog, nullptr);
        auto* field = dialog->getTextEditor ("presetName");
        ASSERT_NE (field, nullptr);

        // The dialog opens with the focus in the field, ready for typing.
        ASSERT_TRUE (pumpMessagesUntil ([field] { return field->hasKeyboardFocus (true); }));
        const auto focused = edgePixelsOf (*field);
        EXPECT_EQ (focused.left, focusedOutline);
        EXPECT_EQ (focused.top, focusedOutline);
        EXPECT_EQ (focused.right, focusedOutline);
        EXPECT_EQ (focused.bottom, focusedOutline);
        EXPECT_EQ (focused.insideLeft, focusedOutline) << "two pixels wide";

        field->giveAwayKeyboardFocus();
        ASSERT_FALSE (field->hasKeyboardFocus (true));
        const auto unfocused = edgePixelsOf (*field);
        EXPECT_EQ (unfocused.left, outline);
        EXPECT_EQ (unfocused.top, outline);
        EXPECT_EQ (unfocused.right, outline);
        EXPECT_EQ (unfocused.bottom, outline);
        EXPECT_EQ (unfocused.insideLeft, background) << "one pixel wide";

        ASSERT_TRUE (DialogDriver::pressEscape (*dialog));
    }
}
