#pragma once

#include <cstdint>
#include <functional>

/// Told now and then how far a long walk over a file has got, `done` out of about `total`
/// steps. Returning false stops the walk. May be empty.
using Progress = std::function<bool(std::int64_t done, std::int64_t total)>;
