/*
 * Builds the attributes and lookup tables of a highlighter from its TLanguageSpec. Each attribute
 * row becomes one attribute, and each token kind gets a pointer to its row's attribute (or null)
 * plus an optional role. The spec's main window overrides are applied later, as one configuration.
 */
#include "core/highlight/TLanguageHighlighter.h"

namespace pelm {

TLanguageHighlighter::TLanguageHighlighter(const TLanguageSpec& tables) : spec_(tables) {
    for (const TAttributeSpec& a : tables.attributes) {
        THighlighterAttributes* attr = AddAttribute(a.name);
        attr->SetForeground(a.foreground);
        attr->SetBackground(a.background);
        attr->SetStyle(a.style);
        byRow_.push_back(attr);
    }
    for (const TKindSpec& k : tables.kinds) {
        // at() throws for a row past the attribute table. A kind with kNoAttribute gets null,
        // which TokenAttribute then returns at the end of a line.
        THighlighterAttributes* attr = k.attribute == kNoAttribute ? nullptr : byRow_.at(static_cast<size_t>(k.attribute));
        kindAttri_.push_back(attr);
        // Roles outside 0..5 are skipped. Two kinds may give the same role to the same attribute
        // without error.
        if (k.role >= 0 && k.role < static_cast<int>(std::size(roles_))) {
            if (roles_[k.role] && roles_[k.role] != attr)
                throw EHighlighterError(Format("Role %d given to two attributes", k.role));
            roles_[k.role] = attr;
        }
    }
    // Starting at the end-of-line kind makes AtLineEnd true before any line has been scanned.
    kind_ = tables.endOfLineKind;
    SetDefaultFilter(tables.builtInFilter);
    FinishConstruction();
}

THighlighterAttributes* TLanguageHighlighter::RoleAttribute(int role) const {
    if (role < 0 || role >= static_cast<int>(std::size(roles_))) return nullptr;
    return roles_[role];
}

TCharSet TLanguageHighlighter::WordCharSet() const {
    TCharSet set = spec_.wordChars;
    if (ScanEncoding() == TScanEncoding::Utf8) set.AddRange(128, 255);
    return set;
}

void TLanguageHighlighter::ApplyMainWindowColours() {
    BeginConfiguration();
    for (const TAttributeOverride& o : spec_.mainWindowOverrides) {
        THighlighterAttributes* a = Attribute(o.attribute);
        // Only the fields an override actually sets are changed; the rest keep their values.
        if (o.foreground) a->SetForeground(*o.foreground);
        if (o.background) a->SetBackground(*o.background);
        if (o.style) a->SetStyle(*o.style);
    }
    SetDefaultFilter(spec_.builtInFilter);
    ConfigurationFinished();
}

}  // namespace pelm
