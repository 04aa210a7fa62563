// Multicast events. A raise walks a snapshot of the handler list, so a handler that subscribes or
// unsubscribes (itself or others) never disturbs the raise in progress; a handler removed during
// the raise is still skipped if it has not been called yet, as a listener that left must not hear.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Identifies one subscription; returned by Subscribe, handed back to Unsubscribe.
using EventToken = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Subscribe(Handler handler, const void* owner = nullptr) {
        auto entry = std::make_shared<Entry>(Entry{nextToken_++, owner, std::move(handler), true});
        entries_.push_back(entry);
        return entry->token;
    }

    // Subscribes a member function; Unsubscribe(object, method) removes it again, as a listener
    // that subscribed with "+= Method" leaves with "-= Method".
    template <class T, class M>
    EventToken Subscribe(T* object, M method) {
        EventToken token = Subscribe(
            [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); },
            object);
        entries_.back()->method = MethodKey(method);
        return token;
    }

    void Unsubscribe(EventToken token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->token == token) {
                (*it)->live = false;
                entries_.erase(it);
                return;
            }
        }
    }

    // Removes the earliest subscription of this member function on this object.
    template <class T, class M>
    void Unsubscribe(T* object, M method) {
        auto key = MethodKey(method);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->owner == object && (*it)->method == key) {
                (*it)->live = false;
                entries_.erase(it);
                return;
            }
        }
    }

    // Removes every subscription made with this owner.
    void UnsubscribeOwner(const void* owner) {
        std::erase_if(entries_, [owner](const std::shared_ptr<Entry>& e) {
            if (e->owner != owner) return false;
            e->live = false;
            return true;
        });
    }

    void Clear() {
        for (auto& e : entries_) e->live = false;
        entries_.clear();
    }

    void Raise(Args... args) const {
        if (entries_.empty()) return;
        // The outermost raise snapshots into a buffer kept between raises, so raising an event
        // every frame allocates nothing; a raise from inside a handler takes its own copy.
        if (raising_) {
            auto snapshot = entries_;
            for (const auto& entry : snapshot) {
                if (entry->live) entry->handler(args...);
            }
            return;
        }
        struct Scope {
            const Event& e;
            explicit Scope(const Event& ev) : e(ev) { e.raising_ = true; }
            ~Scope() {
                e.scratch_.clear();
                e.raising_ = false;
            }
        } scope(*this);
        scratch_.assign(entries_.begin(), entries_.end());
        for (std::size_t i = 0; i < scratch_.size(); ++i) {
            if (scratch_[i]->live) scratch_[i]->handler(args...);
        }
    }

    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

    std::size_t HandlerCount() const { return entries_.size(); }

private:
    struct Entry {
        EventToken token;
        const void* owner;
        Handler handler;
        bool live;
        std::vector<unsigned char> method{};
    };

    template <class M>
    static std::vector<unsigned char> MethodKey(M method) {
        std::vector<unsigned char> key(sizeof(M));
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    mutable std::vector<std::shared_ptr<Entry>> scratch_;
    mutable bool raising_ = false;
    EventToken nextToken_ = 1;
};

}  // namespace engine
