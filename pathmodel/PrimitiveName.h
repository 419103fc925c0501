#pragma once

#include <QString>

#include <cstdint>

// The name of a primitive, in the size of one pointer. A drawing's lines and
// arcs mostly keep the name of their kind, so the texts of those names are
// shared by all who have them; any other text is the primitive's own.
class PrimitiveName
{
public:
    PrimitiveName() = default;
    PrimitiveName(const PrimitiveName& other);
    PrimitiveName& operator=(const PrimitiveName& other);
    ~PrimitiveName();

    const QString& text() const;
    // A text equal to a shared one is shared, any other is copied.
    void set(const QString& text);
    // The same for a text answered by shared, without searching for it.
    void setShared(const QString& sharedText);

    // The shared copy of a text, made on first request and kept for good:
    // only the few names of the kinds (in each language used) are shared.
    static const QString& shared(const QString& text);

private:
    static const QString* findShared(const QString& text);
    const QString* pointer() const;
    bool owned() const { return (bits_ & kOwned) != 0; }
    void release();

    // The text's address; its lowest bit (always clear in an address of a
    // QString) is set when the text is owned. Zero stands for the empty name.
    static constexpr std::uintptr_t kOwned = 1;
    std::uintptr_t bits_ = 0;
};
