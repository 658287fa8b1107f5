#pragma once
// The main window's part in the document's encoding: the codec attached to the
// editor's lines, the status panel that names the encoding, the "Кодировка"
// submenu of the Service menu (also shown by a click on the panel), the
// read-only state of a file whose text the editor cannot hold, the question
// before a save the encoding cannot hold, the memory of a chosen encoding
// in pelm.ini beside the caret position, and the encoding the text declares
// (<meta charset>, http-equiv, <?xml encoding?>, @charset) kept in step with
// the encoding written (TfrMainEncodingDeclaration.cpp).
#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "core/encoding/EncodingDeclaration.h"
#include "core/encoding/TDocumentCodec.h"
#include "gui/app/TDocumentSession.h"

class QAction;
class QMenu;

namespace pelm {

class TfrMain;
class TStatusPanel;

class TEncodingController : public QObject, public TDocumentFileHooks {
    Q_OBJECT
public:
    explicit TEncodingController(TfrMain& main);
    ~TEncodingController() override;

    encoding::TDocumentCodec& Codec() { return codec_; }
    const encoding::TextEncoding& Encoding() const { return codec_.Encoding(); }
    // The document holds characters its file's encoding gave that the editor has
    // no byte for, or bytes that were not text: it is shown, never saved.
    bool ReadOnly() const { return readOnly_; }
    // The encoding of the file's bytes on disk, as the last load found it or
    // the last save wrote it (none for a new document).
    const std::optional<encoding::TextEncoding>& FileEncoding() const { return fileEncoding_; }

    // OpenFrom's steps around the load: how the encoding is found, and, right
    // after a successful load, what it found (status panel, read-only state,
    // the message).
    void BeforeLoad(const QString& fileName, bool setName) override;
    void AfterLoad() override;
    // Before every write of the document: refuses a read-only document, and
    // when the encoding cannot hold the text names the character and offers
    // UTF-8 instead; then names the declarations of the text that disagree
    // with the encoding written (Yes updates them, No saves as is). Throws
    // EAbort when the save is not to happen.
    void BeforeSave() override;
    // A document recovered after a crash: the encoding its file had and the
    // model of its text (UTF-8 or Windows-1251), editable.
    void Restore(const encoding::TextEncoding& e, bool utf8Text = false);
    // A character a Windows-1251 document has no byte for is to be inserted:
    // names it and offers to make the document a UTF-8 one (its text stays the
    // same). True when the document is UTF-8 now.
    bool OfferUtf8(char32_t character);
    // After a save: a chosen encoding is remembered for the file.
    void Remember();
    void AfterSave() override;

    // "Открыть заново в кодировке…": reloads the file in e, asking first about
    // unsaved changes. "Сохранять в кодировке…": the encoding of the next save,
    // with the offer to make the text's declaration name it.
    void ReopenIn(const encoding::TextEncoding& e);
    void SaveIn(const encoding::TextEncoding& e);
    // The next load reads the file in the encoding it was last read or written
    // in (the reload of a file another program changed), and leaves whether
    // the user chose that encoding as it was. Off again after that load, or
    // with KeepEncodingForReload(false) when the reload does not happen.
    void KeepEncodingForReload(bool keep);

    TStatusPanel* barEncoding = nullptr;
    QMenu* pnkServiceEncoding = nullptr;
    QMenu* pnkServiceEncodingReopen = nullptr;
    QMenu* pnkServiceEncodingSave = nullptr;
    // The panel's context menu: the same two submenus.
    QMenu* pppEncoding = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The declarations that name another encoding than the one written.
    std::vector<encoding::DeclarationSite> disagreeingDeclarations() const;
    // Asks whether those declarations are to name the save encoding, and
    // rewrites them as one undoable step on Yes. onSave: the question before a
    // save, whose Cancel abandons it (EAbort) and whose No is remembered for
    // the same disagreement until the document is replaced.
    void offerDeclarationUpdate(bool onSave);
    void updateDeclarations(const std::vector<encoding::DeclarationSite>& sites);
    void showEncoding();
    void updateItems();
    // The key of the encoding remembered for a file; none for a name no key can hold.
    static std::optional<std::string> memoryKey(const QString& fileName);

    TfrMain& main_;
    encoding::TDocumentCodec codec_;
    std::optional<encoding::TextEncoding> reopenWith_;
    // The encoding of the file's bytes on disk: found at the last load, or
    // written by the last save.
    std::optional<encoding::TextEncoding> fileEncoding_;
    // KeepEncodingForReload armed the next load; the load under way is one.
    bool keepNext_ = false;
    bool keeping_ = false;
    bool readOnly_ = false;
    // The encoding was chosen by the user (or remembered from such a choice),
    // not found in the bytes.
    bool chosen_ = false;
    // The disagreement the user chose to save as it is (see offerDeclarationUpdate).
    std::string keptDeclarations_;
};

}  // namespace pelm
