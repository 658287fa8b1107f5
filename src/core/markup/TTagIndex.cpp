/*
 * Builds the tag, attribute and CSS property catalogue from files in one folder. attributes.pel
 * supplies per-attribute comments, values, kinds and the global list; css.pel supplies property
 * texts; tags.pel lists the tags, each read with its description and optional own file. Refresh
 * rereads only when the folder signature changes, and while watched_ is set, never after the first
 * read. read clears and rebuilds every table, so pointers from Find and CssProperty, and
 * references from AttributesOf, refer to tables a later read replaces.
 */
#include "core/markup/TTagIndex.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "core/authoring/TagLibrary.h"
#include "core/config/TIniFile.h"
#include "core/highlight/TCssHighlighter.h"
#include "core/markup/MarkupText.h"
#include "core/platform/Cp1251.h"

namespace pelm {

namespace {

// Names from the included list, used by IsVoid only for tags the index does not know.
constexpr const char* kVoidElements[] = {
#include "core/markup/HtmlVoidElements.inc"
};

constexpr const char* kAttributesFile = "attributes.pel";
constexpr const char* kCssFile = "css.pel";

// The "key=value" pairs of a section, split.
std::vector<std::pair<std::string, std::string>> Pairs(const TIniFile& ini, const std::string& section) {
    // The value is everything after the first "=", so "alt=a=b" gives ("alt", "a=b"). A line
    // without "=" gets an empty value, and a line with an empty key is skipped.
    std::vector<std::string> lines;
    ini.IniReadPairs(section, lines);
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        std::string key = line.substr(0, eq);
        if (key.empty()) continue;
        out.emplace_back(std::move(key), eq == std::string::npos ? std::string() : line.substr(eq + 1));
    }
    return out;
}

std::vector<std::string> SplitValues(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    // Splits on "|" and drops empty parts: "a||b|" gives a and b, and an empty text gives nothing.
    while (from <= text.size()) {
        size_t bar = text.find('|', from);
        if (bar == std::string::npos) bar = text.size();
        if (bar > from) out.push_back(text.substr(from, bar - from));
        from = bar + 1;
    }
    return out;
}

// byName_ is keyed through InCase(name, true), both when read stores a tag and when Find looks one
// up.
std::string Key(std::string_view name) { return InCase(name, true); }

}  // namespace

bool IsVoidElement(std::string_view name) {
    for (const char* v : kVoidElements)
        if (SameName(v, name)) return true;
    return false;
}

void TTagIndex::SetFolder(std::string folder) {
    // folder_ is joined directly to file names, so it must end with a separator, or be empty for
    // the current directory. A new folder forces the next Refresh to read.
    if (folder == folder_) return;
    folder_ = std::move(folder);
    read_ = false;
}

std::string TTagIndex::signature() const {
    // Every file of the folder with its size and time of change: a file
    // added, removed, replaced or rewritten changes it.
    std::vector<std::string> entries;
    if (DIR* dir = ::opendir(folder_.empty() ? "." : folder_.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            // Names starting with "." and anything that is not a regular file are skipped. Entries
            // are sorted, so directory order does not change the signature, and an unreadable
            // folder yields an empty one.
            if (e->d_name[0] == '.') continue;
            struct stat st;
            const std::string path = folder_ + e->d_name;
            if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            entries.push_back(std::string(e->d_name) + '\t' + std::to_string(st.st_size) + '\t' +
                              std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec) + '\t' +
                              std::to_string(st.st_ino));
        }
        ::closedir(dir);
    }
    std::sort(entries.begin(), entries.end());
    std::string out;
    for (const std::string& e : entries) out += e + '\n';
    return out;
}

bool TTagIndex::Refresh() {
    // Returns true only when a read happened; reads_ counts them.
    if (watched_ && read_) return false;
    std::string now = signature();
    if (read_ && now == signature_) return false;
    signature_ = std::move(now);
    read();
    read_ = true;
    ++reads_;
    return true;
}

TAttributeInfo TTagIndex::attributeInfo(const std::string& name) const {
    TAttributeInfo a;
    a.Name = name;
    // Attribute tables are keyed in lower case; parts that have no entry keep their defaults.
    const std::string key = cp1251::LowerCase(name);
    if (auto it = comments_.find(key); it != comments_.end()) a.Comment = it->second;
    if (auto it = values_.find(key); it != values_.end()) a.Values = it->second;
    if (auto it = kinds_.find(key); it != kinds_.end()) a.Kind = it->second;
    return a;
}

void TTagIndex::read() {
    tags_.clear();
    byName_.clear();
    comments_.clear();
    values_.clear();
    kinds_.clear();
    globals_.clear();
    css_.clear();

    // Attribute tables and globals_ are built first, because attributeInfo and isGlobal below
    // depend on them.
    const TIniFile attributes(folder_ + kAttributesFile);
    for (auto& [name, text] : Pairs(attributes, "Comment")) comments_[cp1251::LowerCase(name)] = text;
    for (auto& [name, text] : Pairs(attributes, "Values")) values_[cp1251::LowerCase(name)] = SplitValues(text);
    for (auto& [name, text] : Pairs(attributes, "Kind")) {
        const std::string kind = cp1251::LowerCase(text);
        TAttributeKind k = TAttributeKind::Text;
        if (kind == "boolean") k = TAttributeKind::Boolean;
        else if (kind == "colour" || kind == "color") k = TAttributeKind::Colour;
        else if (kind == "file") k = TAttributeKind::File;
        kinds_[cp1251::LowerCase(name)] = k;
    }
    for (auto& [name, text] : Pairs(attributes, "Global")) {
        TAttributeInfo a = attributeInfo(name);
        a.Global = true;
        globals_.push_back(std::move(a));
    }

    readCss();

    std::vector<std::string> list;
    try {
        list = LoadTagList(folder_ + "tags.pel");
    } catch (const std::exception&) {
        // If the tag list cannot be loaded, the attribute and CSS data stay but the index has no
        // tags.
        return;
    }
    for (const std::string& entry : list) {
        // Empty entries, header entries and repeated names are skipped, so the first occurrence of
        // a name wins.
        if (entry.empty() || IsTagHeader(entry) || byName_.count(Key(entry))) continue;
        const TTagDescription d = ReadTagDescription(folder_, entry);
        TTagInfo tag;
        tag.Name = entry;
        tag.Comment = d.Comment;
        tag.Closing = d.CloseTag == "yes";
        tag.Help = d.Help;
        // FirstAttribute is taken only when Default indexes an existing parameter.
        if (d.Default >= 0 && d.Default < static_cast<int>(d.Params.size()))
            tag.FirstAttribute = d.Params[static_cast<size_t>(d.Default)].first;
        for (const auto& [name, preset] : d.Params)
            if (!preset.empty()) tag.Presets.emplace_back(name, preset);

        std::vector<std::pair<std::string, std::string>> ownValues, obsolete;
        // The tag's own file can override an attribute's values and lists the attributes that are
        // obsolete for this tag.
        if (const std::string file = FindTagFile(folder_, entry); !file.empty()) {
            const TIniFile ini(file);
            ownValues = Pairs(ini, "Values");
            obsolete = Pairs(ini, "Obsolete");
        }
        auto isObsolete = [&](const std::string& name) {
            return std::any_of(obsolete.begin(), obsolete.end(), [&](const auto& p) { return SameName(p.first, name); });
        };
        auto isGlobal = [&](const std::string& name) {
            return std::any_of(globals_.begin(), globals_.end(), [&](const auto& g) { return SameName(g.Name, name); });
        };
        // The rows: the tag's own attributes, then the global ones (the run
        // of global attributes that ends the current rows), then the obsolete ones.
        std::vector<TAttributeInfo> rows;
        for (const auto& [name, preset] : d.Params) {
            if (name.empty()) continue;
            TAttributeInfo a = attributeInfo(name);
            for (const auto& [key, text] : ownValues)
                if (SameName(key, name)) a.Values = SplitValues(text);
            a.Obsolete = isObsolete(name);
            rows.push_back(std::move(a));
        }
        size_t globalFrom = rows.size();
        // Walking back from the end and skipping obsolete rows, the trailing run of globally
        // listed attributes forms the global part. [href, id, style] with id and style global
        // gives globalFrom 1; [id, href] stops at href, so id stays among the tag's own.
        for (size_t i = rows.size(); i-- > 0;) {
            if (rows[i].Obsolete) continue;
            if (!isGlobal(rows[i].Name)) break;
            globalFrom = i;
        }
        std::vector<TAttributeInfo> own, global, old;
        for (size_t i = 0; i < rows.size(); ++i) {
            TAttributeInfo& a = rows[i];
            a.Global = i >= globalFrom && !a.Obsolete;
            (a.Obsolete ? old : a.Global ? global : own).push_back(std::move(a));
        }
        // A tag with at least one trailing global takes every entry of globals_ that is not
        // already present as global or obsolete.
        const bool takesGlobals = !global.empty();
        // A tag that takes the global attributes takes all of them.
        if (takesGlobals)
            for (const TAttributeInfo& g : globals_) {
                auto same = [&](const TAttributeInfo& a) { return SameName(a.Name, g.Name); };
                if (std::none_of(global.begin(), global.end(), same) && std::none_of(old.begin(), old.end(), same))
                    global.push_back(g);
            }
        // Final order: own attributes, then global, then obsolete.
        tag.Attributes = std::move(own);
        for (auto* part : {&global, &old})
            tag.Attributes.insert(tag.Attributes.end(), part->begin(), part->end());
        // The index is recorded before push_back, so it equals the new tag's position.
        byName_[Key(entry)] = tags_.size();
        tags_.push_back(std::move(tag));
    }
}

const TTagInfo* TTagIndex::Find(std::string_view name) const {
    auto it = byName_.find(Key(name));
    return it == byName_.end() ? nullptr : &tags_[it->second];
}

const std::vector<TAttributeInfo>& TTagIndex::AttributesOf(std::string_view tag) const {
    const TTagInfo* t = Find(tag);
    // A tag the index does not know is offered the global attributes.
    return t ? t->Attributes : globals_;
}

std::optional<TAttributeInfo> TTagIndex::Attribute(std::string_view tag, std::string_view name) const {
    // Search order: the tag's list, then the globals, then any name that has a comment, values or
    // kind in attributes.pel; otherwise nullopt.
    for (const TAttributeInfo& a : AttributesOf(tag))
        if (SameName(a.Name, name)) return a;
    for (const TAttributeInfo& a : globals_)
        if (SameName(a.Name, name)) return a;
    const std::string key = cp1251::LowerCase(name);
    if (comments_.count(key) || values_.count(key) || kinds_.count(key)) return attributeInfo(std::string(name));
    return std::nullopt;
}

void TTagIndex::readCss() {
    const TIniFile ini(folder_ + kCssFile);
    std::unordered_map<std::string, std::string> comments;
    std::unordered_map<std::string, std::string> values;
    // Comments and values are keyed through InCase(name, false) and looked up by each property
    // name exactly as the highlighter lists it.
    for (auto& [name, text] : Pairs(ini, "Comment")) comments[InCase(name, false)] = text;
    for (auto& [name, text] : Pairs(ini, "Values")) values[InCase(name, false)] = text;
    const std::string_view list = TCssHighlighter::PropertyList();
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && (list[i] == ' ' || list[i] == ',')) ++i;
        const size_t start = i;
        while (i < list.size() && list[i] != ' ' && list[i] != ',') ++i;
        // This is reached only when the separator skip hit the end of the list, so the continue
        // ends the outer loop.
        if (i == start) continue;
        TCssPropertyInfo p;
        p.Name.assign(list.substr(start, i - start));
        if (auto it = comments.find(p.Name); it != comments.end()) p.Comment = it->second;
        if (auto it = values.find(p.Name); it != values.end()) p.Values = SplitValues(it->second);
        css_.push_back(std::move(p));
    }
}

const TCssPropertyInfo* TTagIndex::CssProperty(std::string_view name) const {
    for (const TCssPropertyInfo& p : css_)
        if (SameName(p.Name, name)) return &p;
    return nullptr;
}

bool TTagIndex::IsVoid(std::string_view name) const {
    // The index's close-tag flag decides for known tags: a tag whose description says "yes" is not
    // void.
    if (const TTagInfo* t = Find(name)) return !t->Closing;
    return IsVoidElement(name);
}

}  // namespace pelm
