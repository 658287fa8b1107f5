#include "gui/app/GuiText.h"

#include <QFile>
#include <QStringDecoder>

#include "core/platform/Cp1251.h"
#include "core/platform/Errors.h"
#include "core/editor/TCustomCodeEdit.h"

namespace pelm {

TTextModel DocumentTextModel(const TCustomCodeEdit& editor) {
    return editor.CharModel().SingleByte() ? TTextModel::Cp1251 : TTextModel::Utf8;
}

QString FromDocument(std::string_view bytes, const TCustomCodeEdit& editor) {
    if (editor.CharModel().SingleByte()) return FromCp1251(bytes);
    return QString::fromStdString(TextToUtf8(bytes, TTextModel::Utf8));
}

std::string ToDocument(const QString& text, const TCustomCodeEdit& editor) {
    if (editor.CharModel().SingleByte()) return ToCp1251(text);
    return text.toStdString();
}

// A UTF-8 document can hold any character, so 0 comes back at once. For a Windows-1251 document
// each code point is looked up in turn, with surrogate pairs already joined by toUcs4. A negative
// FromUnicode result means there is no byte for it, and that character is returned: for "ab"
// followed by a Chinese character, the Chinese character.
char32_t FirstCharacterNotHeld(const QString& text, const TCustomCodeEdit& editor) {
    if (!editor.CharModel().SingleByte()) return 0;
    for (const char32_t c : text.toUcs4())
        if (cp1251::FromUnicode(c) < 0) return c;
    return 0;
}

QString FromCp1251(std::string_view bytes) {
    return QString::fromStdString(cp1251::ToUtf8(bytes));
}

std::string ToCp1251(const QString& text) {
    return cp1251::FromUtf8(text.toStdString());
}

std::string FileNameBytes(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

QString FileNameFromBytes(std::string_view bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The decoder is stateless, so one call decodes the whole message. Any invalid sequence sets
// hasError, and then the whole message is read as Windows-1251; the two encodings are never mixed.
QString MessageText(std::string_view bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError()) return text;
    return FromCp1251(bytes);
}

QString FileNamePart(const QString& fileName) {
    // With no slash, lastIndexOf gives -1 and mid(0) returns the whole name. A name that ends in
    // '/' gives an empty string.
    return fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FolderProblemText(const FolderCheck& check) {
    // None and any value not listed fall through to the empty string. Only CannotCreate quotes the
    // system's text for check.error, read through MessageText because it may be in either
    // encoding.
    switch (check.problem) {
        case FolderProblem::None: break;
        case FolderProblem::NoHome:
            return QStringLiteral("не найдена: домашняя папка пользователя не известна (переменная HOME не задана, "
                                  "и в базе пользователей её нет)");
        case FolderProblem::CannotCreate:
            return QStringLiteral("не удалось создать: ") + MessageText(SystemErrorText(check.error));
        case FolderProblem::NotFolder: return QStringLiteral("— не папка (файл или символическая ссылка)");
        case FolderProblem::NotOwned: return QStringLiteral("принадлежит другому пользователю");
        case FolderProblem::OthersWrite: return QStringLiteral("открыта для записи другим пользователям");
    }
    return QString();
}

}  // namespace pelm
