// SPDX-License-Identifier: GPL-3.0-or-later
#include "served_present.h"

namespace kep {

void ServedPresent::publish(std::shared_ptr<const ServedDocuments> documents)
{
    {
        const std::lock_guard lock(mutex_);
        documents_ = std::move(documents);
    }
    published_.notify_all();
}

std::shared_ptr<const ServedDocuments> ServedPresent::latest() const
{
    const std::lock_guard lock(mutex_);
    return documents_;
}

std::shared_ptr<const ServedDocuments> ServedPresent::after(std::uint64_t round, Clock::time_point until) const
{
    std::unique_lock lock(mutex_);
    published_.wait_until(lock, until, [&] { return stopped_ || (documents_ && documents_->round > round); });
    return stopped_ ? nullptr : documents_;
}

void ServedPresent::stop()
{
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    published_.notify_all();
}

} // namespace kep
