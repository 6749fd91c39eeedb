#pragma once

#include <QByteArray>
#include <QDateTime>

#include <chrono>
#include <optional>

// A Retry-After header (seconds, or an HTTP date) as the wait from now,
// at most kLongest, so that a server cannot park the sync for a day.
namespace DavRetryAfter {

inline constexpr std::chrono::seconds kLongest{300};

std::optional<std::chrono::seconds> parse(const QByteArray &value, const QDateTime &now);

} // namespace DavRetryAfter
