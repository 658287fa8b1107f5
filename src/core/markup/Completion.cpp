/*
 * Builds the completion list for a markup context and orders it by what is typed. BuildCompletion
 * records the caret, the word's bounds and the zone, then hands over to one helper per zone. Those
 * helpers append items: tag names (from the tag index in HTML, from the document's own elements in
 * XML), closing tags with the open elements first, attributes not yet in the tag, attribute values
 * with files or the colour mixer, entities of the character list, and CSS properties and values.
 * FilterCompletion then returns indices into that list, and FileItems lists a folder beside the
 * document. Items are built in field order: Label, Text, CaretOffset, Description, Kind, Obsolete.
 */
#include "core/markup/Completion.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "core/authoring/CharList.h"
#include "core/markup/MarkupText.h"
#include "core/markup/TMarkupSource.h"
#include "core/markup/TTagIndex.h"
#include "core/markup/TagPairs.h"

namespace pelm {

namespace {

// How much of an XML document is read for its element names.
constexpr size_t kXmlNamesBytes = size_t{2} << 20;

unsigned char At(std::string_view text, int i) {
    return i >= 0 && i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[static_cast<size_t>(i)]) : 0;
}

std::string Lower(std::string_view s) { return InCase(s, false); }

// Every tag of the index, in the chosen case, with suffix appended to its Text (">" for closing
// tags). Names whose lower-cased form is in skip are left out, so skip must hold lower-case keys.
void AddTags(const TTagIndex& index, bool upper, std::vector<TCompletionItem>& out, TCompletionKind kind,
             const std::string& suffix, const std::set<std::string>& skip) {
    for (const TTagInfo& t : index.Tags()) {
        const std::string name = InCase(t.Name, upper);
        if (skip.count(Lower(name))) continue;
        out.push_back({name, name + suffix, -1, t.Comment, kind, false});
    }
}

// The element names of an XML document, in order of first appearance.
std::vector<std::string> DocumentNames(TMarkupSource& src, TTextPos except) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    // No index is given, so names are paired by the document alone; duplicates are dropped with
    // their case kept.
    TTagPairs pairs(src, nullptr);
    pairs.Forward(TTextPos{0, 0}, kXmlNamesBytes, [&](const TTagRef& t) {
        // The name whose end is the caret is the one being typed, so it is not offered as a
        // completion of itself.
        if (t.NameLine == except.Line && t.NameEnd == except.Pos) return true;  // the one being typed
        if (seen.insert(t.Name).second) names.push_back(t.Name);
        return true;
    });
    return names;
}

void TagItems(TMarkupSource& src, const TTagIndex& index, const TMarkupContext& ctx, const TCompletionSettings& s,
              TCompletion& c) {
    // HTML offers the index's tags; any other markup offers the names the document already uses.
    if (src.IsHtml()) {
        AddTags(index, s.UpperCaseTags, c.Items, TCompletionKind::Tag, "", {});
        return;
    }
    for (const std::string& name : DocumentNames(src, ctx.Pos)) c.Items.push_back({name, name, -1, {}, TCompletionKind::Tag});
}

void ClosingItems(TMarkupSource& src, const TTagIndex& index, const TMarkupContext& ctx,
                  const TCompletionSettings& s, TCompletion& c) {
    // Inside a script or style block only its own closing tag.
    if (!ctx.RawElement.empty()) {
        c.Items.push_back({ctx.RawElement, ctx.RawElement + ">", -1, {}, TCompletionKind::ClosingTag});
        return;
    }
    TTagPairs pairs(src, &index);
    // The elements open here, innermost first, written as they were opened.
    std::set<std::string> offered;
    // Up to 32 open elements at the tag's "<", innermost first.
    for (const TTagRef& open : pairs.OpenElements(ctx.TagStart, 32)) {
        // In HTML "DIV" and "div" open twice give one item; in XML the case tells names apart.
        const std::string key = src.IsHtml() ? Lower(open.Name) : open.Name;
        if (!offered.insert(key).second) continue;
        std::string description;
        // Only HTML gets a description from the index.
        if (const TTagInfo* t = src.IsHtml() ? index.Find(open.Name) : nullptr) description = t->Comment;
        c.Items.push_back({open.Name, open.Name + ">", -1, description, TCompletionKind::ClosingTag});
    }
    if (src.IsHtml()) {
        std::vector<TCompletionItem> rest;
        // The HTML tags not already offered follow the open ones; offered holds lower-case keys in
        // HTML, as AddTags expects. Void elements are dropped because they have no closing tag.
        AddTags(index, s.UpperCaseTags, rest, TCompletionKind::ClosingTag, ">", offered);
        for (TCompletionItem& i : rest)
            if (!index.IsVoid(i.Label)) c.Items.push_back(std::move(i));
        return;
    }
    for (const std::string& name : DocumentNames(src, ctx.Pos))
        if (offered.insert(name).second) c.Items.push_back({name, name + ">", -1, {}, TCompletionKind::ClosingTag});
}

void AttributeItems(TMarkupSource& src, const TTagIndex& index, const TMarkupContext& ctx, TCompletion& c) {
    if (!src.IsHtml()) return;
    const std::string_view text = src.Text(ctx.Pos.Line);
    // An attribute whose "=" follows already gets its name only.
    int after = c.WordEnd;
    while (IsBlank(At(text, after))) ++after;
    const bool hasValue = At(text, after) == '=';
    for (const TAttributeInfo& a : index.AttributesOf(ctx.Tag)) {
        bool present = false;
        // Attributes already in the tag are skipped, compared with SameName; the one being typed
        // is not in ctx.Attributes, so it is still offered.
        for (const std::string& p : ctx.Attributes) present = present || SameName(p, a.Name);
        if (present) continue;
        TCompletionItem item{a.Name, a.Name, -1, a.Comment, TCompletionKind::Attribute, a.Obsolete};
        // Attributes that are not boolean get an empty value with the caret inside it: "href"
        // becomes `href=""` with CaretOffset 4 + 2 = 6, just after the first quote.
        if (!hasValue && a.Kind != TAttributeKind::Boolean) {
            item.Text = a.Name + "=\"\"";
            item.CaretOffset = static_cast<int>(a.Name.size()) + 2;
        }
        c.Items.push_back(std::move(item));
    }
}

void ValueItems(TMarkupSource& src, const TTagIndex& index, const TMarkupContext& ctx, const TCompletionSettings& s,
                TCompletion& c) {
    if (!src.IsHtml()) return;
    const std::optional<TAttributeInfo> a = index.Attribute(ctx.Tag, ctx.Attribute);
    // A tag and attribute the index does not know give no values.
    if (!a) return;
    // Without a quote yet the value gets its quotes.
    auto wrap = [&](const std::string& v) { return ctx.Quote ? v : "\"" + v + "\""; };
    for (const std::string& v : a->Values) c.Items.push_back({v, wrap(v), -1, a->Comment, TCompletionKind::Value});
    if (a->Kind == TAttributeKind::File && !s.DocumentFolder.empty()) {
        const std::string_view text = src.Text(ctx.Pos.Line);
        // The value typed so far, from its start (past any opening quote) to the caret, such as
        // "img/lo".
        const std::string_view typed = text.substr(static_cast<size_t>(ctx.WordStart),
                                                   static_cast<size_t>(ctx.Pos.Pos - ctx.WordStart));
        for (TCompletionItem& f : FileItems(s.DocumentFolder, typed)) {
            // Only files get quotes; folders are left as they are, since accepting one leads on to
            // its files.
            if (!ctx.Quote && f.Kind == TCompletionKind::File) f.Text = wrap(f.Text);
            c.Items.push_back(std::move(f));
        }
    }
    // The colour item has an empty label and text; the popup supplies its name.
    if (a->Kind == TAttributeKind::Colour) c.Items.push_back({"", "", -1, a->Comment, TCompletionKind::Colour});
}

void EntityItems(const TCompletionSettings& s, TCompletion& c) {
    if (!s.Chars) return;
    std::set<std::string> seen;
    for (const TCharEntry& e : *s.Chars) {
        // Only codes beginning with "&" are entities, and each code is offered once.
        if (e.Code.empty() || e.Code[0] != '&' || !seen.insert(e.Code).second) continue;
        c.Items.push_back({e.Code, e.Code, -1, e.Description, TCompletionKind::Entity});
    }
}

void CssItems(const TTagIndex& index, const TMarkupContext& ctx, TCompletion& c) {
    // Property names come with ": " after them, so accepting one leads straight into the value.
    if (ctx.Zone == TMarkupZone::CssProperty) {
        for (const TCssPropertyInfo& p : index.CssProperties())
            c.Items.push_back({p.Name, p.Name + ": ", -1, p.Comment, TCompletionKind::CssProperty});
        return;
    }
    const TCssPropertyInfo* p = index.CssProperty(ctx.CssProperty);
    if (!p) return;
    for (const std::string& v : p->Values) c.Items.push_back({v, v, -1, p->Comment, TCompletionKind::CssValue});
    // The two CSS-wide keywords follow every property's own values.
    for (const char* v : {"inherit", "initial"}) c.Items.push_back({v, v, -1, p->Comment, TCompletionKind::CssValue});
}

// Where the word at the caret ends: a name goes on over name characters, a
// value up to its quote.
int WordEnd(const TMarkupContext& ctx, std::string_view text) {
    int e = ctx.Pos.Pos;
    switch (ctx.Zone) {
        case TMarkupZone::TagName:
        case TMarkupZone::ClosingTagName:
        case TMarkupZone::AttributeName:
            while (IsNameChar(At(text, e))) ++e;
            break;
        case TMarkupZone::CssProperty:
            while (At(text, e) == '-' || ((At(text, e) | 0x20) >= 'a' && (At(text, e) | 0x20) <= 'z')) ++e;
            break;
        default: break;
    }
    return e;
}

}  // namespace

TCompletion BuildCompletion(TMarkupSource& src, const TTagIndex& index, const TMarkupContext& ctx,
                            const TCompletionSettings& s) {
    TCompletion c;
    c.Pos = ctx.Pos;
    c.Zone = ctx.Zone;
    c.WordStart = ctx.WordStart;
    // Computed before the helpers run, because AttributeItems reads c.WordEnd.
    c.WordEnd = WordEnd(ctx, src.Text(ctx.Pos.Line));
    switch (ctx.Zone) {
        case TMarkupZone::TagName: TagItems(src, index, ctx, s, c); break;
        case TMarkupZone::ClosingTagName: ClosingItems(src, index, ctx, s, c); break;
        case TMarkupZone::AttributeName: AttributeItems(src, index, ctx, c); break;
        case TMarkupZone::Value: ValueItems(src, index, ctx, s, c); break;
        case TMarkupZone::Entity:
            // Entities are listed only for HTML.
            if (src.IsHtml()) EntityItems(s, c);
            break;
        case TMarkupZone::CssProperty:
        case TMarkupZone::CssValue: CssItems(index, ctx, c); break;
        default: break;
    }
    return c;
}

// Three buckets keep the input order: prefix matches, then matches found elsewhere, then colour
// items whatever is typed. With typed empty, find returns 0 for every label, so the list comes
// back whole with the colour mixer moved last. For "on", "onclick" is a prefix match and "button"
// an inner one.
std::vector<int> FilterCompletion(const std::vector<TCompletionItem>& items, std::string_view typed) {
    std::vector<int> prefix, inside, mixer;
    const std::string key = Lower(typed);
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].Kind == TCompletionKind::Colour) {
            mixer.push_back(static_cast<int>(i));
            continue;
        }
        const std::string label = Lower(items[i].Label);
        const size_t at = label.find(key);
        if (at == 0) prefix.push_back(static_cast<int>(i));
        else if (at != std::string::npos) inside.push_back(static_cast<int>(i));
    }
    prefix.insert(prefix.end(), inside.begin(), inside.end());
    prefix.insert(prefix.end(), mixer.begin(), mixer.end());
    return prefix;
}

std::vector<TCompletionItem> FileItems(const std::string& documentFolder, std::string_view typed) {
    // sub is what is typed up to and including its last "/": "img/lo" gives "img/", and "logo"
    // gives "".
    const size_t slash = typed.rfind('/');
    const std::string sub = slash == std::string_view::npos ? std::string() : std::string(typed.substr(0, slash + 1));
    // Nothing above the document's folder, nor absolute paths.
    if (!sub.empty() && (sub[0] == '/' || sub.find("../") != std::string::npos)) return {};
    std::vector<TCompletionItem> folders, files;
    // DocumentFolder ends with "/", so plain concatenation makes the path.
    DIR* dir = ::opendir((documentFolder + sub).c_str());
    if (!dir) return {};
    while (const dirent* e = ::readdir(dir)) {
        // Names beginning with "." are skipped, which covers "." and ".." as well as hidden
        // entries.
        if (e->d_name[0] == '.') continue;
        struct stat st;
        const std::string path = documentFolder + sub + e->d_name;
        // Entries that stat cannot read are skipped, and so are entries that are neither folders
        // nor regular files.
        if (::stat(path.c_str(), &st) != 0) continue;
        const std::string label = sub + e->d_name;
        if (S_ISDIR(st.st_mode)) folders.push_back({label + "/", label + "/", -1, {}, TCompletionKind::Folder});
        else if (S_ISREG(st.st_mode)) files.push_back({label, label, -1, {}, TCompletionKind::File});
    }
    ::closedir(dir);
    // Labels are sorted byte-wise, and folders come before files.
    auto byLabel = [](const TCompletionItem& a, const TCompletionItem& b) { return a.Label < b.Label; };
    std::sort(folders.begin(), folders.end(), byLabel);
    std::sort(files.begin(), files.end(), byLabel);
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}

}  // namespace pelm
