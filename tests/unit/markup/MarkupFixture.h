#pragma once
// A document for the markup tests: an editor holding a marked text (the
// editor tests' notation: "|" the caret, "[" "]" the selection) with the
// highlighter of its kind, the shipped tag library and the markup aids.
#include <memory>
#include <string>

#include "EditorTestUtil.h"
#include "core/editor/TCustomCodeEdit.h"
#include "core/highlight/TCssHighlighter.h"
#include "core/highlight/THTMLHighlighter.h"
#include "core/highlight/TPHPHighlighter.h"
#include "core/highlight/TXMLHighlighter.h"
#include "core/markup/TMarkupAssist.h"
#include "core/markup/TTagIndex.h"

namespace pelm::test {

inline const std::string& LibraryTags() {
    static const std::string folder = std::string(PELM_TEST_DATA) + "/../data/Library/Tags/";
    return folder;
}

// The shipped library, read once.
inline TTagIndex& ShippedIndex() {
    static TTagIndex index = [] {
        TTagIndex i;
        i.SetFolder(LibraryTags());
        i.Refresh();
        return i;
    }();
    return index;
}

struct MarkupDoc {
    TCustomCodeEdit editor;
    THTMLHighlighter html;
    TXMLHighlighter xml;
    TCssHighlighter css;
    TPHPHighlighter php;
    TMarkupAssist assist;

    explicit MarkupDoc(std::string_view marked, DocumentKind kind = DocumentKind::HTML)
        : assist(editor, ShippedIndex()) {
        switch (kind) {
            case DocumentKind::XML: editor.SetHighlighter(&xml); break;
            case DocumentKind::CSS: editor.SetHighlighter(&css); break;
            case DocumentKind::PHP: editor.SetHighlighter(&php); break;
            default: editor.SetHighlighter(&html); break;
        }
        assist.SetKind(kind);
        assist.Settings().UpperCaseTags = false;
        editortest::Load(editor, marked);
    }
    ~MarkupDoc() { editor.SetHighlighter(nullptr); }
    std::string Show() const { return editortest::Show(editor); }
    std::string Keys(std::string_view steps) {
        editortest::Keys(editor, steps);
        return Show();
    }
};

}  // namespace pelm::test
