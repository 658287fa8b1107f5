// End-of-line states computed on demand, as far as a reader needs them.
//
// Three marks describe what the stored states are worth:
//   [0, statesValid_)            exact: what a full scan from line 0 gives;
//   [chainFrom_, chainTo_)       stale but linked: for every k in
//                                (chainFrom_, chainTo_) the stored state of k is
//                                the scan of line k from the stored state of k-1;
//   the rest                     unknown.
// Scanning line statesValid_ from the exact state before it and getting its
// stored state again, while that line lies in the chain, proves the whole
// chain exact (each later state follows from it), so the mark jumps to
// chainTo_. That is the incremental rescan's "stop where the stored state
// matches", kept across edits that only lower the mark.
#include "core/editor/TCodeEditStringList.h"

#include <algorithm>

namespace pelm {

int32_t TCodeEditStringList::LineState(int i) const {
    if (i < 0 || i >= count_) return 0;
    if (scanner_ && i >= statesValid_) EnsureLineStates(i);
    return rec(i).endState;
}

int32_t TCodeEditStringList::StoredLineState(int i) const {
    if (i < 0 || i >= count_) return 0;
    return rec(i).endState;
}

void TCodeEditStringList::SetLineState(int i, int32_t value) {
    checkIndex(i, count_ - 1);
    BatchGuard batch(*this);
    rec(i).endState = value;
    if (scanner_ && i < chainTo_) {
        // A state set by hand breaks the link of the line after it: only the
        // exact part before it is kept.
        statesValid_ = std::min(statesValid_, i);
        chainFrom_ = chainTo_ = statesValid_;
    }
}

void TCodeEditStringList::SetStateScanner(TLineStateScanner* scanner) {
    scanner_ = scanner;
    statesReset();
}

bool TCodeEditStringList::scanNextState(size_t& bytes) const {
    const int i = statesValid_;
    Rec& r = rec(i);
    const int32_t before = i > 0 ? rec(i - 1).endState : 0;
    const int32_t state = scanner_->ScanLineState(std::string_view(r.text, r.length), i, before);
    bytes += r.length + 1;
    if (i >= chainFrom_ && i < chainTo_ && state == r.endState) {
        statesValid_ = chainFrom_ = chainTo_;
        return true;
    }
    r.endState = state;
    statesValid_ = i + 1;
    if (chainFrom_ < statesValid_) {
        chainFrom_ = statesValid_;
        if (chainTo_ < chainFrom_) chainTo_ = chainFrom_;
    }
    return false;
}

bool TCodeEditStringList::EnsureLineStates(int last, size_t maxBytes) const {
    if (!scanner_) return true;
    last = std::min(last, count_ - 1);
    size_t bytes = 0;
    while (statesValid_ <= last) {
        if (bytes >= maxBytes) return false;
        scanNextState(bytes);
    }
    return true;
}

int TCodeEditStringList::RescanStates(int index, size_t maxBytes) {
    if (index >= count_) return index;
    // Above the mark nothing is known yet: the readers scan it when they need it.
    if (!scanner_ || statesValid_ < index) return index;
    // From the mark on: until a state joins the stored chain, or the end, or
    // the budget. Lines added at the mark one by one are scanned as they come;
    // a large block (a load) is scanned as far as the budget goes.
    size_t bytes = 0;
    while (statesValid_ < count_) {
        const int i = statesValid_;
        if (scanNextState(bytes)) return i;
        if (bytes >= maxBytes) return count_ - 1;
    }
    return count_ - 1;
}

// ---- the marks through edits

void TCodeEditStringList::statesPut(int j) {
    if (!scanner_) return;
    if (j < statesValid_) {
        // Every line after j still follows from the one before it; line j
        // itself is where a scan may find its old state again.
        chainFrom_ = j;
        chainTo_ = statesValid_;
        statesValid_ = j;
    } else if (j > chainFrom_ && j < chainTo_) {
        chainTo_ = j;
    }
}

void TCodeEditStringList::statesInserted(int j, int n) {
    if (!scanner_) return;
    if (j < statesValid_) {
        chainFrom_ = j + n;
        chainTo_ = statesValid_ + n;
        statesValid_ = j;
    } else if (j <= chainFrom_) {
        chainFrom_ += n;
        chainTo_ += n;
    } else if (j < chainTo_) {
        chainTo_ = j;
    }
}

void TCodeEditStringList::statesDeleted(int j, int n) {
    if (!scanner_) return;
    if (j < statesValid_) {
        const int oldValid = statesValid_;
        statesValid_ = j;
        if (j + n < oldValid) {
            chainFrom_ = j;
            chainTo_ = oldValid - n;
        } else if (j + n <= chainFrom_) {
            chainFrom_ -= n;
            chainTo_ -= n;
        } else if (j + n < chainTo_) {
            chainFrom_ = j;
            chainTo_ -= n;
        } else {
            chainFrom_ = chainTo_ = j;
        }
    } else if (j + n <= chainFrom_) {
        chainFrom_ -= n;
        chainTo_ -= n;
    } else if (j <= chainFrom_) {
        if (j + n < chainTo_) {
            chainFrom_ = j;
            chainTo_ -= n;
        } else {
            chainFrom_ = chainTo_ = statesValid_;
        }
    } else if (j < chainTo_) {
        chainTo_ = j;
    }
}

}  // namespace pelm
