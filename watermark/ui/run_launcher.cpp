/*
 * Hands a snapshot of the committed layers and a copied source list to the run dialog, and carries
 * the result back to the document. Start() makes its checks first, then stops the preview, readies
 * the overlay clip, commits the layers and opens the dialog without waiting for it. The outcome
 * arrives later through the dialog signals wired in the constructor, so true from Start() means
 * shown, not finished.
 */
#include "watermark/ui/run_launcher.h"

#include "effects/effect_context.h"
#include "services/log.h"
#include "services/program_dir.h"
#include "services/ui/look.h"
#include "watermark/job/preview_presenter.h"
#include "watermark/job/render_hook.h"
#include "watermark/job/tessaline_document.h"
#include "watermark/ui/output_form.h"

#include <QMainWindow>
#include <QTimer>

TRunLauncher::TRunLauncher(QMainWindow& mainWindow, TessalineDocument& doc, TPreviewPresenter& preview,
                           std::function<int()> afterDone)
    : QObject(&mainWindow), main_(mainWindow), doc_(doc), preview_(preview)
{
    form_ = new TOutPut_form(&mainWindow, std::move(afterDone));
    connect(form_, &QDialog::finished, this, [this] {
        // An empty name leaves the document's earlier value in place.
        if (!form_->Run().LastOutputFile().isEmpty())
            doc_.LastOutputFile = form_->Run().LastOutputFile();
    });
    connect(form_, &TOutPut_form::exitRequested, this, [this] {
        QTimer::singleShot(1000, &main_, [this] { main_.close(); });
    });
}

TRunLauncher::~TRunLauncher()
{
    // The dialog is also the main window's child; deleting it here takes it off that list, so the
    // window does not delete it again.
    delete form_;
}

bool TRunLauncher::Start()
{
    if (doc_.SourceList.empty() || form_->isVisible())
        return false;
    if (!TRunController::ConfirmStart(doc_.LayerList.empty(), doc_.EffectValues == TEffect_values{}))
        return false;
    // Comes after the question, so a refusal leaves the preview as it was.
    preview_.Stop();
    // The old-film clip starts from its first frame for every render.
    if (doc_.EffectValues.OldFilm != 0) {
        TEffectContext& effects = EffectContext();
        // Without the clip the effect leaves the overlay out; the log says why.
        const MediaError e = effects.OverlayClipOpen()
                                 ? effects.RewindOverlayClip()
                                 : effects.OpenOverlayClip(ProgramDir() + QStringLiteral("data/oldfilm.dat"));
        if (e.IsError())
            LogMessage(e.Text());
    }
    // Must precede Snapshots()->Current() below, or the hook would be built from the stack as last
    // committed.
    doc_.CommitLayers();
    std::vector<TSourceFields> sources;
    for (const TList_item& item : doc_.SourceList) {
        TSourceFields s;
        s.FileName = item.FileName;
        s.BitRateText = item.BitRateText;
        s.AudioBitRateText = item.AudioBitRateText;
        s.FrameRateText = item.FrameRateText;
        s.Width = item.Width;
        s.Height = item.Height;
        sources.push_back(s);
    }
    form_->Prepare(std::move(sources), TRenderHook::FromSnapshot(doc_.Snapshots()->Current(), EffectContext()));
    CentreOnScreen(form_);
    form_->open();
    return true;
}
