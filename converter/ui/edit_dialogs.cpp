/*
 * Runs the clip, crop and effect dialogs in one pattern: stop the preview, run the dialog on the
 * entry, and tell the queue only after OK. Each dialog is created at first use with the window as
 * its parent, which deletes it, and is kept for later calls.
 */
#include "converter/ui/edit_dialogs.h"

#include "converter/queue_presenter.h"
#include "converter/ui/clip_form.h"
#include "converter/ui/crop_form.h"
#include "converter/ui/effect_form.h"
#include "effects/effect_context.h"
#include "converter/ui/quorvane_preview_panel.h"

EditDialogs::EditDialogs(QuorvaneDocument& doc, QueuePresenter& queue, QuorvanePreviewPanel& preview,
                         QWidget* window)
    : QObject(window), doc_(doc), queue_(queue), preview_(preview), window_(window)
{
}

TForm_clip& EditDialogs::ClipForm()
{
    if (!clip_)
        clip_ = new TForm_clip(doc_, preview_, window_);
    return *clip_;
}

void EditDialogs::EditClip(const QModelIndex& entry)
{
    // The dialog runs its own event loop, during which rows may move or go. A persistent index
    // follows its row and turns invalid when the row is removed, which the test after Run relies
    // on.
    const QPersistentModelIndex keep(entry);
    preview_.Presenter().Stop();
    if (ClipForm().Run(keep) == QDialog::Accepted && keep.isValid())
        queue_.ClipAccepted(keep);
}

TForm_crop& EditDialogs::CropForm()
{
    if (!crop_)
        crop_ = new TForm_crop(doc_, window_);
    return *crop_;
}

void EditDialogs::EditCrop(const QModelIndex& entry)
{
    const QPersistentModelIndex keep(entry);
    preview_.Presenter().Stop();
    TForm_crop& form = CropForm();
    // The presenter belongs to the reused form, so the kept size can still be read after the
    // dialog has closed.
    if (form.Run(keep) == QDialog::Accepted && keep.isValid())
        queue_.CropAccepted(keep, form.presenter().View().Width, form.presenter().View().Height);
}

TForm_effect& EditDialogs::EffectForm()
{
    if (!effect_)
        effect_ = new TForm_effect(doc_, EffectContext(), window_);
    return *effect_;
}

void EditDialogs::EditEffect(const QModelIndex& entry)
{
    const QPersistentModelIndex keep(entry);
    preview_.Presenter().Stop();
    if (EffectForm().Run(keep) == QDialog::Accepted && keep.isValid())
        queue_.EffectAccepted(keep);
}
