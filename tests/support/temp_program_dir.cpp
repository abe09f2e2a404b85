/*
 * Swaps in a temporary program folder and a scripted prompt while a helper object lives, so the
 * code under test works on throwaway files and canned answers.
 */
#include "tests/support/temp_program_dir.h"

#include "services/program_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

TempProgramDir::TempProgramDir()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    SetProgramDir(dir_.path());
}

TempProgramDir::~TempProgramDir()
{
    SetProgramDir(QString());
}

QString TempProgramDir::path() const
{
    return dir_.path() + QLatin1Char('/');
}

QString TempProgramDir::file(const QString& name) const
{
    return path() + name;
}

void TempProgramDir::write(const QString& name, const QByteArray& data) const
{
    const QString p = file(name);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    // A short write counts as a failure too, not only a failed open.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        throw std::runtime_error("cannot write test file");
}

PromptScope::PromptScope()
{
    auto p = std::make_unique<ScriptedPrompt>();
    // Taken before the move hands ownership to SetPrompt, so prompt() keeps working.
    prompt_ = p.get();
    previous_ = SetPrompt(std::move(p));
}

PromptScope::~PromptScope()
{
    SetPrompt(std::move(previous_));
}

FakePlatform& TestPlatform()
{
    // The pointer cast gives null on another platform, which allows a clearer message than
    // bad_cast.
    auto* fake = dynamic_cast<FakePlatform*>(&CurrentPlatform());
    if (!fake)
        throw std::logic_error("tests run with the fake platform");
    return *fake;
}
