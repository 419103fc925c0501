#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class PathPrimitive;

// The children of a primitive, in the size of one pointer: most primitives
// are leaves, and a drawing holds a million of them, so the list itself is
// only allocated once it gets its first child. Reading an absent list reads an
// empty one.
class ChildList
{
public:
    using Vector = std::vector<PathPrimitive*>;
    using iterator = Vector::iterator;
    using const_iterator = Vector::const_iterator;

    const Vector& list() const { return list_ ? *list_ : none(); }
    // The list for editing, created when absent.
    Vector& edit()
    {
        if (!list_) {
            list_ = std::make_unique<Vector>();
        }
        return *list_;
    }

    std::size_t size() const { return list_ ? list_->size() : 0; }
    bool empty() const { return !list_ || list_->empty(); }
    std::size_t capacity() const { return list_ ? list_->capacity() : 0; }

    const_iterator begin() const { return list().begin(); }
    const_iterator end() const { return list().end(); }
    // Over an absent list these are the ends of an empty range, which no one
    // can write through.
    iterator begin() { return list_ ? list_->begin() : none().begin(); }
    iterator end() { return list_ ? list_->end() : none().end(); }

    PathPrimitive* front() const { return list_->front(); }
    PathPrimitive* back() const { return list_->back(); }
    PathPrimitive* const& operator[](std::size_t i) const { return (*list_)[i]; }
    PathPrimitive*& operator[](std::size_t i) { return (*list_)[i]; }

    void push_back(PathPrimitive* p) { edit().push_back(p); }
    iterator insert(const_iterator at, PathPrimitive* p)
    {
        // A position in an absent list can only be its start.
        return list_ ? list_->insert(at, p) : edit().insert(list_->begin(), p);
    }
    iterator erase(const_iterator at) { return list_->erase(at); }
    iterator erase(const_iterator first, const_iterator last)
    {
        return list_ ? list_->erase(first, last) : begin();
    }
    void reserve(std::size_t n) { edit().reserve(n); }
    void shrink_to_fit()
    {
        if (list_) {
            list_->shrink_to_fit();
        }
    }
    // An emptied list gives its memory back.
    void clear() { list_.reset(); }

private:
    static Vector& none()
    {
        static Vector empty;
        return empty;
    }

    std::unique_ptr<Vector> list_;
};
