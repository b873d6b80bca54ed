/*
 * Spends one token per request from the address's bucket and refills the bucket from the time
 * passed when its next request comes, so no timer is needed.
 */
#include "boardservice/RateLimiter.h"

#include <algorithm>

namespace zv {

namespace {

// Past this many addresses, buckets that have filled up again are forgotten: they hold nothing
// that a fresh bucket would not.
constexpr std::size_t kSweepAbove = 4096;

double SecondsBetween(RateLimiter::Clock::time_point from, RateLimiter::Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

} // namespace

// A burst below 1 could never hold the whole token a request costs: with 0.4 every request would
// be refused.
RateLimiter::RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(std::max(burst, 1.0)) {}

bool RateLimiter::Allow(const std::string& address, Clock::time_point now)
{
    if (perSecond_ <= 0) {
        return true;
    }
    // A sweep walks the whole map, so it runs at most once a second.
    if (buckets_.size() > kSweepAbove && SecondsBetween(lastSweep_, now) >= 1.0) {
        ForgetFullBuckets(now);
    }
    const auto [place, added] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& bucket = place->second;
    if (!added) {
        // At 50 per second and a burst of 100, 10 tokens become 35 after half a second.
        bucket.tokens = std::min(burst_, bucket.tokens + SecondsBetween(bucket.updated, now) * perSecond_);
        bucket.updated = now;
    }
    if (bucket.tokens < 1.0) {
        return false;
    }
    bucket.tokens -= 1.0;
    return true;
}

void RateLimiter::ForgetFullBuckets(Clock::time_point now)
{
    lastSweep_ = now;
    std::erase_if(buckets_, [&](const auto& entry) {
        return entry.second.tokens + SecondsBetween(entry.second.updated, now) * perSecond_ >= burst_;
    });
}

} // namespace zv
