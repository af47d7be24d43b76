#pragma once
// A doubly linked list of shared objects that keeps insertion order.
// A walk survives the removal of any member, the visited one included: removed links keep
// their successor, so the walk steps on past them, and the visited member stays alive until
// its visit ends.
#include <functional>
#include <memory>
#include <vector>

template <class T> class TList {
  public:
    using Ref = std::shared_ptr<T>;

    TList() : Head(std::make_shared<TLink>()) { Tail = Head.get(); }
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;
    ~TList() { Clear(); }

    void AddLast(Ref value) {
        auto link = std::make_shared<TLink>();
        link->Value = std::move(value);
        link->Pred = Tail;
        Tail->Succ = link;
        Tail = link.get();
        ++Size;
    }

    // Removes the first link holding the object; false when it is not in the list.
    bool Remove(const T* value) {
        for (TLink* link = Head->Succ.get(); link; link = link->Succ.get()) {
            if (link->Value.get() == value) {
                Unlink(link);
                return true;
            }
        }
        return false;
    }

    void Clear() {
        while (Head->Succ) Unlink(Head->Succ.get());
    }

    int Count() const { return Size; }
    bool IsEmpty() const { return Size == 0; }
    Ref First() const { return Head->Succ ? Head->Succ->Value : nullptr; }
    Ref Last() const { return Tail != Head.get() ? Tail->Value : nullptr; }

    // Calls visit for every member in order; members removed before their turn are skipped,
    // members appended during the walk are visited.
    template <class F> void ForEach(F&& visit) const {
        std::shared_ptr<TLink> link = Head->Succ;
        while (link) {
            if (!link->Removed) {
                Ref keep = link->Value;
                visit(*keep);
            }
            link = link->Succ;
        }
    }

    // Merge sort: a member goes before another when compare(member, other) > 0; members that
    // compare does not put first come out in the reverse of their previous order.
    void Sort(const std::function<int(const T&, const T&)>& compare) {
        std::vector<Ref> values;
        values.reserve(size_t(Size));
        for (TLink* link = Head->Succ.get(); link; link = link->Succ.get())
            values.push_back(link->Value);
        std::vector<Ref> scratch(values.size());
        MergeSort(values, scratch, 0, values.size(), compare);
        Clear();
        for (Ref& value : values) AddLast(std::move(value));
    }

  private:
    struct TLink {
        Ref Value;
        std::shared_ptr<TLink> Succ;
        TLink* Pred = nullptr;
        bool Removed = false;
    };

    void Unlink(TLink* link) {
        std::shared_ptr<TLink> keep = link->Pred->Succ; // the link itself, alive until we return
        link->Removed = true;
        link->Pred->Succ = link->Succ;
        if (link->Succ) link->Succ->Pred = link->Pred;
        if (Tail == link) Tail = link->Pred;
        --Size;
        // The removed link keeps its successor so that a walk standing on it can go on.
    }

    static void MergeSort(std::vector<Ref>& values, std::vector<Ref>& scratch, size_t begin,
                          size_t end, const std::function<int(const T&, const T&)>& compare) {
        if (end - begin < 2) return;
        const size_t middle = begin + (end - begin) / 2;
        MergeSort(values, scratch, begin, middle, compare);
        MergeSort(values, scratch, middle, end, compare);
        size_t left = begin, right = middle, out = begin;
        while (left < middle && right < end) {
            if (compare(*values[left], *values[right]) > 0) {
                scratch[out++] = values[left++];
            } else {
                scratch[out++] = values[right++];
            }
        }
        while (left < middle) scratch[out++] = values[left++];
        while (right < end) scratch[out++] = values[right++];
        for (size_t i = begin; i < end; ++i) values[i] = std::move(scratch[i]);
    }

    std::shared_ptr<TLink> Head; // sentinel
    TLink* Tail = nullptr;
    int Size = 0;
};
