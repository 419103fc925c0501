#include "pathmodel/PrimitiveName.h"

#include "pathmodel/BlockPool.h"

#include <deque>
#include <new>

namespace {

// The texts of their own that names hold, one for nearly every primitive of
// a large drawing, lie in a pool (see BlockPool), as the primitives do. Under
// AddressSanitizer each is allocated on its own, so that the leak check sees
// a lost one.
#ifdef DXFVANTOR_ADDRESS_SANITIZER
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Constant-initialised and never destroyed.
BlockPool& textPool()
{
    static BlockPool pool(sizeof(QString));
    return pool;
}

QString* newOwnedText(const QString& text)
{
    static_assert(alignof(QString) <= BlockPool::kAlignment,
                  "the pool's blocks are not aligned for it");
    if (!kPooled) {
        return new QString(text);
    }
    return new (textPool().allocate()) QString(text);
}

void deleteOwnedText(const QString* text)
{
    if (!kPooled) {
        delete text;
        return;
    }
    text->~QString();
    textPool().deallocate(const_cast<QString*>(text));
}

// A deque keeps the address of every text it holds.
std::deque<QString>& sharedTexts()
{
    static std::deque<QString> texts;
    return texts;
}

} // namespace

PrimitiveName::PrimitiveName(const PrimitiveName& other)
    : bits_(other.owned() ? reinterpret_cast<std::uintptr_t>(newOwnedText(other.text())) | kOwned
                          : other.bits_)
{
}

PrimitiveName& PrimitiveName::operator=(const PrimitiveName& other)
{
    if (this != &other) {
        set(other.text());
    }
    return *this;
}

PrimitiveName::~PrimitiveName()
{
    release();
}

const QString* PrimitiveName::pointer() const
{
    return reinterpret_cast<const QString*>(bits_ & ~kOwned);
}

const QString& PrimitiveName::text() const
{
    static const QString empty;
    return bits_ != 0 ? *pointer() : empty;
}

void PrimitiveName::release()
{
    if (owned()) {
        deleteOwnedText(pointer());
    }
    bits_ = 0;
}

const QString* PrimitiveName::findShared(const QString& text)
{
    for (const QString& known : sharedTexts()) {
        if (&known == &text || (known.size() == text.size() && known == text)) {
            return &known;
        }
    }
    return nullptr;
}

const QString& PrimitiveName::shared(const QString& text)
{
    if (const QString* known = findShared(text)) {
        return *known;
    }
    sharedTexts().push_back(text);
    return sharedTexts().back();
}

void PrimitiveName::set(const QString& text)
{
    if (const QString* known = findShared(text)) {
        release();
        bits_ = reinterpret_cast<std::uintptr_t>(known);
    } else if (owned()) {
        // Assigned in place: text may be this very string.
        *reinterpret_cast<QString*>(bits_ & ~kOwned) = text;
    } else {
        bits_ = reinterpret_cast<std::uintptr_t>(newOwnedText(text)) | kOwned;
    }
}

void PrimitiveName::setShared(const QString& sharedText)
{
    release();
    bits_ = reinterpret_cast<std::uintptr_t>(&sharedText);
}
