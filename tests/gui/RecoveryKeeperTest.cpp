/*
 * Tests the recovery copy of unsaved work across editor sessions run one after another. Every
 * session builds a MainComponent inside a fixture that keeps one temporary folder, one preferences
 * file and so one recovery folder for all sessions. Edits are made as history gestures, and a
 * session ends when its main component is destroyed. Scripted dialogs answer the restore question
 * and the file choosers. copyExists waits for the keeper's pending write before it looks at the
 * disk, so each check sees a finished state.
 */
#include "MouseDriver.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "app/MainComponent.h"
#include "intake/SampleIntake.h"
#include "settings/Preferences.h"
#include "ui/CEditorPane.h"
#include "ui/RecoveryKeeper.h"
#include <gtest/gtest.h>

using testsupport::pumpUntil;
using testsupport::ScriptedDialogs;
using testsupport::TempFolder;

namespace
{
/** Editor sessions one after the other, as starts of the editor: each a main component taken
    through its start-up, sharing one settings folder and so one recovery folder. */
class RecoveryKeeperTest : public ::testing::Test
{
protected:
    // The main component is destroyed here, while the temporary folder and preferences file it
    // writes into still exist.
    ~RecoveryKeeperTest() override { main.reset(); }

    /** A new session: the previous one quits (its main component goes), the next starts up. */
    void startSession (std::deque<bool> answers = {})
    {
        // The old session is destroyed first, so its quit-time copy is on disk before the new
        // session looks for one.
        main.reset();
        // Only this session's dialogs are recorded, so checks such as dialogs.shown.empty() are
        // not affected by earlier sessions.
        dialogs.shown.clear();
        // Queued answers are used in order by the question dialogs this session shows, starting
        // with the restore question at start-up.
        dialogs.answers = std::move (answers);
        main = std::make_unique<MainComponent>();
        main->startUp ({});
    }

    CEditorPane& pane() { return *main->getEditorPane(); }
    InstrumentProject& project() { return *main->getProject(); }
    RecoveryKeeper& keeper() { return *pane().getRecoveryKeeper(); }

    /** One gesture: the instrument's name. */
    void rename (const juce::String& name)
    {
        // A single history gesture, which leaves unsaved changes and so starts the keeper's write
        // delay.
        project().history.perform (0, [&] { project().instrumentName = name; });
    }

    /** One gesture: a file sample and a sample only in memory in the first articulation. */
    void fillTwoCells()
    {
        // The file sample must really exist on disk, because loadFileIntoCell reads it by path.
        const auto file = folder.file ("samples/hit.wav");
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (testsupport::writeAudioFile (file, testsupport::makeHit (2205, 1, 0.5f, 7), 1));
        project().history.perform (0, [&] {
            // Adds the second layer first, so that cell (1, 0) exists when the in-memory wave is
            // loaded into it.
            project().changeLayerCount (0, 2);
            auto& art = *project().articulations[0];
            // An ASSERT inside the lambda returns only from the lambda, so a failed load skips the
            // rest of the gesture but not the test.
            ASSERT_TRUE (loadFileIntoCell (*art.cell (0, 0), file.getFullPathName()).wasOk());
            const auto wave = testsupport::makeHit (999, 2, 0.9f, 8);
            // This sample has no file path, so the recovery copy has to store its audio data.
            ASSERT_TRUE (loadWaveData (*art.cell (1, 0), wave.data(), true, (int) wave.size(), 0).wasOk());
            project().updateLayerGainsInUse();
        });
    }

    juce::String question() const
    {
        // The expected text is built from the edit time stored in the copy, so the comparison does
        // not depend on when the test runs.
        const auto described = RecoveryCopy::describe (recovery);
        return "Restore the unsaved work from " + described.value.editTime.toString (true, true, false, true) + "?";
    }

    bool copyExists()
    {
        // No wait is possible once the session is gone (after main.reset()); the quit has already
        // done its write by then.
        if (main != nullptr && pane().getRecoveryKeeper() != nullptr)
            keeper().waitUntilIdle();
        return RecoveryCopy::exists (recovery);
    }

    TempFolder folder;
    ScopedPreferencesFile preferences { folder.file ("prefs/qrv_padsmith2.ini") };
    const juce::File recovery = folder.file ("prefs/recovery");
    ScriptedDialogs dialogs;
    std::unique_ptr<MainComponent> main;
};
} // namespace

//==============================================================================
TEST_F (RecoveryKeeperTest, UnsavedWorkIsCopiedAfterTheDelayAndAtQuitAndACleanSaveRemovesTheCopy)
{
    startSession();
    EXPECT_EQ (MainComponent::recoveryFolder(), recovery);
    EXPECT_TRUE (dialogs.shown.empty()) << "nothing to restore, nothing asked";

    rename ("First");
    EXPECT_TRUE (keeper().isWaitingToWrite());
    EXPECT_FALSE (copyExists());
    // Every edit starts the wait again.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (RecoveryKeeper::writeDelayMs / 2);
    rename ("Second");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (RecoveryKeeper::writeDelayMs * 3 / 5);
    EXPECT_FALSE (copyExists());
    // Allows up to two delays for the timer to fire and the write to finish.
    ASSERT_TRUE (pumpUntil ([&] { return ! keeper().isWaitingToWrite(); }, RecoveryKeeper::writeDelayMs * 2));
    EXPECT_TRUE (copyExists());

    // A clean save removes it.
    const auto kit = folder.file ("kit.zkprj");
    // The save dialog returns this file, so saveProject writes kit.zkprj and the work becomes
    // clean.
    dialogs.choices = { kit };
    pane().saveProject();
    ASSERT_TRUE (kit.existsAsFile());
    EXPECT_FALSE (copyExists());

    // Quitting right after an edit writes the copy before the editor is gone, and it names the
    // project's file.
    rename ("Third");
    // No delay passes between the edit and the quit, so this copy can only come from the write
    // made at quit.
    main.reset();
    ASSERT_TRUE (copyExists());
    EXPECT_EQ (RecoveryCopy::describe (recovery).value.projectFile, kit);

    // Answered "No", the copy goes; a quit with nothing unsaved writes none.
    startSession ({ false });
    EXPECT_FALSE (copyExists());
    main.reset();
    EXPECT_FALSE (copyExists());
}

TEST_F (RecoveryKeeperTest, YesRestoresTheWorkAsAnUnsavedProjectWithANewHistory)
{
    startSession();
    const auto kit = folder.file ("kit.zkprj");
    dialogs.choices = { kit };
    pane().saveProject();
    // The project already has a file, so the copy records kit.zkprj as the project file to restore
    // to.
    fillTwoCells();
    rename ("Rescued");
    const auto savedInMemory = project().articulations[0]->cell (1, 0)->getSampleRef();
    main.reset(); // quits: the copy is written

    startSession ({ true });
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].kind, "question");
    EXPECT_EQ (dialogs.shown[0].text, question());
    EXPECT_EQ (project().instrumentName, "Rescued");
    EXPECT_EQ (project().countLoadedCells(), 2);
    const auto& restored = *project().articulations[0]->cell (1, 0);
    // A restored in-memory sample keeps no file path; its samples are compared byte for byte
    // below.
    EXPECT_EQ (restored.filePath(), juce::String()) << "the sample is again only in memory";
    ASSERT_EQ (restored.numSamples(), savedInMemory->getNumSamples());
    EXPECT_EQ (0, std::memcmp (restored.samples(), savedInMemory->getSamples(),
                               sizeof (float) * (size_t) restored.numSamples()));
    EXPECT_TRUE (project().history.hasUnsavedChanges());
    // The restored state starts a new history, so nothing can be undone, although the work still
    // counts as unsaved.
    EXPECT_FALSE (project().history.canUndo());
    // The trailing asterisk marks unsaved changes on the restored project's file name.
    EXPECT_EQ (pane().projectTitle(), "kit.zkprj *");
    EXPECT_EQ (pane().getTypeSelector().getText(), project().instrumentType);
    EXPECT_TRUE (copyExists()) << "the restored work is unsaved, so it keeps its copy";

    // Ctrl+S saves it in place; the copy goes.
    pane().saveProjectInPlace();
    EXPECT_FALSE (copyExists());
    EXPECT_TRUE (kit.loadFileAsString().contains ("m_dispInstName=\"Rescued\""));
}

TEST_F (RecoveryKeeperTest, NoDiscardsTheCopyAndACopyOlderThanTheLastSaveIsNotOffered)
{
    startSession();
    rename ("Unwanted");
    main.reset();
    ASSERT_TRUE (copyExists());

    startSession ({ false });
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (project().instrumentName, InstrumentProject::defaultInstrumentName);
    EXPECT_FALSE (project().history.hasUnsavedChanges());
    EXPECT_FALSE (copyExists());

    // The project's file was saved after the edit the copy holds (by another editor, say).
    const auto kit = folder.file ("kit.zkprj");
    dialogs.choices = { kit };
    pane().saveProject();
    rename ("Older");
    main.reset();
    ASSERT_TRUE (copyExists());
    // Moving the file's time a minute past the copy's edit time makes the copy older than the last
    // save.
    ASSERT_TRUE (kit.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::minutes (1)));
    startSession ({ true });
    // The stale copy is removed without asking, even though a Yes answer is queued.
    EXPECT_TRUE (dialogs.shown.empty());
    EXPECT_FALSE (copyExists());
}

TEST_F (RecoveryKeeperTest, LoadingAnotherProjectKeepsTheCopyOfTheWorkItReplaces)
{
    startSession();
    const auto other = folder.file ("other.zkprj");
    dialogs.choices = { other };
    pane().saveProject();

    rename ("Work Before The Load");
    EXPECT_FALSE (copyExists()) << "still within the delay";
    // Opening another project within the delay has to write the pending copy first, or the edits
    // would be lost.
    pane().openProjectFile (other);
    EXPECT_FALSE (project().history.hasUnsavedChanges());
    EXPECT_TRUE (copyExists()) << "the edits were copied before the project was replaced";
    InstrumentProject earlier (nullptr);
    // Reads the copy into a separate project to show it still holds the replaced work, not the
    // loaded file.
    ASSERT_TRUE (RecoveryCopy::restore (earlier, recovery).wasOk());
    EXPECT_EQ (earlier.instrumentName, "Work Before The Load");

    // Still nothing unsaved, "New Project" lets the copy of the earlier work go.
    dialogs.answers = { true };
    pane().newProject();
    EXPECT_FALSE (copyExists());
}

TEST_F (RecoveryKeeperTest, ADamagedCopyIsReportedOnceSetAsideAndTheEditorStartsAfresh)
{
    struct Damage
    {
        const char* what;
        // When false, the index cannot be read, so the failure is reported before any question.
        bool asked; // the index still reads, so the question comes first
        std::function<void()> apply;
    };
    const auto copyFolder = [this] {
        // Takes the first copy-* folder; one is expected to exist because each round writes a copy
        // at quit.
        return recovery.findChildFiles (juce::File::findDirectories, false, "copy-*")[0];
    };
    const Damage damages[] = {
        { "garbage index", false, [&] { recovery.getChildFile (RecoveryCopy::indexName).replaceWithText ("<Pad"); } },
        { "missing project file", false, [&] { copyFolder().getChildFile (RecoveryCopy::projectName).deleteFile(); } },
        { "garbage wave", true, [&] { copyFolder().getChildFile ("waves/1.wav").replaceWithText ("garbage"); } },
    };

    for (const auto& damage : damages)
    {
        SCOPED_TRACE (damage.what);
        startSession();
        fillTwoCells();
        main.reset();
        ASSERT_TRUE (copyExists());
        damage.apply();

        // A Yes is queued so that a damaged copy whose index still reads gets as far as a restore
        // attempt.
        startSession ({ true });
        ASSERT_EQ (dialogs.messages().size(), 1);
        EXPECT_TRUE (dialogs.messages()[0].startsWith ("The unsaved work of the last session could not be restored."))
            << dialogs.messages()[0];
        EXPECT_EQ (dialogs.shown[0].kind, damage.asked ? "question" : "message");
        EXPECT_FALSE (copyExists());
        // The damaged copy is moved aside into recovery-damaged rather than deleted.
        EXPECT_TRUE (RecoveryCopy::exists (folder.file ("prefs/recovery-damaged")));

        // The editor starts as it always does: an empty Kick, nothing unsaved.
        EXPECT_EQ (project().instrumentType, "Kick");
        EXPECT_EQ (project().countLoadedCells(), 0);
        EXPECT_EQ (project().articulationCount, 1);
        EXPECT_EQ (pane().projectTitle(), "Unsaved project");

        // The copy was set aside, so a later start finds nothing and shows no dialog.
        startSession();
        EXPECT_TRUE (dialogs.shown.empty()) << "reported once";
    }
}
