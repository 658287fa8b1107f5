// The recovery journal's start-up: the texts of programs that ended without
// saving them are offered one by one; files that cannot be read, whatever is
// wrong with them, are named together in one question at the end, so that
// none of them holds up the others.
#include "gui/app/TRecoveryController.h"

#include <QDateTime>
#include <QLocale>

#include <cerrno>
#include <unistd.h>

#include "core/encoding/TextEncoding.h"
#include "core/platform/FileCheck.h"
#include "core/recovery/RecoveryFiles.h"
#include "gui/app/Commands.h"
#include "gui/app/GuiText.h"
#include "gui/app/Prompts.h"
#include "gui/app/TDiskChangeController.h"
#include "gui/app/TfrMain.h"
#include "gui/app/TfrMainEncoding.h"
#include "gui/editor/TCodeEdit.h"

namespace pelm {

struct TRecoveryController::BadFile {
    // Locked while the question is open; none for a file that was not claimed.
    std::unique_ptr<TRecoveryClaim> claim;
    std::string path;
    QString reason;
};

namespace {

// The most files the question names one by one.
constexpr size_t ListedFiles = 20;

QString ProblemText(TJournalProblem problem, const std::string& detail, uint64_t size) {
    switch (problem) {
        case TJournalProblem::None: break;
        case TJournalProblem::CannotOpen: return QStringLiteral("файл не открывается: ") + MessageText(detail);
        case TJournalProblem::NotOwned:
            return QStringLiteral("файл принадлежит другому пользователю или его могут менять другие");
        case TJournalProblem::TooLarge:
            return QStringLiteral("файл слишком велик (%1 МБ): документ такого размера здесь не поместится в памяти")
                .arg(static_cast<qulonglong>(size >> 20));
        case TJournalProblem::NotRecovery: return QStringLiteral("это не файл восстановления");
        case TJournalProblem::NewerFormat: return QStringLiteral("он записан более новой версией программы");
        case TJournalProblem::Truncated: return QStringLiteral("файл обрезан");
        case TJournalProblem::Corrupt: return QStringLiteral("файл повреждён");
        case TJournalProblem::BaseChanged:
            return QStringLiteral("файл документа, к которому записаны изменения, с тех пор изменён или удалён");
        case TJournalProblem::Mismatch:
            return QStringLiteral("восстановленный текст не совпал с записанным");
    }
    return QString();
}

// "1 файл", "2 файла", "5 файлов"
QString Files(size_t n) {
    const size_t tens = n % 100, ones = n % 10;
    const char* word = tens >= 11 && tens <= 14 ? "файлов" : ones == 1 ? "файл" : ones >= 2 && ones <= 4 ? "файла" : "файлов";
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(word);
}

}  // namespace

bool TRecoveryController::checkFolder() {
    const FolderCheck check = CheckPrivateFolder(store_.Folder());
    // No folder yet (or no home to have one in): nothing was left there.
    if (check.problem == FolderProblem::NoHome || (check.problem == FolderProblem::CannotCreate && check.error == ENOENT))
        return false;
    if (check.Ok()) return true;
    prompts_.showError(&main_, QStringLiteral("Папка файлов восстановления \"") + FileNameFromBytes(store_.Folder()) +
                                   QStringLiteral("\" ") + FolderProblemText(check) +
                                   QStringLiteral(". Файлы из неё не предлагаются для восстановления, и несохранённый "
                                                  "текст в неё не записывается."));
    return false;
}

void TRecoveryController::OfferRecovery() {
    std::vector<BadFile> bad;
    RunCommand(&main_, prompts_, [&] {
        if (!checkFolder()) return;
        std::vector<std::string> refused;
        std::vector<std::unique_ptr<TRecoveryClaim>> claims = store_.ClaimOrphans(&refused);
        for (const std::string& path : refused)
            bad.push_back({nullptr, path, ProblemText(TJournalProblem::NotOwned, std::string(), 0)});
        // A file no document could be is refused before it is read.
        const uint64_t limit = SpareMemory();
        std::vector<std::pair<std::unique_ptr<TRecoveryClaim>, TJournalInfo>> good;
        for (auto& claim : claims) {
            TJournalInfo info = PeekJournal(claim->Path(), limit);
            const std::string path = claim->Path();
            if (info.Ok()) good.emplace_back(std::move(claim), std::move(info));
            else bad.push_back({std::move(claim), path, ProblemText(info.problem, info.detail, info.size)});
        }
        for (auto& [claim, info] : good) {
            try {
                if (offer(claim, info, bad)) break;
            } catch (const EAbort&) {
                // The save question was cancelled: this text waits for the next start.
            }
        }
        // The claims of texts left for later are let go here; the bad ones
        // stay locked until they are answered for.
        good.clear();
    });
    if (!bad.empty()) RunCommand(&main_, prompts_, [&] { reportBadFiles(bad); });
}

bool TRecoveryController::offer(std::unique_ptr<TRecoveryClaim>& held, const TJournalInfo& info,
                                std::vector<BadFile>& bad) {
    TRecoveryClaim& claim = *held;
    const QString name = info.fileName.empty() ? NewDocumentName : FileNameFromBytes(info.fileName);
    const QString when =
        QLocale::system().toString(QDateTime::fromSecsSinceEpoch(info.writtenAt), QLocale::ShortFormat);
    const QString text = QStringLiteral("Восстановить несохранённый текст?\n\nДокумент: \"") + FileNamePart(name) +
                         QLatin1Char('"') +
                         (info.fileName.empty() ? QString() : QStringLiteral("\n(") + name + QLatin1Char(')')) +
                         QStringLiteral("\nТекст записан: ") + when +
                         QStringLiteral("\n\n«Нет» удалит этот текст, «Отмена» оставит его до следующего запуска.");
    switch (prompts_.askYesNoCancel(&main_, QStringLiteral("Вопрос"), text)) {
        case PromptAnswer::Yes: break;
        case PromptAnswer::Cancel: return false;
        case PromptAnswer::No: {
            const QString sure = QStringLiteral("Удалить несохранённый текст документа \"") + FileNamePart(name) +
                                 QStringLiteral("\" безвозвратно?");
            if (prompts_.askYesNoCancel(&main_, QStringLiteral("Вопрос"), sure) == PromptAnswer::Yes) claim.Discard();
            return false;
        }
    }
    TRecoveredText r = RecoverJournal(claim.Path(), SpareMemory());
    if (!r.Ok()) {
        // Named with the others that cannot be read.
        const std::string path = claim.Path();
        bad.push_back({std::move(held), path, ProblemText(r.problem, r.detail, 0)});
        return false;
    }
    main_.CheckFileSave();
    // The text being replaced takes its journal with it, before the
    // recovered file becomes this program's own.
    pause_.stop();
    limit_.stop();
    slice_.stop();
    journal_->Stop();
    writer_->Remove();
    writer_->Flush();
    dirty_ = firstRecord_ = false;
    store_.Adopt(claim);
    // Its text is not its file's: the next journal starts from a snapshot,
    // which takes the adopted file's place.
    restoring_ = true;
    fileBaseAllowed_ = false;
    try {
        const auto parsed = encoding::ParseEncodingName(r.encodingName);
        main_.Encoding()->Restore(parsed ? encoding::TextEncoding{r.encodingName, r.bom} : encoding::Windows1251(),
                                  r.utf8);
        std::optional<DocumentKind> kind;
        if (r.kind >= 0 && r.kind < KindCount()) kind = static_cast<DocumentKind>(r.kind);
        main_.Session().OpenRecovered(name, kind, *r.lines, r.lineBreaks, r.mixedLineBreaks,
                                      TBufferCoord{r.caretColumn, r.caretLine});
        r.lines.reset();
        // The file is watched from the state the crashed program knew: a
        // change made before or after the crash is asked about before it is
        // written over.
        if (TDiskChangeController* disk = main_.DiskChange())
            disk->AdoptRecovered(r.fileName.empty() ? QString() : name, r.knownFile);
    } catch (...) {
        restoring_ = false;
        throw;
    }
    restoring_ = false;
    journal_->MarkClean();
    changed();
    return true;
}

void TRecoveryController::reportBadFiles(std::vector<BadFile>& bad) {
    QString text = QStringLiteral("Не удалось прочитать ") + Files(bad.size()) + QStringLiteral(" восстановления:\n");
    for (size_t i = 0; i < bad.size() && i < ListedFiles; ++i)
        text += QStringLiteral("\n• ") + FileNamePart(FileNameFromBytes(bad[i].path)) + QStringLiteral(": ") + bad[i].reason;
    if (bad.size() > ListedFiles) text += QStringLiteral("\n… и ещё ") + Files(bad.size() - ListedFiles);
    text += QStringLiteral("\n\n(") + FileNameFromBytes(store_.Folder()) +
            QStringLiteral(")\n\n«Удалить» удалит эти файлы. «Оставить» оставит их на месте; о них будет сказано "
                           "при следующем запуске.");
    const QStringList buttons{QStringLiteral("Удалить"), QStringLiteral("Оставить")};
    if (prompts_.askChoice(&main_, QStringLiteral("Вопрос"), text, buttons) != 0) return;
    QStringList failed;
    for (BadFile& b : bad) {
        try {
            if (b.claim) b.claim->Discard();
            else if (::unlink(b.path.c_str()) != 0 && errno != ENOENT)
                throw ERecoveryJournal(SystemErrorText(errno));
        } catch (const std::exception& e) {
            failed << FileNameFromBytes(b.path) + QStringLiteral(": ") + MessageText(e.what());
        }
    }
    if (!failed.isEmpty())
        prompts_.showError(&main_, QStringLiteral("Не удалось удалить:\n") + failed.join(QLatin1Char('\n')));
}

}  // namespace pelm
