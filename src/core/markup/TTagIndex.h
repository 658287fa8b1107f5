#pragma once
// The tag library as the editor's markup aids read it, kept in memory: the
// tags of the list file with their description, closing-tag flag, help topic
// and attributes, and what the attributes mean (attributes.pel beside the
// list: descriptions, fixed values, kinds, the global ones). The panel reads
// the files anew at each choice; the editor asks at every key, so the index
// reads the folder once and again only when one of its files changed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pelm {

enum class TAttributeKind : uint8_t {
    Text,
    Boolean,  // written without a value
    Colour,   // the colour mixer helps
    File,     // the files beside the document help
};

struct TAttributeInfo {
    std::string Name;     // as the library writes it
    std::string Comment;  // what it means (Windows-1251), empty when unknown
    std::vector<std::string> Values;  // fixed values, in library order
    TAttributeKind Kind = TAttributeKind::Text;
    bool Global = false;    // taken by every element in the body
    bool Obsolete = false;  // kept for old pages only (on this tag)
};

struct TTagInfo {
    std::string Name;     // as the list writes it
    std::string Comment;  // "(нет описания)" without a description file
    bool Closing = true;  // CloseTag is exactly "yes"
    std::string Help;
    // The tag's own attributes, then the global ones, then the obsolete ones.
    std::vector<TAttributeInfo> Attributes;
    // The row the panel focuses, and the values preset in the library.
    std::string FirstAttribute;
    std::vector<std::pair<std::string, std::string>> Presets;
};

// A property of the CSS highlighter's list, with what css.pel says of it.
struct TCssPropertyInfo {
    std::string Name;
    std::string Comment;
    std::vector<std::string> Values;
};

class TTagIndex {
public:
    // The folder of tags.pel and the description files, ending with "/".
    void SetFolder(std::string folder);
    const std::string& Folder() const { return folder_; }

    // Reads the folder when it was never read or one of its files was added,
    // removed or changed since; true when it read. A missing list file gives
    // an empty index (the start-up reports the missing file itself).
    bool Refresh();
    // How many times the folder was read (tests).
    int Reads() const { return reads_; }
    // Watched: whoever watches the folder calls Invalidate when something in
    // it changes, and Refresh reads only then (instead of looking at every
    // file each time).
    void SetWatched(bool watched) { watched_ = watched; }
    void Invalidate() { read_ = false; }

    // The tags in list order (group headers and empty lines left out).
    const std::vector<TTagInfo>& Tags() const { return tags_; }
    // A tag by name, without regard to case; nullptr when the list lacks it.
    const TTagInfo* Find(std::string_view name) const;
    // The attributes offered inside a tag: its own, the global ones, the
    // obsolete ones; for a tag the library lacks, the global ones.
    const std::vector<TAttributeInfo>& AttributesOf(std::string_view tag) const;
    // One attribute of a tag: as the tag lists it, else as attributes.pel
    // describes it; none when neither knows it.
    std::optional<TAttributeInfo> Attribute(std::string_view tag, std::string_view name) const;
    // Never closed: the library says no closing tag, or HTML has none for it.
    bool IsVoid(std::string_view name) const;

    // The CSS properties, in the order of the CSS highlighter's list.
    const std::vector<TCssPropertyInfo>& CssProperties() const { return css_; }
    const TCssPropertyInfo* CssProperty(std::string_view name) const;

private:
    void read();
    void readCss();
    std::string signature() const;
    TAttributeInfo attributeInfo(const std::string& name) const;

    std::string folder_;
    std::string signature_;
    bool read_ = false;
    bool watched_ = false;
    int reads_ = 0;
    std::vector<TTagInfo> tags_;
    std::unordered_map<std::string, size_t> byName_;  // upper-case name -> tags_ index
    // From attributes.pel.
    std::unordered_map<std::string, std::string> comments_;
    std::unordered_map<std::string, std::vector<std::string>> values_;
    std::unordered_map<std::string, TAttributeKind> kinds_;
    std::vector<TAttributeInfo> globals_;
    std::vector<TCssPropertyInfo> css_;
};

// Whether HTML gives the element no closing tag (the built-in list).
bool IsVoidElement(std::string_view name);

}  // namespace pelm
