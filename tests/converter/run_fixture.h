/*
 * Gives each test a temporary folder, a document with its profile catalogue loaded, and a
 * presenter and a run built on that same document. A test makes clips, adds them and sets their
 * profiles through the presenter, then drives the run to its end. Presenter and run report by
 * signals, so the helpers wait in a local event loop and look like plain blocking calls.
 */
#pragma once
// A queue with real files and the shipped catalogue, and a run over it, for
// the conversion run and merge tests: sources are written at run time, the
// prompt is scripted and the platform is the recording fake.
#include "converter/convert_run.h"
#include "converter/queue_presenter.h"
#include "converter/queue_prober.h"
#include "services/fake_platform.h"
#include "services/ui/scripted_prompt.h"
#include "tests/support/test_clips.h"

#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

class RunFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("out"));
        QDir(dir.path()).mkpath(QStringLiteral("prog"));
        auto owned = std::make_unique<ScriptedPrompt>();
        // Taken before the move below, which gives the ownership away; tests keep this plain
        // pointer to script the answers.
        prompt = owned.get();
        oldPrompt = SetPrompt(std::move(owned));
        presenter = std::make_unique<QueuePresenter>(doc, prober, dir.filePath(QStringLiteral("Setup.ini")),
                                                     dir.filePath(QStringLiteral("User.ini")));
        QString error;
        ASSERT_TRUE(doc.ProfileCatalogue.LoadCatalogue(QStringLiteral(TOOLSET_PROGRAM_DIR "/"), &error))
            << error.toStdString();
        run = std::make_unique<TConvertRun>(doc, platform);
        settings.Build.OutputFolder = dir.filePath(QStringLiteral("out"));
        settings.Build.ProgramFolder = dir.filePath(QStringLiteral("prog"));
        settings.SoundFile = dir.filePath(QStringLiteral("Complete.wav"));
        MakeTestWave(settings.SoundFile);
        settings.OverlayClip = QStringLiteral(TOOLSET_PROGRAM_DIR "/data/oldfilm.dat");
    }
    void TearDown() override
    {
        // The run goes first, so that whatever its destruction does still meets the scripted
        // prompt and not the restored one.
        run.reset();
        SetPrompt(std::move(oldPrompt));
    }

    // An unknown name records a failure but does not stop the test, so the caller goes on with -1.
    int Profile(const QString& name) const
    {
        for (int i = 0; i < doc.ProfileCatalogue.size(); ++i)
            if (doc.ProfileCatalogue.at(i).Name == name)
                return i;
        ADD_FAILURE() << "no profile " << name.toStdString();
        return -1;
    }

    QString Clip(const QString& name, const ClipSpec& spec = {}, const ClipPainter& painter = {})
    {
        return MakeTestClip(dir.path(), name, spec, painter);
    }

    // Adds the files through the queue's presenter (probed by the engine).
    void AddFiles(const QStringList& paths)
    {
        QEventLoop loop;
        QObject::connect(presenter.get(), &QueuePresenter::addingChanged, &loop, [&](bool adding) {
            if (!adding)
                loop.quit();
        });
        // Adding may already end inside this call. A quit() sent before exec() is lost, so the
        // loop is entered only while IsAdding() still holds.
        presenter->AddFiles(paths);
        if (presenter->IsAdding())
            loop.exec();
    }

    // Gives the entry at row a profile through the presenter.
    void SetProfile(int row, int profile)
    {
        // ApplyProfile works on the selection; clearing it first leaves one row selected, hence
        // the count of 1 below.
        doc.Selection.select(doc.Queue.EntryIndex(row), QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
        ASSERT_EQ(presenter->ApplyProfile(profile), 1);
    }

    TTree& Entry(int row) { return doc.Queue.Row(doc.Queue.EntryIndex(row)); }

    // Runs until the run shows "Finish" (or the dialog is told to close).
    bool RunToEnd(int timeoutMs = 180000)
    {
        QEventLoop loop;
        bool closed = false;
        auto done = [&] { return closed || run->view().FirstButton == QLatin1String("Finish"); };
        QObject::connect(run.get(), &TConvertRun::changed, &loop, [&] {
            if (done())
                loop.quit();
        });
        QObject::connect(run.get(), &TConvertRun::closeDialog, &loop, [&] {
            closed = true;
            loop.quit();
        });
        // The timeout only leaves the loop; done() is then asked again and gives false if the run
        // has not finished.
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        if (!done())
            loop.exec();
        return done();
    }

    // Members are destroyed in reverse order, so the folder outlasts everything declared after it.
    QTemporaryDir dir;
    QuorvaneDocument doc;
    MediaQueueProber prober;
    std::unique_ptr<QueuePresenter> presenter;
    FakePlatform platform;
    ScriptedPrompt* prompt = nullptr;
    std::unique_ptr<Prompt> oldPrompt;
    std::unique_ptr<TConvertRun> run;
    TRunSettings settings;
};
