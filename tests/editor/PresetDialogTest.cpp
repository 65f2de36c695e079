/*
 * Drives the menu bar's preset dialogs end to end. A test opens a dialog through the bar, finds it
 * by its title with DialogDriver, presses Return or Escape, and then checks what reached the
 * processor. The processor is a FakePresettableProcessor that records each call as text such as
 * "save:Name", "rename:Old->New" or "delete:Name", keeps its userNames list in step, and rejects
 * the saves, renames or deletes listed for it. Together the cases fix the save, rename and delete
 * flows, the move-aside backup used when a name is overwritten, the success notice, where dialogs
 * are placed and the outline of the name field.
 */
#include "DialogDriver.h"
#include "FakePresettableProcessor.h"
#include "TemporarySettingsFolder.h"

#include "editor/MenuBar.h"

#include <functional>
#include <vector>

namespace
{
    // The suffix the bar appends after the preset name in its button label; each label check adds
    // it to the expected name.
    const juce::String triangle = juce::String::fromUTF8 ("  \xe2\x96\xbe");

    // Colours as hexadecimal ARGB text, so a failure shows which colour it saw.
    const std::string outline = "ff384452", focusedOutline = "ff4eff24", background = "ff161c22";

    // The field's edge pixels: the middle of each side, then one pixel further in
    // on the left.
    struct EdgePixels
    {
        std::string left, top, right, bottom, insideLeft;
    };

    // Pads to eight digits, so a colour with a small alpha byte still has all four channels in its
    // text and compares as text with the constants above.
    std::string hexAt (const juce::Image& image, int x, int y)
    {
        return juce::String::toHexString (image.getPixelAt (x, y).getARGB()).paddedLeft ('0', 8).toStdString();
    }

    // Snapshots the field with its children at scale 1.0, so image pixels match component pixels.
    // The sample at x = 1 tells a two-pixel outline from a one-pixel one.
    EdgePixels edgePixelsOf (juce::TextEditor& field)
    {
        const auto image = field.createComponentSnapshot (field.getLocalBounds(), true, 1.0f);
        const auto w = image.getWidth(), h = image.getHeight();
        return { hexAt (image, 0, h / 2), hexAt (image, w / 2, 0), hexAt (image, w - 1, h / 2),
                 hexAt (image, w / 2, h - 1), hexAt (image, 1, h / 2) };
    }
}

// Each test starts with a fresh fake processor and the bar 64 pixels high across a 1000 by 641
// window on the desktop. Members are destroyed in reverse order, so the bar goes before the
// processor it points at, and both go before the window.
class PresetDialogTest : public TemporarySettingsFolder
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
        bar.setPresettableProcessor (&processor);
    }

    void TearDown() override
    {
        // Closes any dialog left open so that the next test cannot find it by its title.
        DialogDriver::closeAll();
        TemporarySettingsFolder::TearDown();
    }

    // Opens the save dialog, types a name and presses Return.
    void saveAs (const juce::String& typed)
    {
        // An ASSERT in this helper ends only the helper, not the test. That is why callers look
        // for the next dialog themselves and ASSERT that it is there.
        bar.saveButton.onClick();
        auto* dialog = DialogDriver::waitFor ("Save Preset");
        ASSERT_NE (dialog, nullptr);
        // Replaces the proposed name with the typed text, blanks included, so any trimming is left
        // to the bar.
        dialog->getTextEditor ("presetName")->setText (typed);
        ASSERT_TRUE (DialogDriver::pressReturn (*dialog));
    }

    void renameTo (const juce::String& oldName, const juce::String& typed)
    {
        bar.showRenamePresetDialog (oldName);
        auto* dialog = DialogDriver::waitFor ("Rename Preset");
        ASSERT_NE (dialog, nullptr);
        // The rename dialog is expected to open with the old name already in the field.
        EXPECT_EQ (dialog->getTextEditorContents ("presetName"), oldName);
        dialog->getTextEditor ("presetName")->setText (typed);
        ASSERT_TRUE (DialogDriver::pressReturn (*dialog));
    }

    void expectSuccessNotice (const juce::String& message)
    {
        auto* notice = DialogDriver::waitFor ("Success");
        ASSERT_NE (notice, nullptr) << "expected the notice: " << message;
        // The notice has a single button, so Return is its only answer.
        EXPECT_EQ (DialogDriver::messageOf (*notice), message);
        EXPECT_EQ (notice->getNumButtons(), 1);
        EXPECT_TRUE (DialogDriver::pressReturn (*notice));
    }

    void expectNothingOpen()
    {
        // Waits 30 ms so that a dialog the bar opens asynchronously has time to appear before the
        // check.
        pumpMessagesFor (30);
        EXPECT_EQ (DialogDriver::current(), nullptr);
    }

    juce::Component window;
    FakePresettableProcessor processor;
    MenuBar bar;
};

//==============================================================================
TEST_F (PresetDialogTest, ProposesAFreeNameOrTheCurrentUserPreset)
{
    // With no user presets, the base name is proposed as it stands.
    EXPECT_EQ (bar.proposeSaveName(), "MyPreset");

    processor.userNames = { "mypreset", "MyPreset1" };
    // "mypreset" blocks "MyPreset" although the case differs, and "MyPreset1" blocks the first
    // number, so the search moves on to 2.
    EXPECT_EQ (bar.proposeSaveName(), "MyPreset2");

    processor.currentName = "Lead Vox";
    processor.currentIsUser = true;
    // A current user preset proposes its own name, ready to be overwritten.
    EXPECT_EQ (bar.proposeSaveName(), "Lead Vox");

    processor.currentName = "   ";
    EXPECT_EQ (bar.proposeSaveName(), "MyPreset2") << "a blank current name proposes a fresh one";

    processor.currentIsUser = false;
    processor.userNames = { "MyPreset" };
    // With MyPreset and every number from 1 to 9999 taken, the numbered search ends and the fixed
    // fallback name is proposed.
    for (int i = 1; i <= 9999; ++i)
        processor.userNames.add ("MyPreset" + juce::String (i));
    EXPECT_EQ (bar.proposeSaveName(), "MyPreset_New");
}

// Opens each dialog once for every button it has and checks its message, icon, name field and
// buttons. It then presses that button's key and compares the result the dialog gives.
TEST_F (PresetDialogTest, EveryDialogHasItsTextsButtonsAndIcon)
{
    struct Button
    {
        const char* caption;
        int result;
        int key;
    };

    struct Case
    {
        const char* title;
        std::function<void (MenuBar&)> open;
        juce::String message;
        const char* fieldText;  // null: the dialog has no text field
        juce::MessageBoxIconType icon;
        std::vector<Button> buttons;
    };

    const auto none = juce::MessageBoxIconType::NoIcon, warning = juce::MessageBoxIconType::WarningIcon;
    const int returnKey = juce::KeyPress::returnKey, escapeKey = juce::KeyPress::escapeKey;

    // Confirming buttons give result 1 and answer to Return, Cancel gives 0 and answers to Escape,
    // and the Success notice has only OK.
    const Case cases[] = {
        { "Save Preset", [] (MenuBar& b) { b.saveButton.onClick(); },
          "Enter a name:", "MyPreset", none, { { "Save", 1, returnKey }, { "Cancel", 0, escapeKey } } },
        { "Overwrite Preset?", [] (MenuBar& b) { b.saveUserPresetWithOverwritePrompt ("Bass"); },
          "A preset named \"Bass\" already exists.\nDo you want to overwrite it?", nullptr, warning,
          { { "Overwrite", 1, returnKey }, { "Cancel", 0, escapeKey } } },
        { "Rename Preset", [] (MenuBar& b) { b.showRenamePresetDialog ("Bass"); },
          "Enter a new name:", "Bass", none, { { "Rename", 1, returnKey }, { "Cancel", 0, escapeKey } } },
        { "Delete Preset?", [] (MenuBar& b) { b.confirmDeletePreset ("Bass"); },
          "Are you sure you want to delete \"Bass\"?", nullptr, warning, { { "Delete", 1, returnKey }, { "Cancel", 0, escapeKey } } },
        { "Success", [] (MenuBar& b) { b.showSuccessMessage ("Success", "Preset \"Bass\" has been saved."); },
          "Preset \"Bass\" has been saved.", nullptr, none, { { "OK", 1, returnKey } } },
    };

    for (const auto& c : cases)
        for (const auto& pressed : c.buttons)
        {
            SCOPED_TRACE (juce::String (c.title) + ", pressing the key of " + pressed.caption);
            // Starts each round with a fresh processor that lists Bass, so the overwrite, rename
            // and delete dialogs have an existing preset to name.
            processor = FakePresettableProcessor();
            processor.userNames = { "Bass" };

            c.open (bar);
            auto* dialog = DialogDriver::waitFor (c.title);
            ASSERT_NE (dialog, nullptr);

            EXPECT_EQ (DialogDriver::messageOf (*dialog), c.message);
            EXPECT_EQ (dialog->getAlertType(), c.icon);

            if (c.fieldText != nullptr)
            {
                EXPECT_EQ (dialog->getTextEditorContents ("presetName"), c.fieldText);
                EXPECT_EQ (DialogDriver::fieldLabelOf (*dialog, "presetName"), GlyphRecorder::withoutBlanks ("Preset Name:"));
            }
            else
            {
                for (auto* child : dialog->getChildren())
                    EXPECT_EQ (dynamic_cast<juce::TextEditor*> (child), nullptr) << "a text field in a dialog without one";
            }

            const auto buttons = DialogDriver::buttonsOf (*dialog);
            ASSERT_EQ (buttons.size(), (int) c.buttons.size());
            for (int i = 0; i < buttons.size(); ++i)
            {
                const auto& expected = c.buttons[(size_t) i];
                EXPECT_EQ (buttons[i]->getButtonText(), expected.caption);
                // A button's command id is the value the dialog returns when that button is
                // pressed.
                EXPECT_EQ (buttons[i]->getCommandID(), expected.result) << expected.caption;
                EXPECT_TRUE (buttons[i]->isRegisteredForShortcut (juce::KeyPress (expected.key))) << expected.caption;
            }

            // closeAll then clears anything the answer opened, such as a success notice after a
            // save.
            EXPECT_EQ (DialogDriver::resultOfPressing (*dialog, pressed.key), pressed.result);
            DialogDriver::closeAll();
        }
}

TEST_F (PresetDialogTest, TheSaveDialogShowsTheProposedName)
{
    processor.userNames = { "MyPreset" };
    bar.saveButton.onClick();

    auto* dialog = DialogDriver::waitFor ("Save Preset");
    ASSERT_NE (dialog, nullptr);
    // MyPreset is taken, so the proposal is the first numbered name.
    EXPECT_EQ (dialog->getTextEditorContents ("presetName"), "MyPreset1");
    // The dialog uses the bar's own look and feel rather than the default one.
    EXPECT_EQ (&dialog->getLookAndFeel(), &bar.dialogLookAndFeel);
    EXPECT_TRUE (dialog->isOnDesktop());
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), dialog->getTextEditor ("presetName"))
        << "the name field has the keyboard focus";

    ASSERT_TRUE (DialogDriver::pressEscape (*dialog));
    // Escape cancels without any call to the processor.
    EXPECT_TRUE (processor.calls.isEmpty());
    expectNothingOpen();
}

TEST_F (PresetDialogTest, SavingANewNameSavesTheTrimmedNameAndReportsIt)
{
    saveAs ("  Lead Vox  ");

    // Only the trimmed name reaches the processor, and the label switches to it at once.
    EXPECT_EQ (processor.calls, juce::StringArray ("save:Lead Vox"));
    EXPECT_EQ (bar.presetButton.getLabel(), "Lead Vox" + triangle);
    expectSuccessNotice ("Preset \"Lead Vox\" has been saved.");
    expectNothingOpen();
}

TEST_F (PresetDialogTest, SavingOverAnExistingNameAsksFirstEvenWhenOnlyTheCaseMatches)
{
    processor.userNames = { "Lead Vox" };
    saveAs ("lead vox");

    // The existence check ignores case, so "lead vox" matches "Lead Vox". The question comes
    // before anything is saved and quotes the typed spelling.
    auto* question = DialogDriver::waitFor ("Overwrite Preset?");
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (DialogDriver::messageOf (*question), "A preset named \"lead vox\" already exists.\nDo you want to overwrite it?");
    EXPECT_TRUE (processor.calls.isEmpty());

    ASSERT_TRUE (DialogDriver::pressReturn (*question));
    // Only containment is checked here; the exact calls for an overwrite in another spelling are
    // fixed by the case test below.
    EXPECT_TRUE (processor.calls.contains ("save:lead vox"));
    EXPECT_EQ (processor.userNames, juce::StringArray ("lead vox"));
    expectSuccessNotice ("Preset \"lead vox\" has been saved.");
}

TEST_F (PresetDialogTest, ANameThatWouldLandInAnExistingFileAlsoAsks)
{
    // userPresetExists compares names by the file each would land in. "Mix!" and "Drums/Vox" reach
    // the files of "Mix" and "DrumsVox", while "Mix 2" keeps its space and stays distinct.
    struct Case { const char* listed; const char* typed; bool asks; };
    const Case cases[] = {
        { "Mix", "Mix!", true },
        { "DrumsVox", "Drums/Vox", true },
        { "Preset", "???", true },       // nothing left of the name: the fallback file
        { "Mix", "Mix 2", false },
    };

    for (const auto& c : cases)
    {
        processor.userNames = { c.listed };
        EXPECT_EQ (bar.userPresetExists (c.typed), c.asks) << c.typed;
    }

    processor.userNames = { "Mix" };
    saveAs ("Mix!");
    auto* question = DialogDriver::waitFor ("Overwrite Preset?");
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (DialogDriver::messageOf (*question), "A preset named \"Mix!\" already exists.\nDo you want to overwrite it?");
    // Escape declines, so nothing is saved.
    ASSERT_TRUE (DialogDriver::pressEscape (*question));
    EXPECT_TRUE (processor.calls.isEmpty());
}

TEST_F (PresetDialogTest, OverwritingAPresetSpelledInAnotherCaseReplacesIt)
{
    // Whether the preset files tell cases apart or not, the old preset goes and
    // the new one carries the typed spelling.
    for (bool ignoreCase : { true, false })
    {
        processor.namesIgnoreCase = ignoreCase;
        processor.userNames = { "Bass", "Keys" };
        processor.currentName = "Bass";
        processor.currentIsUser = true;
        processor.calls.clear();

        saveAs ("bass");
        auto* question = DialogDriver::waitFor ("Overwrite Preset?");
        ASSERT_NE (question, nullptr);
        ASSERT_TRUE (DialogDriver::pressReturn (*question));

        // The existing preset is first renamed to the typed name plus "__backup", then the new one
        // is saved, then the backup is deleted, so only the typed spelling remains.
        EXPECT_EQ (processor.calls, juce::StringArray ({ "rename:Bass->bass__backup", "save:bass", "delete:bass__backup" }))
            << "ignore case " << ignoreCase;
        EXPECT_EQ (processor.userNames, juce::StringArray ({ "bass", "Keys" }));
        // Bass was current, so the label follows it to the new spelling.
        EXPECT_EQ (bar.presetButton.getLabel(), "bass" + triangle);
        expectSuccessNotice ("Preset \"bass\" has been saved.");
    }
}

TEST_F (PresetDialogTest, AFailedSaveOverAnotherSpellingGivesTheOldPresetItsNameBack)
{
    processor.namesIgnoreCase = false;
    processor.userNames = { "Bass" };
    processor.failingSaves = { "bass" };

    saveAs ("bass");
    auto* question = DialogDriver::waitFor ("Overwrite Preset?");
    ASSERT_NE (question, nullptr);
    ASSERT_TRUE (DialogDriver::pressReturn (*question));

    // When the save fails, the backup is renamed back to the old name and no notice appears.
    EXPECT_EQ (processor.calls, juce::StringArray ({ "rename:Bass->bass__backup", "save:bass", "rename:bass__backup->Bass" }));
    EXPECT_EQ (processor.userNames, juce::StringArray ("Bass"));
    expectNothingOpen();
}

TEST_F (PresetDialogTest, DecliningTheOverwriteSavesNothing)
{
    processor.userNames = { "Lead Vox" };
    saveAs ("Lead Vox");

    auto* question = DialogDriver::waitFor ("Overwrite Preset?");
    ASSERT_NE (question, nullptr);
    ASSERT_TRUE (DialogDriver::pressEscape (*question));

    EXPECT_TRUE (processor.calls.isEmpty());
    expectNothingOpen();
}

TEST_F (PresetDialogTest, WithAUserPresetCurrentConfirmingLeadsStraightToTheOverwriteQuestion)
{
    processor.userNames = { "Lead Vox" };
    processor.currentName = "Lead Vox";
    processor.currentIsUser = true;
    // A modified current user preset: the dialog proposes its name, so Return alone leads to the
    // overwrite question.
    processor.currentModified = true;

    bar.saveButton.onClick();
    auto* dialog = DialogDriver::waitFor ("Save Preset");
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (DialogDriver::pressReturn (*dialog));

    auto* question = DialogDriver::waitFor ("Overwrite Preset?");
    ASSERT_NE (question, nullptr);
    ASSERT_TRUE (DialogDriver::pressReturn (*question));
    // The spelling is the same, so the preset is saved in place without the backup steps used when
    // the spelling differs.
    EXPECT_EQ (processor.calls, juce::StringArray ("save:Lead Vox"));
    EXPECT_EQ (bar.presetButton.getLabel(), "Lead Vox" + triangle) << "the modified mark is gone";
    expectSuccessNotice ("Preset \"Lead Vox\" has been saved.");
}

TEST_F (PresetDialogTest, AnEmptyNameClosesTheDialogAndDoesNothingElse)
{
    // A name of blanks only trims to empty.
    saveAs ("   ");
    EXPECT_TRUE (processor.calls.isEmpty());
    expectNothingOpen();
}

TEST_F (PresetDialogTest, AFailedSaveShowsNothing)
{
    // failingSaves makes the fake reject a save under the listed name.
    processor.failingSaves = { "Locked" };
    processor.currentName = "Drum Smash";
    // Refreshes the label so it shows Drum Smash before the attempt; it must still show that
    // afterwards.
    bar.refreshPresetButtonText();

    saveAs ("Locked");
    EXPECT_EQ (processor.calls, juce::StringArray ("save:Locked"));
    EXPECT_EQ (bar.presetButton.getLabel(), "Drum Smash" + triangle);
    expectNothingOpen();
}

TEST_F (PresetDialogTest, ADialogOutlivesItsBarHarmlessly)
{
    // A second bar, owned here, is destroyed while its dialog is still open. Answering the dialog
    // afterwards must neither reach the processor nor open a notice.
    auto doomed = std::make_unique<MenuBar>();
    window.addAndMakeVisible (*doomed);
    doomed->setPresettableProcessor (&processor);
    doomed->saveButton.onClick();

    auto* dialog = DialogDriver::waitFor ("Save Preset");
    ASSERT_NE (dialog, nullptr);
    doomed.reset();

    ASSERT_TRUE (DialogDriver::pressReturn (*dialog));
    EXPECT_TRUE (processor.calls.isEmpty());
    expectNothingOpen();
}

//==============================================================================
TEST_F (PresetDialogTest, RenamingToAFreeNameRenamesAndReports)
{
    processor.userNames = { "Bass", "Keys" };
    renameTo ("Bass", " Sub Bass ");

    // The blanks around the typed name are trimmed before the rename.
    EXPECT_EQ (processor.calls, juce::StringArray ("rename:Bass->Sub Bass"));
    expectSuccessNotice ("Preset \"Bass\" was renamed to \"Sub Bass\".");
}

TEST_F (PresetDialogTest, RenamingToTheSameNameOrToNothingDoesNothing)
{
    processor.userNames = { "Bass" };
    // A name that differs only in case counts as the same name, and a blank one as none. Neither
    // reaches the processor or opens anything.
    renameTo ("Bass", "bass");
    expectNothingOpen();
    renameTo ("Bass", "  ");
    expectNothingOpen();

    EXPECT_TRUE (processor.calls.isEmpty());
}

TEST_F (PresetDialogTest, RenamingOverAnExistingPresetMovesItAsideFirst)
{
    processor.userNames = { "A", "B" };
    renameTo ("A", "B");

    auto* question = DialogDriver::waitFor ("Overwrite Preset?");
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (DialogDriver::messageOf (*question), "A preset named \"B\" already exists.\nDo you want to overwrite it?");
    EXPECT_TRUE (processor.calls.isEmpty());
    ASSERT_TRUE (DialogDriver::pressReturn (*question));

    // The target B is moved aside to B__backup, A takes its name, and then the backup is deleted.
    EXPECT_EQ (processor.calls, juce::StringArray ({ "rename:B->B__backup", "rename:A->B", "delete:B__backup" }));
    EXPECT_EQ (processor.userNames, juce::StringArray ("B"));
    expectSuccessNotice ("Preset \"A\" was renamed to \"B\".");
}

TEST_F (PresetDialogTest, RenamingOverAPresetSpelledInAnotherCaseMovesThatPresetAside)
{
    for (bool ignoreCase : { true, false })
    {
        processor.namesIgnoreCase = ignoreCase;
        processor.userNames = { "Bass", "MyPreset" };
        processor.calls.clear();

        renameTo ("MyPreset", "bass");
        auto* question = DialogDriver::waitFor ("Overwrite Preset?");
        ASSERT_NE (question, nullptr);
        ASSERT_TRUE (DialogDriver::pressReturn (*question));

        // The backup takes the typed spelling plus "__backup", while its source is the existing
        // spelling Bass.
        EXPECT_EQ (processor.calls,
                   juce::StringArray ({ "rename:Bass->bass__backup", "rename:MyPreset->bass", "delete:bass__backup" }))
            << "ignore case " << ignoreCase;
        EXPECT_EQ (processor.userNames, juce::StringArray ("bass"));
        expectSuccessNotice ("Preset \"MyPreset\" was renamed to \"bass\".");
    }
}

TEST_F (PresetDialogTest, RenamingToAnotherSpellingOfItsOwnFileDoesNothing)
{
    processor.userNames = { "Mix" };
    // Mix! would land in Mix's own file, so the rename is dropped without a question.
    renameTo ("Mix", "Mix!");
    EXPECT_TRUE (processor.calls.isEmpty());
    expectNothingOpen();
}

TEST_F (PresetDialogTest, TheBackupNameAvoidsTakenNames)
{
    // b__BACKUP blocks B__backup despite the case, and B__backup1 blocks the first number, so the
    // backup becomes B__backup2. The blocking presets are left as they are.
    processor.userNames = { "A", "B", "b__BACKUP", "B__backup1" };
    // Called directly, this opens the overwrite question without the rename dialog.
    bar.renamePresetWithOverwritePrompt ("A", "B");

    auto* question = DialogDriver::waitFor ("Overwrite Preset?");
    ASSERT_NE (question, nullptr);
    ASSERT_TRUE (DialogDriver::pressReturn (*question));

    EXPECT_EQ (processor.calls, juce::StringArray ({ "rename:B->B__backup2", "rename:A->B", "delete:B__backup2" }));
    EXPECT_EQ (processor.userNames, juce::StringArray ({ "B", "b__BACKUP", "B__backup1" }));
}

TEST_F (PresetDialogTest, TheCurrentPresetFollowsTheRenameOverAnExistingOne)
{
    struct Case { const char* current; const char* expectedLabel; };
    // When A was current, the label follows it to B. When B was current, it was overwritten, so
    // the label falls back to Presets.
    for (const auto& c : { Case { "A", "B" }, Case { "B", "Presets" } })
    {
        processor.userNames = { "A", "B" };
        processor.currentName = c.current;
        processor.currentIsUser = true;
        processor.calls.clear();

        bar.renamePresetWithOverwritePrompt ("A", "B");
        auto* question = DialogDriver::waitFor ("Overwrite Preset?");
        ASSERT_NE (question, nullptr);
        ASSERT_TRUE (DialogDriver::pressReturn (*question));

        EXPECT_EQ (bar.presetButton.getLabel(), c.expectedLabel + triangle) << "current " << c.current;
        expectSuccessNotice ("Preset \"A\" was renamed to \"B\".");
    }
}

TEST_F (PresetDialogTest, AFailedRenameOverAnExistingPresetGivesTheBackupItsNameBack)
{
    processor.userNames = { "A", "B" };
    // failingRenames lists, in Old->New form, the renames the fake rejects.
    processor.failingRenames = { "A->B" };
    bar.renamePresetWithOverwritePrompt ("A", "B");

    auto* question = DialogDriver::waitFor ("Overwrite Preset?");
    ASSERT_NE (question, nullptr);
    ASSERT_TRUE (DialogDriver::pressReturn (*question));

    // When A cannot take B's name, the backup gets the name B back, both presets stay and no
    // notice follows.
    EXPECT_EQ (processor.calls, juce::StringArray ({ "rename:B->B__backup", "rename:A->B", "rename:B__backup->B" }));
    EXPECT_EQ (processor.userNames, juce::StringArray ({ "A", "B" }));
    expectNothingOpen();
}

TEST_F (PresetDialogTest, WhenTheExistingPresetCannotMoveAsideNothingChanges)
{
    processor.userNames = { "A", "B" };
    processor.failingRenames = { "B->B__backup" };
    bar.renamePresetWithOverwritePrompt ("A", "B");

    auto* question = DialogDriver::waitFor ("Overwrite Preset?");
    ASSERT_NE (question, nullptr);
    ASSERT_TRUE (DialogDriver::pressReturn (*question));

    // If B cannot be moved aside, no further step is taken.
    EXPECT_EQ (processor.calls, juce::StringArray ("rename:B->B__backup"));
    EXPECT_EQ (processor.userNames, juce::StringArray ({ "A", "B" }));
    expectNothingOpen();
}

TEST_F (PresetDialogTest, AStuckBackupStillReportsTheRename)
{
    processor.userNames = { "A", "B" };
    processor.failingDeletes = { "B__backup" };
    bar.renamePresetWithOverwritePrompt ("A", "B");

    auto* question = DialogDriver::waitFor ("Overwrite Preset?");
    ASSERT_NE (question, nullptr);
    ASSERT_TRUE (DialogDriver::pressReturn (*question));

    // The backup stays listed when its delete fails, yet the rename still counts as done.
    EXPECT_EQ (processor.userNames, juce::StringArray ({ "B", "B__backup" }));
    expectSuccessNotice ("Preset \"A\" was renamed to \"B\".");
}

//==============================================================================
TEST_F (PresetDialogTest, DeletingAsksThenDeletesAndReports)
{
    processor.userNames = { "Bass", "Keys" };
    processor.currentName = "Keys";
    processor.currentIsUser = true;
    // Keys is current and shown in the label before the delete.
    bar.refreshPresetButtonText();

    bar.confirmDeletePreset ("Keys");
    auto* question = DialogDriver::waitFor ("Delete Preset?");
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (DialogDriver::messageOf (*question), "Are you sure you want to delete \"Keys\"?");
    ASSERT_TRUE (DialogDriver::pressReturn (*question));

    EXPECT_EQ (processor.calls, juce::StringArray ("delete:Keys"));
    // Deleting the current preset leaves none current, so the label falls back to Presets.
    EXPECT_EQ (bar.presetButton.getLabel(), "Presets" + triangle);
    expectSuccessNotice ("Preset \"Keys\" has been deleted.");
}

TEST_F (PresetDialogTest, DecliningTheDeleteKeepsThePreset)
{
    processor.userNames = { "Bass" };
    bar.confirmDeletePreset ("Bass");
    auto* question = DialogDriver::waitFor ("Delete Preset?");
    ASSERT_NE (question, nullptr);
    ASSERT_TRUE (DialogDriver::pressEscape (*question));

    EXPECT_TRUE (processor.calls.isEmpty());
    expectNothingOpen();
}

TEST_F (PresetDialogTest, WithoutAProcessorNoDialogOpens)
{
    // A bar never given a processor: each entry point returns without opening a dialog, and no
    // name counts as existing.
    MenuBar lonely;
    window.addAndMakeVisible (lonely);
    lonely.showSavePresetDialog();
    lonely.showRenamePresetDialog ("Bass");
    lonely.confirmDeletePreset ("Bass");
    lonely.saveUserPresetWithOverwritePrompt ("Bass");
    lonely.renamePresetWithOverwritePrompt ("Bass", "Keys");
    EXPECT_FALSE (lonely.userPresetExists ("Bass"));
    expectNothingOpen();
}

//==============================================================================
TEST_F (PresetDialogTest, TheSuccessNoticeClosesItself)
{
    bar.showSuccessMessage ("Success", "Preset \"X\" has been saved.");
    auto* notice = DialogDriver::waitFor ("Success");
    ASSERT_NE (notice, nullptr);
    // The SafePointer turns null once the notice is deleted, so the test can watch for that
    // without touching a deleted object.
    const juce::Component::SafePointer<juce::Component> safeNotice (notice);

    // Two seconds in, the notice must still be open.
    pumpMessagesFor (2000);
    EXPECT_NE (safeNotice, nullptr) << "still open before its time";

    EXPECT_TRUE (pumpMessagesUntil ([&] { return safeNotice == nullptr; }, 3000)) << "closed and deleted after 3 s";
}

TEST_F (PresetDialogTest, DialogsAreCentredOnTheHostAndFitIt)
{
    bar.showSavePresetDialog();
    auto* dialog = DialogDriver::waitFor ("Save Preset");
    ASSERT_NE (dialog, nullptr);

    const auto host = window.getScreenBounds();
    const auto bounds = dialog->getScreenBounds();
    EXPECT_LE (bounds.getWidth(), host.getWidth());
    EXPECT_GE (bounds.getHeight(), 175);
    // The centres may differ by one pixel from rounding.
    EXPECT_NEAR (bounds.getCentreX(), host.getCentreX(), 1);
    EXPECT_NEAR (bounds.getCentreY(), host.getCentreY(), 1);
}

TEST_F (PresetDialogTest, ADialogIsCutToASmallHost)
{
    juce::AlertWindow dialog ("Save Preset", "Enter a name:", juce::MessageBoxIconType::NoIcon);
    // In a 400 by 150 host a 500 by 120 dialog is cut to the host's width of 400. Its height ends
    // at 150, so the host's height wins over the 175 minimum.
    dialog.setSize (500, 120);

    window.setSize (400, 150);
    bar.centerDialogInWindow (dialog);
    EXPECT_EQ (dialog.getWidth(), 400);
    EXPECT_EQ (dialog.getHeight(), 150);

    window.setSize (1000, 641);
    dialog.setSize (300, 120);
    // In the full-size host the width of 300 is kept and only the height is raised.
    bar.centerDialogInWindow (dialog);
    EXPECT_EQ (dialog.getWidth(), 300);
    EXPECT_EQ (dialog.getHeight(), 175) << "a low dialog is made 175 pixels high";
}

//==============================================================================
// The name field of the save and rename dialogs, as the user sees it: a full
// outline in the dialog's own colours, bright while the field has the focus.
TEST_F (PresetDialogTest, TheNameFieldIsOutlinedInTheDialogColoursFocusedAndNot)
{
    // Lead is listed so the rename dialog has a preset to open for.
    processor.userNames = { "Lead" };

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

        // The dialog opens with the focus in the field, ready for typing; then the focus leaves it.
        ASSERT_TRUE (pumpMessagesUntil ([field] { return field->hasKeyboardFocus (true); }));

        struct Look
        {
            const char* state;
            std::string edge, insideLeft;
        };

        // Order matters: the focused look is checked first, and then the loop gives the focus
        // away, so the second round sees the field unfocused. When focused, the outline colour
        // also fills x = 1; when unfocused, x = 1 shows the background.
        const Look looks[] = {
            { "focused (two pixels wide)", focusedOutline, focusedOutline },
            { "unfocused (one pixel wide)", outline, background },
        };

        for (const auto& look : looks)
        {
            SCOPED_TRACE (look.state);
            const auto pixels = edgePixelsOf (*field);
            EXPECT_EQ (pixels.left, look.edge);
            EXPECT_EQ (pixels.top, look.edge);
            EXPECT_EQ (pixels.right, look.edge);
            EXPECT_EQ (pixels.bottom, look.edge);
            EXPECT_EQ (pixels.insideLeft, look.insideLeft);

            field->giveAwayKeyboardFocus();
            ASSERT_FALSE (field->hasKeyboardFocus (true));
        }

        // Escape closes each dialog so that the next case finds only its own.
        ASSERT_TRUE (DialogDriver::pressEscape (*dialog));
    }
}
