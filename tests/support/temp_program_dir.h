#pragma once
// Test helpers: a temporary program folder that ProgramDir() points at while
// the object lives, a scripted prompt installed for the same span, and access
// to the fake platform the test main installed.
#include "services/fake_platform.h"
#include "tests/support/qt_print.h"
#include "services/ui/scripted_prompt.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class TempProgramDir {
public:
    TempProgramDir();
    ~TempProgramDir();

    // The folder, ending with "/".
    QString path() const;
    // path() + name.
    QString file(const QString& name) const;
    // Writes a text file under the folder (creating sub-folders).
    void write(const QString& name, const QByteArray& data) const;

private:
    QTemporaryDir dir_;
};

// Installs a ScriptedPrompt for the object's lifetime.
class PromptScope {
public:
    PromptScope();
    ~PromptScope();
    ScriptedPrompt& prompt() { return *prompt_; }

private:
    ScriptedPrompt* prompt_;
    std::unique_ptr<Prompt> previous_;
};

// The fake platform every test program runs with.
FakePlatform& TestPlatform();
