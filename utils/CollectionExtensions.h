// Random picks from lists and in-place shuffling. Every draw goes through the engine's seeded
// random source, so a headless run with a seed picks the same elements every time.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"

namespace Talwick::TalwickUtils {

class CollectionExtensions {
public:
    // Uniform in [0, count); 0 for an empty collection.
    template <class T>
    static int GetRandomIndex(const std::vector<T>& collection) {
        if (collection.empty()) return 0;
        return engine::Runtime::Current().random.Range(0, static_cast<int>(collection.size()));
    }

    // T's default value for an empty collection.
    template <class T>
    static T GetRandomElement(const std::vector<T>& collection) {
        if (collection.empty()) return T{};
        return collection[static_cast<std::size_t>(GetRandomIndex(collection))];
    }

    // `numberOfElements` distinct elements in draw order; all of them, in their own order, when
    // there are fewer.
    template <class T>
    static std::vector<T> GetUniqueRandomElements(const std::vector<T>& collection,
                                                  int numberOfElements) {
        if (static_cast<int>(collection.size()) < numberOfElements) return collection;
        std::vector<T> working = collection;
        std::vector<T> result;
        result.reserve(static_cast<std::size_t>(std::max(numberOfElements, 0)));
        for (int i = 0; i < numberOfElements; ++i) {
            T picked = working[static_cast<std::size_t>(GetRandomIndex(working))];
            working.erase(std::find(working.begin(), working.end(), picked));
            result.push_back(std::move(picked));
        }
        return result;
    }

    // Fisher-Yates from the back, in place; returns the same list.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& collection) {
        engine::Random& random = engine::Runtime::Current().random;
        int n = static_cast<int>(collection.size());
        while (n > 1) {
            const int k = random.Range(0, n);
            --n;
            std::swap(collection[static_cast<std::size_t>(k)],
                      collection[static_cast<std::size_t>(n)]);
        }
        return collection;
    }
};

}  // namespace Talwick::TalwickUtils
