#pragma once
// The system clipboard for the editor: plain text, plus the private block
// format (the selection mode byte, the text, a NUL) under its own MIME type, so
// that a column block pasted back into an editor is a column block again.
//
// The text goes out as Unicode whatever the document's model. The block comes
// in two forms: the private format of Windows-1251 text (left out when the
// text has characters 1251 lacks) and the same with UTF-8 text, which a paste
// prefers; a UTF-8 document's bytes that are not UTF-8 survive a copy and
// paste through it.
#include <QString>
#include <optional>

#include "core/editor/TCodeEditClipboard.h"

namespace pelm {

class TCustomCodeEdit;

// The private format's MIME type, and the registered clipboard name it stands for.
extern const QString CodeEditBlockMimeType;   // "application/x-codeedit-control-block-type"
extern const QString CodeEditBlockFormatName; // "CodeEdit Control Block Type"
// The block with UTF-8 text.
extern const QString CodeEditUtf8BlockMimeType;  // "application/x-pelm-block-utf8"

class TQtClipboard : public TCodeEditClipboard {
public:
    // The editor whose document's model the text is in (not owned); until
    // one is set, Windows-1251.
    void SetEditor(const TCustomCodeEdit* editor) { editor_ = editor; }

    bool SetContent(const std::string& text, const std::string* blockData) override;
    std::optional<std::string> Text() const override;
    std::optional<std::string> BlockData() const override;
    // The text a paste would insert, as Unicode (the block's text when there
    // is one); nothing when the clipboard holds no text.
    std::optional<QString> UnicodeText() const;

private:
    bool utf8() const;

    const TCustomCodeEdit* editor_ = nullptr;
};

}  // namespace pelm
