#pragma once

#include <QObject>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// A program-wide notice that windows raise and others listen to, so that a window can tell
// another something without knowing it. Listeners are called in the order they began to
// listen; one tied to a context object stops being called once that object is gone.
template <typename... Args>
class Notice {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns a number that cancel() takes.
    int listen(Listener listener, const QObject* context = nullptr) {
        entries_.push_back(
            {++lastId_, QPointer<const QObject>(context), context != nullptr, std::move(listener)});
        return lastId_;
    }
    void cancel(int id) {
        std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
    }
    // A listener may start or stop listening while the notice is raised: the ones called are
    // those that listened when it was raised and still listen.
    void raise(Args... args) {
        std::erase_if(entries_, [](const Entry& entry) { return entry.tied && !entry.context; });
        std::vector<int> ids;
        ids.reserve(entries_.size());
        for (const Entry& entry : entries_)
            ids.push_back(entry.id);
        for (int id : ids) {
            auto it = std::find_if(entries_.begin(), entries_.end(),
                                   [id](const Entry& entry) { return entry.id == id; });
            if (it == entries_.end() || (it->tied && !it->context))
                continue;
            Listener call = it->listener;  // the entry may go while it runs
            call(args...);
        }
    }

  private:
    struct Entry {
        int id;
        QPointer<const QObject> context;
        bool tied;
        Listener listener;
    };
    std::vector<Entry> entries_;
    int lastId_ = 0;
};

// The notice "the current catalogue changed or closed".
using CatalogueNotice = Notice<>;
