#pragma once
// The document's file changed on disk by another program. The file's state
// (core/platform/FileIdentity.h) is remembered at every load and save; when
// the main window gets the focus back, and before Save writes over the file,
// a changed file leads to the question: reload it (unsaved changes are lost
// only after a second question), keep the editor's text (the next Save writes
// over that state of the file without asking again), or save the text under
// another name. A file that is gone: keep the text (the document counts as
// modified, and Save creates the file again) or close the document; before
// Save, whether to create it again. A file another program has turned into a
// symbolic link is named so, and keeping the editor's text replaces the link
// with a file after a second question: nothing is ever written through it.
// Each change is asked about once; a changed file is never written over
// silently.
#include <QObject>
#include <QString>
#include <functional>

#include "core/platform/FileIdentity.h"
#include "gui/app/TDocumentSession.h"

namespace pelm {

class Prompts;
class TEncodingController;
class TfrMain;

class TDiskChangeController : public QObject, public TDocumentFileHooks {
    Q_OBJECT
public:
    // closeDocument replaces the document by a new one without asking.
    TDiskChangeController(TfrMain& main, Prompts& prompts, TEncodingController* encoding,
                          std::function<void()> closeDocument);

    void BeforeLoad(const QString& fileName, bool setName) override;
    void AfterLoad() override;
    void BeforeSave() override {}
    void AfterSave() override;
    SaveOver BeforeSaveOver() override;

    // The document's file state as remembered at its last load or save; none
    // for a new document (or one whose state could not be told).
    std::optional<FileIdentity> KnownIdentity() const;
    // The document became a recovered text bound to fileName ("" for a new
    // document), whose state the program that wrote the text remembered as
    // known: the next activation or Save asks when the file differs from it.
    void AdoptRecovered(const QString& fileName, const std::optional<FileIdentity>& known);

    // Looks at the file now, as the window's activation does (after the event
    // has been handled, and only while no modal box is open).
    void CheckNow();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Occasion { Activation, Save };
    // The question about a changed file; what a save is to do after it.
    SaveOver askChanged(const FileIdentity& now, Occasion occasion);
    SaveOver askVanished(const FileIdentity& now, Occasion occasion);
    // Reads the file again in the encoding it was read in; false when the
    // user would rather keep the unsaved changes.
    bool reload();
    // The file was no symbolic link at the last load or save and is one now.
    bool becameLink(const FileIdentity& now) const;

    TfrMain& main_;
    Prompts& prompts_;
    TEncodingController* encoding_;
    std::function<void()> closeDocument_;
    TDiskWatch watch_;
    // The document's file as the watch knows it ("" for a new document).
    QString file_;
    std::optional<FileIdentity> loading_;
    QString loadingFile_;
    // The state of the file (a link) the user chose to replace with a file.
    std::optional<FileIdentity> replaceLink_;
    bool checkQueued_ = false;
    bool busy_ = false;
};

}  // namespace pelm
