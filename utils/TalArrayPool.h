// A shared pool of reusable arrays, one per element type: Rent hands out an array of at least the
// asked length (possibly longer, possibly holding old content), Return takes it back for the next
// renter. Emptied when a new engine runtime starts.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Runtime.h"

namespace Talwick::TalwickUtils {

template <class T>
class TalArrayPool {
public:
    static std::vector<T> Rent(int minimumLength) {
        auto& pool = Pool();
        const std::size_t want = minimumLength > 0 ? static_cast<std::size_t>(minimumLength) : 0;
        for (std::size_t i = 0; i < pool.size(); ++i) {
            if (pool[i].size() >= want) {
                std::vector<T> out = std::move(pool[i]);
                pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
                return out;
            }
        }
        // Lengths in powers of two, so that arrays suit many later requests.
        std::size_t length = 16;
        while (length < want) length *= 2;
        return std::vector<T>(length);
    }
    // Taken back as it is, without clearing.
    static void Return(std::vector<T>&& array) { Pool().push_back(std::move(array)); }
    static std::size_t PooledCount() { return Pool().size(); }

private:
    static std::vector<std::vector<T>>& Pool() {
        return engine::ResettableStatic<std::vector<std::vector<T>>, TalArrayPool>();
    }
};

}  // namespace Talwick::TalwickUtils
