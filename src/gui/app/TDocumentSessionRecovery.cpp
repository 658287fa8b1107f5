// The document session's part in crash recovery: a recovered text becomes the
// document, modified, bound to the file it was to be saved in.
#include "gui/app/TDocumentSession.h"

#include "gui/editor/TCodeEdit.h"

namespace pelm {

void TDocumentSession::OpenRecovered(const QString& fileName, std::optional<DocumentKind> kind,
                                     const TCodeEditStringList& lines, TLineBreakFormat lineBreaks,
                                     bool mixedLineBreaks, TBufferCoord caret) {
    TCodeEditStringList& buffer = editor_.Lines();
    {
        BatchGuard batch(buffer);
        buffer.Clear();
        buffer.AppendLines(lines);
    }
    // A save writes the lines back with the breaks the file had; mixed breaks
    // are asked about again, as after a load.
    buffer.SetLineBreakFormat(lineBreaks, mixedLineBreaks);
    lineBreaksConfirmed_ = false;
    docFileName_ = fileName;
    TCustomCodeEdit& model = editor_.Model();
    model.DiscardUndo();
    model.SetCaretPos(caret);
    model.EnsureCaretVisible();
    OnTitleChanged.Notify();
    if (kind) SelectKind(*kind);
    ModFlag(true);
}

}  // namespace pelm
