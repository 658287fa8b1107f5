/*
 * Takes the extension only from a dot after the last slash, so "/a.b/Page.HTML" gives ".html" and
 * "/a.b/readme" gives none.
 */
#include "core/document/DocumentKind.h"

#include "core/platform/Cp1251.h"

namespace pelm {

std::string LowerCaseExtension(const std::string& fileName) {
    size_t slash = fileName.find_last_of('/');
    size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return cp1251::LowerCase(fileName.substr(dot));
}

}  // namespace pelm
