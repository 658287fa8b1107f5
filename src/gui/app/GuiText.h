#pragma once
// Conversions at the edge between the 8-bit core and Qt's Unicode strings.
//
// Document text, settings values and tag names are Windows-1251 bytes. File
// names are kept as the file system spells them (QFile::encodeName), also where
// they are stored in pelm.ini (recent files, caret memory), so that any name the
// system can open survives the round trip.
#include <QString>
#include <string>
#include <string_view>

#include "core/check/CheckText.h"
#include "core/platform/UserFolders.h"

namespace pelm {

// The character model of the document's text in the buffer, as the checkers
// read it: every file is decoded into Windows-1251 when it is loaded.
inline TTextModel DocumentTextModel() { return TTextModel::Cp1251; }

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
