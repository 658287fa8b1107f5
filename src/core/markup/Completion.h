#pragma once
// The lists the completion popup offers at a place of a document: tag names
// after "<", the open elements first after "</", a tag's attributes inside it,
// an attribute's fixed values (with the colour mixer or the files beside the
// document where they help), the entities of the character list after "&",
// and CSS property names and values; and the filtering of a list by what is
// typed.
#include <string>
#include <string_view>
#include <vector>

#include "core/markup/MarkupContext.h"

namespace pelm {

class TMarkupSource;
class TTagIndex;
struct TCharEntry;

enum class TCompletionKind : uint8_t {
    Tag,
    ClosingTag,
    Attribute,
    Value,
    Colour,  // opens the colour mixer; the popup names it
    File,
    Folder,  // a folder beside the document: accepting it lists its files
    Entity,
    CssProperty,
    CssValue,
};

struct TCompletionItem {
    std::string Label;        // shown in the list, and what typing filters by
    std::string Text;         // replaces the word typed
    int CaretOffset = -1;     // the caret's place in Text after accepting (-1: its end)
    std::string Description;  // what it is (Windows-1251), shown beside the list
    TCompletionKind Kind = TCompletionKind::Tag;
    bool Obsolete = false;    // an attribute kept for old pages
};

struct TCompletion {
    TTextPos Pos;          // the caret when the list was made
    int WordStart = 0;     // the word typed so far: [WordStart, caret) of Pos.Line
    int WordEnd = 0;       // accepting replaces [WordStart, WordEnd) (the rest of a name after the caret too)
    TMarkupZone Zone = TMarkupZone::None;
    std::vector<TCompletionItem> Items;
    bool Empty() const { return Items.empty(); }
};

struct TCompletionSettings {
    bool UpperCaseTags = true;                     // the Case setting
    const std::vector<TCharEntry>* Chars = nullptr;  // the character list (section Chars)
    std::string DocumentFolder;                    // with "/"; empty for a document without a file
};

// The list at the context's place; empty where completion does not apply.
TCompletion BuildCompletion(TMarkupSource& source, const TTagIndex& index, const TMarkupContext& context,
                            const TCompletionSettings& settings);

// The items that match typed, by index: those whose label begins with it
// (letter case ignored), then those that hold it elsewhere; the colour
// mixer stays last whatever is typed.
std::vector<int> FilterCompletion(const std::vector<TCompletionItem>& items, std::string_view typed);

// The files and folders of a folder beside the document for a value typed so
// far ("img/lo"): the entries of DocumentFolder + "img/", folders first, each
// labelled with its path relative to the document ("img/logo.png").
std::vector<TCompletionItem> FileItems(const std::string& documentFolder, std::string_view typed);

}  // namespace pelm
