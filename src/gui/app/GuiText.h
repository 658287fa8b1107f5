#pragma once
// Conversions at the edge between the core's bytes and Qt's Unicode strings.
//
// Document text is in the document's character model: Windows-1251 bytes or
// UTF-8 (TCharModel). Settings values and tag names are Windows-1251 bytes. File
// names are kept as the file system spells them (QFile::encodeName), also where
// they are stored in pelm.ini (recent files, caret memory), so that any name the
// system can open survives the round trip.
#include <QString>
#include <string>
#include <string_view>

#include "core/check/CheckText.h"
#include "core/platform/UserFolders.h"

namespace pelm {

class TCustomCodeEdit;

// The character model of the document's text in the buffer, as the checkers
// read it.
TTextModel DocumentTextModel(const TCustomCodeEdit& editor);

// Document text to Qt's and back, in the editor's model. A byte that is not
// UTF-8 shows as U+FFFD; a character a Windows-1251 document has no byte for
// is left out (see FirstCharacterNotHeld to ask before).
QString FromDocument(std::string_view bytes, const TCustomCodeEdit& editor);
std::string ToDocument(const QString& text, const TCustomCodeEdit& editor);
// The first character of text the editor's document has no bytes for (a
// single-byte document and a character beyond its code page); 0 when it
// holds all of them.
char32_t FirstCharacterNotHeld(const QString& text, const TCustomCodeEdit& editor);

QString FromCp1251(std::string_view bytes);
std::string ToCp1251(const QString& text);

std::string FileNameBytes(const QString& fileName);
QString FileNameFromBytes(std::string_view bytes);

// An error message from the core: UTF-8 when it is valid UTF-8 (messages that
// quote file names), otherwise Windows-1251.
QString MessageText(std::string_view bytes);

// The name without its folders ("/a/b/index.html" -> "index.html").
QString FileNamePart(const QString& fileName);

// Why a private folder is refused, as the end of a sentence that names it:
// "Папка «…» " + FolderProblemText(check).
QString FolderProblemText(const FolderCheck& check);

}  // namespace pelm
