// The conversion of the whole text into another character model (a Windows-1251
// document made a UTF-8 one).
#include <string>
#include <vector>

#include "core/editor/TCustomCodeEdit.h"

namespace pelm {

namespace {

// The column in `to` of the character that stands at `column` in `from`,
// counting characters of each text by its model; virtual space past the end
// keeps its distance from the end.
int mapColumn(std::string_view from, const TCharModel& fromModel, std::string_view to, const TCharModel& toModel,
              int column) {
    const size_t target = static_cast<size_t>(std::max(column, 1) - 1);
    size_t i = 0, j = 0;
    while (i < target && i < from.size()) {
        i = fromModel.NextStart(from, i);
        j = j < to.size() ? toModel.NextStart(to, j) : j + 1;
    }
    return static_cast<int>(j + (target > i ? target - i : 0)) + 1;
}

}  // namespace

void TCustomCodeEdit::ConvertText(const TCharModel& model,
                                  const std::function<std::string(std::string_view)>& convert) {
    const TCharModel& old = CharModel();
    const int count = lines_.Count();
    std::vector<std::string> before(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) before[static_cast<size_t>(i)] = lines_.Strings(i);
    auto mapped = [&](TBufferCoord p) {
        if (p.Line < 1 || p.Line > count) return p;
        const std::string& from = before[static_cast<size_t>(p.Line - 1)];
        return TBufferCoord{mapColumn(from, old, lines_.Line(p.Line - 1), model, p.Column), p.Line};
    };
    const TBufferCoord caret = caret_, anchor = anchor_, active = active_;
    lines_.BeginBatch();
    for (int i = 0; i < count; ++i) {
        const std::string& from = before[static_cast<size_t>(i)];
        std::string to = convert(from);
        if (to != from) lines_.SetStrings(i, to);
    }
    lines_.EndBatch();
    SetCharModel(model);
    for (int i = 0; i < marks_.Count(); ++i) {
        TCodeEditMark& m = marks_.Items(i);
        const TBufferCoord p = mapped(TBufferCoord{m.Column, m.Line});
        m.Column = p.Column;
    }
    setCaretRaw(mapped(caret));
    setSelectionRaw(mapped(anchor), mapped(active));
    DiscardUndo();
    SetModified(true);
    if (view_) view_->InvalidateAll();
    statusChanged(scAll);
}

}  // namespace pelm
