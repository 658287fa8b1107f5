// Fuzzes the recovery files, both formats.
//
// An input that starts as a recovery file is one: a whole-text file of the
// earlier format is either refused with a reason or gives a record whose lines
// add up to its text, and which, written again, reads back the same and is
// written to the same bytes; a journal of edits is either refused or rebuilt
// into a text whose digest it checked, the same text each time.
//
// Any other input is a program of edits: its bytes choose edits of a buffer,
// slices of a snapshot, flushes and compactions, as the window makes them. The
// journal they write, cut at every byte, must rebuild the text of the last
// flush whose record is whole, or, cut before its base is, be refused.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "core/recovery/EditJournal.h"
#include "core/recovery/JournalFormat.h"
#include "core/recovery/RecoveryJournal.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_recovery: %s\n", what);
    std::abort();
}

std::string ReadAll(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
        std::fclose(f);
    }
    return bytes;
}

void EarlierFormat(std::string_view bytes) {
    const pelm::TRecoveryReadResult r = pelm::ParseRecoveryFile(bytes);
    if (!r.Ok()) {
        if (r.problem == pelm::TRecoveryProblem::CannotOpen) fail("a parse reported an unreadable file");
        return;
    }
    size_t total = 0;
    for (uint32_t n : r.record.lengths) total += n;
    if (total != r.record.text.size()) fail("the line lengths do not add up to the text");
    static const std::string path = [] {
        char tmpl[] = "/tmp/fuzz-recovery-XXXXXX";
        return std::string(::mkdtemp(tmpl)) + "/doc.journal";
    }();
    pelm::WriteRecoveryFile(path, r.record);
    if (ReadAll(path) != bytes) fail("an accepted file is not written back to the same bytes");
}

std::vector<std::string> LinesOf(const pelm::TCodeEditStringList& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.Count(); ++i) v.emplace_back(l.Line(i));
    return v;
}

void Journal(std::string_view bytes) {
    pelm::TCodeEditStringList a, b;
    const pelm::TJournalReplay first = pelm::ReplayJournalBytes(bytes, a);
    const pelm::TJournalReplay again = pelm::ReplayJournalBytes(bytes, b);
    if (first.problem != again.problem || LinesOf(a) != LinesOf(b)) fail("the same journal gave two texts");
    if (first.problem == pelm::TJournalProblem::None && first.header.fileBase)
        fail("a journal based on a file was rebuilt without its file");
}

// The input, read a byte at a time (zeros past its end).
class Program {
public:
    explicit Program(std::string_view b) : b_(b) {}
    bool More() const { return at_ < b_.size(); }
    unsigned Next() { return at_ < b_.size() ? static_cast<unsigned char>(b_[at_++]) : 0; }
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<unsigned>(n)); }
    std::string Text() {
        std::string s(static_cast<size_t>(Below(9)), 'a');
        for (char& c : s) c = static_cast<char>(Next());
        return s;
    }

private:
    std::string_view b_;
    size_t at_ = 0;
};

void Edit(pelm::TCodeEditStringList& l, Program& p) {
    switch (p.Below(8)) {
        case 0:
            if (l.Count() > 0) l.SetStrings(p.Below(l.Count()), p.Text());
            break;
        case 1: l.Insert(p.Below(l.Count() + 1), p.Text()); break;
        case 2:
            if (l.Count() > 0) l.RemoveLines(p.Below(l.Count()), 1 + p.Below(4));
            break;
        case 3: {
            const int at = p.Below(l.Count() + 1), n = 1 + p.Below(3);
            pelm::BatchGuard batch(l);
            l.InsertEmptyLines(at, n);
            for (int k = 0; k < n; ++k) l.SetStrings(at + k, p.Text());
            break;
        }
        case 4: l.Add(p.Text()); break;
        case 5: l.AppendLines(std::vector<std::string>{p.Text(), p.Text()}); break;
        case 6:
            if (p.Below(8) == 0) l.Clear();
            break;
        default: {
            // Now and then a long line typed into, so that its edits are
            // recorded as bytes.
            if (p.Below(4) != 0) break;
            if (l.Count() == 0) l.Add(std::string(pelm::TEditJournal::LongLine, 'L'));
            const int i = p.Below(l.Count());
            std::string s(l.Line(i));
            if (s.size() < pelm::TEditJournal::LongLine) s.resize(pelm::TEditJournal::LongLine, 'L');
            s.insert(static_cast<size_t>(p.Below(static_cast<int>(s.size()) + 1)), 1, static_cast<char>(p.Next()));
            l.SetStrings(i, s);
        }
    }
}

// The text after a record, when it is known.
using Text = std::optional<std::vector<std::string>>;

// Where the snapshot's end record and each record after it end.
std::vector<size_t> RecordEnds(const std::string& bytes) {
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
        return v;
    };
    std::vector<size_t> ends;
    size_t at = 8 + 4 + u32(8) + 8;
    bool base = false;
    while (at < bytes.size()) {
        const char type = bytes[at + 4];
        at += 4 + 1 + u32(at) + 8;
        if (type == 'S') base = true;
        if (base) ends.push_back(at);
    }
    return ends;
}

// Cut at every byte: refused before the base is whole, else the text of the
// last whole record. (A journal holding long lines is cut at every byte
// around each record's end, and at every 509th byte elsewhere.)
void CheckCuts(const std::string& journal, const std::vector<Text>& texts) {
    const std::vector<size_t> ends = RecordEnds(journal);
    if (ends.size() != texts.size()) fail("a record was not counted");
    std::vector<size_t> cuts;
    for (size_t cut = 0; cut <= journal.size(); ++cut) {
        bool near = journal.size() <= (4u << 10) || cut % 509 == 0 || cut < 64;
        for (size_t e : ends) near = near || (cut + 16 >= e && cut <= e + 16);
        if (near) cuts.push_back(cut);
    }
    for (const size_t cut : cuts) {
        pelm::TCodeEditStringList lines;
        const pelm::TJournalReplay r = pelm::ReplayJournalBytes(std::string_view(journal).substr(0, cut), lines);
        if (ends.empty() || cut < ends[0]) {
            if (r.problem == pelm::TJournalProblem::None) fail("a journal cut inside its base was taken");
            continue;
        }
        if (r.problem != pelm::TJournalProblem::None) fail("a journal cut after its base was refused");
        size_t whole = 0;
        while (whole + 1 < ends.size() && ends[whole + 1] <= cut) ++whole;
        if (texts[whole] && LinesOf(lines) != *texts[whole])
            fail("a cut journal did not give the text of its last whole record");
        if (r.tornTail != (cut != ends[whole])) fail("a cut record was not noticed");
    }
}

void RunProgram(std::string_view input) {
    Program p(input);
    pelm::TCodeEditStringList l;
    const int start = p.Below(6);
    for (int i = 0; i < start; ++i) l.Add(p.Text());
    pelm::TEditJournal j(l);
    pelm::TJournalMeta meta;
    meta.encodingName = "CP1251";
    j.BeginSnapshot();
    pelm::TJournalHeader header;
    header.encodingName = "CP1251";
    std::string journal = pelm::JournalHeaderBytes(header);
    std::string next;  // a compaction's journal, while its snapshot is taken
    std::vector<Text> texts, nextTexts;
    auto slice = [&](size_t budget) {
        std::string& into = j.Generation() == 0 ? journal : next;
        if (j.TakeSnapshot(into, budget, meta)) {
            // The snapshot's end (a text no one saw whole: its lines as each
            // was copied) and its first record, which makes it the text now.
            std::vector<Text>& t = &into == &journal ? texts : nextTexts;
            t.push_back(std::nullopt);
            t.push_back(LinesOf(l));
            if (&into == &next) {
                CheckCuts(journal, texts);
                journal = std::move(next);
                texts = std::move(nextTexts);
                next.clear();
                nextTexts.clear();
            }
        }
    };
    while (p.More() && journal.size() + next.size() < (4u << 10)) {
        const unsigned op = p.Next() % 10;
        if (op < 6) {
            Edit(l, p);
        } else if (op < 8) {
            if (j.Snapshotting()) slice(1 + static_cast<size_t>(p.Below(64)));
        } else if (op == 8) {
            if (j.Generation() != 0) {
                meta.caretLine = 1 + p.Below(100);
                j.TakeEdits(journal, meta);
                texts.push_back(LinesOf(l));
            }
        } else if (!j.Snapshotting() && j.Generation() != 0) {
            j.BeginSnapshot();
            next = pelm::JournalHeaderBytes(header);
        }
    }
    while (j.Snapshotting()) slice(1024);
    j.TakeEdits(journal, meta);
    texts.push_back(LinesOf(l));
    CheckCuts(journal, texts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.substr(0, 8) == "PELMRCV1") EarlierFormat(bytes);
    else if (bytes.substr(0, 7) == "PELMRCV") Journal(bytes);
    else if (size <= 4096) RunProgram(bytes);
    return 0;
}
