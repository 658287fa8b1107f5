#include "core/recovery/RecoveryWriter.h"

namespace pelm {

TRecoveryWriter::TRecoveryWriter(TRecoveryStore& store, DoneFunction done)
    : store_(store), done_(std::move(done)), thread_([this] { run(); }) {}

TRecoveryWriter::~TRecoveryWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TRecoveryWriter::Write(std::shared_ptr<TRecoveryRecord> record) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = Job::Write;
        record_ = std::move(record);
    }
    wake_.notify_all();
}

void TRecoveryWriter::Remove() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = Job::Remove;
        record_.reset();
        spare_.reset();
    }
    wake_.notify_all();
}

std::shared_ptr<TRecoveryRecord> TRecoveryWriter::Spare() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (spare_) return std::move(spare_);
    return std::make_shared<TRecoveryRecord>();
}

void TRecoveryWriter::Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return pending_ == Job::None && !busy_; });
}

void TRecoveryWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_ != Job::None; });
        if (pending_ == Job::None) {
            if (stop_) return;
            continue;
        }
        const Job job = pending_;
        std::shared_ptr<TRecoveryRecord> record = std::move(record_);
        pending_ = Job::None;
        busy_ = true;
        lock.unlock();
        std::string error;
        try {
            if (job == Job::Write) store_.Write(*record);
            else store_.Remove();
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (done_) done_(error);
        lock.lock();
        // Kept unless a removal came meanwhile (the document is saved or gone).
        if (record && record.use_count() == 1 && pending_ != Job::Remove) spare_ = std::move(record);
        record.reset();
        busy_ = false;
        if (pending_ == Job::None) idle_.notify_all();
    }
}

}  // namespace pelm
