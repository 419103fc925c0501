/*
 * Implements the tree of drawing primitives the path model is built from: waypoints, points,
 * lines, arcs and circles, chains, collections and block inserts. Each node keeps its two end
 * points inline and puts rarer geometry in an Extension created on first need, with tool and
 * insert fields in a further RareFields record, so that plain lines stay small; nodes and
 * extensions come from per-type block pools. Chains and collections own their children through raw
 * pointers, and every geometry change runs down to the leaves and then back up through
 * notifyParent and childEndpointsChanged, so each container mirrors its first child's start and
 * last child's end. Inserts find their block by name from the top of the tree and are expanded or
 * measured through clones. Ids come from one counter in this file that a loader can raise past the
 * ids it reads.
 */
#include "pathmodel/PathPrimitive.h"

#include "pathmodel/BlockArray.h"
#include "pathmodel/BlockPool.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/Matrix3x3.h"
#include "pathmodel/PathPrimitiveDestructionCallback.h"
#include "pathmodel/PlacedCopies.h"
#include "pathmodel/Tolerances.h"
#include "pathmodel/ToolRepository.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The source tag every raiseError call in this file reports.
const char* const kSource = ".\\PathPrimitive";

// Translations of the default names' texts, each asked of the translators
// once: an import names every primitive it makes, and a translator lookup
// builds a new string each time. Installing or removing a translator sends
// the application a LanguageChange, which empties the cache. While no
// application exists no translator can be installed, so the texts kept then
// are the sources themselves, and they are dropped once an application comes
// or the one they were translated for goes.
class DefaultNameTexts : public QObject
{
public:
    // The translation of source, one shared copy of its text per source.
    QString translated(const char* source) { return lookUp(source).text; }

    // The same as the shared text of a primitive's name (PrimitiveName),
    // found once per source instead of once per primitive named.
    const QString& sharedName(const char* source)
    {
        // The shared copy is asked of PrimitiveName only the first time this source is seen since
        // the cache was last emptied. The stored pointer is to what PrimitiveName::shared returns,
        // not into texts_, so a later push_back that moves the vector does not move the text
        // returned.
        Text& known = lookUp(source);
        if (known.sharedName == nullptr) {
            known.sharedName = &PrimitiveName::shared(known.text);
        }
        return *known.sharedName;
    }

protected:
    // Installed on the application by lookUp. The base filter's result is passed on, so the
    // LanguageChange still reaches the application after the cache is emptied; the next lookUp
    // translates again.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            texts_.clear();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // One cached source, matched by pointer and not by content, so only the same literal constant
    // finds its entry.
    struct Text
    {
        const char* source;
        QString text;
        // Null until sharedName() first asks for this source.
        const QString* sharedName;
    };

    Text& lookUp(const char* source)
    {
        QCoreApplication* const application = QCoreApplication::instance();
        // A QPointer turns null when its application is destroyed, so once that happens both sides
        // of the first test are null and it fails. keptForApplication_ remembers that the texts
        // were translated for an application and catches that case. Example: texts cached under
        // application A; A is destroyed; application and application_ are both null,
        // keptForApplication_ is true, so the cache is dropped and the flag turns false.
        if (application != application_ || (!application && keptForApplication_)) {
            texts_.clear();
            if (application) {
                // Each new application gets the filter, so its LanguageChange events reach
                // eventFilter.
                application->installEventFilter(this);
            }
            application_ = application;
            keptForApplication_ = application != nullptr;
        }
        // A linear search: the cache holds only the few literal sources this file passes in.
        for (Text& known : texts_) {
            if (known.source == source) {
                return known;
            }
        }
        // The "QObject" context matches the QT_TRANSLATE_NOOP markers on every source used here,
        // so the translation files list them under that context.
        texts_.push_back({source, QCoreApplication::translate("QObject", source), nullptr});
        return texts_.back();
    }

    std::vector<Text> texts_;
    QPointer<QCoreApplication> application_;
    bool keptForApplication_ = false;
};

// A function-local static, built on first use and shared by every caller.
DefaultNameTexts& defaultNameTexts()
{
    static DefaultNameTexts texts;
    return texts;
}

QString translatedDefaultText(const char* source)
{
    return defaultNameTexts().translated(source);
}

// The default names of the kinds, untranslated.
const char* const kWaypointName = QT_TRANSLATE_NOOP("QObject", "Waypoint");
const char* const kPointName = QT_TRANSLATE_NOOP("QObject", "Point");
const char* const kLineName = QT_TRANSLATE_NOOP("QObject", "Line");
const char* const kCircleName = QT_TRANSLATE_NOOP("QObject", "Circle");
const char* const kArcName = QT_TRANSLATE_NOOP("QObject", "Arc");
const char* const kChainName = QT_TRANSLATE_NOOP("QObject", "Chain");
const char* const kCollectionName = QT_TRANSLATE_NOOP("QObject", "Collection");

// The translated default name of a kind of primitive. All primitives of a kind
// share one copy of its text, which counts in a drawing of a million lines.
const QString& defaultKindName(const char* source)
{
    return defaultNameTexts().sharedName(source);
}

// The last id handed out or raised to. It starts at 0, so the first id given is 1.
unsigned idCounter = 0;

unsigned nextId()
{
    // Once the counter equals kHighestId the next request raises instead of returning kHighestId +
    // 1, so ids never pass the limit or wrap to 0.
    if (idCounter >= PathPrimitive::kHighestId) {
        raiseError("no primitive id is left", kSource, __LINE__);
    }
    return ++idCounter;
}

// The untranslated keyword. typeKeyword uses it as it stands and defaultName translates it; the
// NOOP markers only let the translation tools collect the texts.
const char* keywordOf(PrimitiveType type)
{
    switch (type) {
    case PrimitiveType::LINE:
        return QT_TRANSLATE_NOOP("QObject", "LINE");
    case PrimitiveType::ARC:
        return QT_TRANSLATE_NOOP("QObject", "ARC");
    case PrimitiveType::POINT:
        return QT_TRANSLATE_NOOP("QObject", "POINT");
    case PrimitiveType::WAYPOINT:
        return QT_TRANSLATE_NOOP("QObject", "WAYPOINT");
    case PrimitiveType::CHAIN:
        return QT_TRANSLATE_NOOP("QObject", "CHAIN");
    case PrimitiveType::COLLECTION:
        return QT_TRANSLATE_NOOP("QObject", "COLLECTION");
    case PrimitiveType::INSERT:
        return QT_TRANSLATE_NOOP("QObject", "INSERT");
    case PrimitiveType::UNKNOWN:
        break;
    }
    return QT_TRANSLATE_NOOP("QObject", "UNKNOWN");
}

// The whole turns that bring the smaller of two angles to 0 or above: the
// count of single turns the step-by-step rule would add, found at once from
// the remainder, so that no finite angle, however large, makes it loop.
double turnsToNonNegative(double smaller)
{
    // Written as a negation, so a NaN also takes no turns.
    if (!(smaller < 0.0)) {
        return 0.0;
    }
    // Example: smaller = -750 gives rest -30 and target 330, so (330 + 750) / 360 = 3 turns and
    // the angle becomes 330. For -720 the remainder is -0.0, which is not below 0, so the target
    // is 0 and 2 turns bring it to 0. The rounding absorbs a quotient such as 2.9999999.
    const double rest = std::fmod(smaller, 360.0);
    const double target = rest < 0.0 ? rest + 360.0 : 0.0;
    return std::round((target - smaller) / 360.0);
}

// The whole turns to take off so that the smaller of two angles is 360 or
// less, found the same way.
double turnsToAtMostOneTurn(double smaller)
{
    // Example: 750 gives rest 30, so (750 - 30) / 360 = 2 turns come off and the angle becomes 30.
    // For 720 the rest is 0, the target is 360, and only 1 turn comes off, so a whole-turn angle
    // lands at 360 and not at 0.
    if (!(smaller > 360.0)) {
        return 0.0;
    }
    const double rest = std::fmod(smaller, 360.0);
    const double target = rest > 0.0 ? rest : 360.0;
    return std::round((smaller - target) / 360.0);
}

// A sweep that is a whole, non-zero number of turns.
bool isFullTurn(double sweep)
{
    // Example: a sweep of -720 rounds to 2 turns and leaves 0, so it is full. A sweep of 10 rounds
    // to 0 turns and is not. A sweep just short of 360 counts only if its shortfall is within
    // isNearZero's tolerance.
    const double turns = std::round(std::fabs(sweep) / 360.0);
    return turns >= 1.0 && isNearZero(std::fabs(sweep) - 360.0 * turns);
}

bool isContainerType(PrimitiveType type)
{
    // Only these kinds hold children. The child accessors treat every other kind as having none.
    return type == PrimitiveType::CHAIN || type == PrimitiveType::COLLECTION;
}

// The box around two valid boxes.
BoundingBox unitedBoxes(const BoundingBox& a, const BoundingBox& b)
{
    return BoundingBox({std::min(a.min().x(), b.min().x()), std::min(a.min().y(), b.min().y()),
                        std::min(a.min().z(), b.min().z())},
                       {std::max(a.max().x(), b.max().x()), std::max(a.max().y(), b.max().y()),
                        std::max(a.max().z(), b.max().z())});
}

} // namespace

namespace {

// One pool per pooled type, constant-initialised and never destroyed.
template <typename T> BlockPool& poolOf()
{
    // One static per template instantiation, so each pooled type gets its own pool with blocks of
    // exactly sizeof(T).
    static BlockPool pool(sizeof(T));
    return pool;
}

// Under AddressSanitizer every primitive is allocated on its own: a chunk of
// the pool stays reachable, so a lost primitive in it would escape the leak
// check that guards the tree's ownership.
#ifdef DXFVANTOR_ADDRESS_SANITIZER
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// A type derived from a pooled one (there is none today) would not fit its
// blocks: it goes to the general allocator.
template <typename T> void* pooledNew(std::size_t size)
{
    // Checked at compile time, so a type needing stricter alignment than the pool's blocks does
    // not build.
    static_assert(alignof(T) <= BlockPool::kAlignment, "the pool's blocks are not aligned for it");
    // operator new is passed the size of the object being built, so anything larger than T goes to
    // the global allocator. pooledDelete applies the same test to the size given to sized delete,
    // so each block goes back to where it came from.
    return kPooled && size == sizeof(T) ? poolOf<T>().allocate() : ::operator new(size);
}

template <typename T> void pooledDelete(void* block, std::size_t size) noexcept
{
    if (kPooled && size == sizeof(T)) {
        poolOf<T>().deallocate(block);
    } else {
        ::operator delete(block);
    }
}

} // namespace

// A class-specific operator new, so every new PathPrimitive expression, including those in
// make_unique and copyTree, draws from the pool.
void* PathPrimitive::operator new(std::size_t size)
{
    return pooledNew<PathPrimitive>(size);
}

// The sized form, so pooledDelete can tell a pool block from a general one by its size.
void PathPrimitive::operator delete(void* block, std::size_t size) noexcept
{
    pooledDelete<PathPrimitive>(block, size);
}

void* PathPrimitive::Extension::operator new(std::size_t size)
{
    return pooledNew<Extension>(size);
}

void PathPrimitive::Extension::operator delete(void* block, std::size_t size) noexcept
{
    pooledDelete<Extension>(block, size);
}

// Takes the next id, so building a primitive raises once ids run out. Every primitive starts open,
// unfinalised, removable, movable, renamable and reversible.
PathPrimitive::PathPrimitive()
    : closed_(false), finalised_(false), hasPendingPoint_(false), removable_(true), movable_(true),
      inSeqVariable_(true), dirChangeable_(true), nameChangeable_(true), topLevelToolPath_(false),
      autoEndpoints_(true), id_(nextId())
{
}

// Leaves the id as the class initialises it and does not touch the counter. scratchCopy uses this
// and then copies the original's id.
PathPrimitive::PathPrimitive(Unnumbered)
    : closed_(false), finalised_(false), hasPendingPoint_(false), removable_(true), movable_(true),
      inSeqVariable_(true), dirChangeable_(true), nameChangeable_(true), topLevelToolPath_(false),
      autoEndpoints_(true)
{
}

// Deletes the whole subtree through the children's own destructors, without reporting to any
// callback. deleteTree is the way that reports each node.
PathPrimitive::~PathPrimitive()
{
    deleteChildren();
}

// Lets a loader keep fresh ids above those it has read. Example: counter 10, id 42 read, so the
// counter becomes 42 and the next new primitive gets 43. A lower id leaves the counter alone.
void PathPrimitive::raiseIdCounterAbove(unsigned id)
{
    if (idCounter < id) {
        idCounter = id;
    }
}

// 0 until the first id is handed out or raised to.
unsigned PathPrimitive::lastId()
{
    return idCounter;
}

// ---------------------------------------------------------------------------
// The extension

bool PathPrimitive::sameBits(double a, double b)
{
    // Compares bit patterns, so -0.0 differs from 0.0, and two NaNs with the same bits match.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool PathPrimitive::isOrigin(const Vertex3D& v)
{
    return sameBits(v.x(), 0.0) && sameBits(v.y(), 0.0) && sameBits(v.z(), 0.0);
}

PathPrimitive::Extension& PathPrimitive::extension()
{
    // Created on first write, so a primitive that never needs one keeps only the pointer.
    if (!extension_) {
        extension_ = std::make_unique<Extension>();
    }
    return *extension_;
}

PathPrimitive::RareFields& PathPrimitive::rareFields()
{
    // Asking for the rare record also creates the extension that holds it.
    Extension& extended = extension();
    if (!extended.rare) {
        extended.rare = std::make_unique<RareFields>();
    }
    return *extended.rare;
}

void PathPrimitive::setCenter(const Vertex3D& center)
{
    // Without an extension, a centre that is exactly the origin bit for bit is not stored, so it
    // creates none. Once an extension exists, every value is written, so a later move back to the
    // origin does overwrite the old centre.
    if (extension_ || !isOrigin(center)) {
        extension().center = center;
    }
}

void PathPrimitive::setExtended(double Extension::*field, double value)
{
    // The same rule for a double field of the extension, with 0.0 as the value that needs no
    // extension.
    if (extension_ || !sameBits(value, 0.0)) {
        extension().*field = value;
    }
}

void PathPrimitive::setRare(double RareFields::*field, double value, double byDefault)
{
    // The same rule for the rare record, against a default given per field; setTool passes 1.0 for
    // the feed override.
    if (rare() != nullptr || !sameBits(value, byDefault)) {
        rareFields().*field = value;
    }
}

void PathPrimitive::setRare(int RareFields::*field, int value)
{
    // For an int field of the rare record, 0 is the value that needs no record.
    if (rare() != nullptr || value != 0) {
        rareFields().*field = value;
    }
}

const QString& PathPrimitive::insertedBlock() const
{
    // A static empty string, so the returned reference stays valid when there is no rare record.
    static const QString none;
    return rare() != nullptr ? rare()->insertedBlock : none;
}

void PathPrimitive::setWorkSafeDepth(double depth)
{
    setRare(&RareFields::workSafeDepth, depth, 0.0);
}

void PathPrimitive::deleteChildren()
{
    // Each child's destructor deletes its own children in turn.
    for (PathPrimitive* child : children_) {
        delete child;
    }
    children_.clear();
}

// ---------------------------------------------------------------------------
// Initialisers

void PathPrimitive::initWaypoint(const Vertex3D& p)
{
    // A waypoint has both end points and its centre at p and counts as closed.
    type_ = PrimitiveType::WAYPOINT;
    endpoints_ = {p, p};
    setCenter(p);
    closed_ = true;
    name_.setShared(defaultKindName(kWaypointName));
}

void PathPrimitive::initPoint(const Vertex3D& p)
{
    // Built the same way as a waypoint, with only its kind and default name differing.
    type_ = PrimitiveType::POINT;
    endpoints_ = {p, p};
    setCenter(p);
    closed_ = true;
    name_.setShared(defaultKindName(kPointName));
}

void PathPrimitive::initLine(const Vertex3D& a, const Vertex3D& b)
{
    // A line does not touch the extension, so it gets none here.
    type_ = PrimitiveType::LINE;
    endpoints_ = {a, b};
    closed_ = false;
    name_.setShared(defaultKindName(kLineName));
}

void PathPrimitive::initCircle(const Vertex3D& centre, double r)
{
    // A circle is an ARC spanning a whole turn. A negative radius stores the sweep the other way,
    // 360 to 0, so the circle's direction follows the sign.
    type_ = PrimitiveType::ARC;
    Extension& arc = extension();
    arc.center = centre;
    arc.radius = std::fabs(r);
    // A radius of exactly 0 takes the else branch. Example: r = -5 gives radius 5, start 360, end
    // 0, and both end points at centre + (5, 0, 0).
    if (r > 0.0) {
        arc.startAngle = 0.0;
        arc.endAngle = 360.0;
    } else {
        arc.startAngle = 360.0;
        arc.endAngle = 0.0;
    }
    const Vertex3D p = centre + Vertex3D(arc.radius, 0.0, 0.0);
    endpoints_ = {p, p};
    closed_ = true;
    name_.setShared(defaultKindName(kCircleName));
}

void PathPrimitive::initArc(const Vertex3D& centre, double r, double start, double end)
{
    // A negative radius reverses the arc by swapping its angles. Example: r = -2 with start 10 and
    // end 80 becomes r = 2 with start 80 and end 10.
    if (r < 0.0) {
        r = -r;
        std::swap(start, end);
    }
    if (!std::isfinite(start) || !std::isfinite(end)) {
        raiseError("arc angle is not a finite number", kSource, 181);
    }
    // Both angles move by the same whole turns, so the sweep is kept and only the smaller angle
    // ends in [0, 360]. Example: start -400, end -350: 2 turns up give 320 and 370, and 320 needs
    // none down.
    const double up = turnsToNonNegative(std::min(start, end));
    start += 360.0 * up;
    end += 360.0 * up;
    const double down = turnsToAtMostOneTurn(std::min(start, end));
    start -= 360.0 * down;
    end -= 360.0 * down;

    type_ = PrimitiveType::ARC;
    Extension& arc = extension();
    arc.center = centre;
    arc.radius = r;
    arc.startAngle = start;
    arc.endAngle = end;
    // The end points are worked out from the angles after they are brought into range.
    setEndpointsFromArc();
    // Only a whole turn closes an arc: a short arc whose ends happen to lie
    // within the tolerance is still an arc.
    closed_ = endpoints_[0] == endpoints_[1] && isFullTurn(end - start);
    name_.setShared(defaultKindName(kArcName));
}

void PathPrimitive::setEndpointsFromArc()
{
    // Each end point is the centre plus the point at the radius and the stored angle.
    endpoints_[0] = center() + pointOnCircle(radius(), startAngle());
    endpoints_[1] = center() + pointOnCircle(radius(), endAngle());
}

void PathPrimitive::initChain()
{
    // A chain's end points and closed flag are left for its children and later edits to set.
    type_ = PrimitiveType::CHAIN;
    name_.setShared(defaultKindName(kChainName));
}

void PathPrimitive::initCollection()
{
    type_ = PrimitiveType::COLLECTION;
    // A collection is marked open explicitly, unlike a chain.
    closed_ = false;
    name_.setShared(defaultKindName(kCollectionName));
}

void PathPrimitive::initInsert(const QString& blockName, const Vertex3D& insertionPoint,
                               double angle, int columns, int rows, double columnSpacing,
                               double rowSpacing)
{
    // The centre holds the insertion point and insertAngle its rotation. The rare record gets the
    // block's name and the array grid, which makes every insert carry one.
    type_ = PrimitiveType::INSERT;
    closed_ = false;
    Extension& instance = extension();
    instance.center = insertionPoint;
    instance.insertAngle = angle;
    RareFields& fields = rareFields();
    fields.insertedBlock = blockName;
    fields.insertColumns = columns;
    fields.insertRows = rows;
    fields.insertColumnSpacing = columnSpacing;
    fields.insertRowSpacing = rowSpacing;
    // A fixed literal set as the primitive's own text, not a shared translated kind name.
    name_.set(QStringLiteral("Insert"));
}

void PathPrimitive::finalise()
{
    // takeChildren clears this flag again when it empties the primitive.
    finalised_ = true;
    // The room append keeps ahead for further parts would stay empty for
    // good.
    children_.shrink_to_fit();
}

void PathPrimitive::shareKindNames()
{
    // Fills the cache with the shared copy of each kind name ahead of use. The copies last only
    // until the cache is next emptied.
    for (const char* source : {kWaypointName, kPointName, kLineName, kCircleName, kArcName,
                               kChainName, kCollectionName}) {
        defaultKindName(source);
    }
}

void PathPrimitive::setTool(int toolId, double feedOverride)
{
    // A tool id of 0 and a feed override of 1.0 are the defaults that need no rare record.
    setRare(&RareFields::toolId, toolId);
    setRare(&RareFields::feedOverride, feedOverride, 1.0);
}

// ---------------------------------------------------------------------------
// Kind tests

bool PathPrimitive::isInChain() const
{
    // False for a primitive at the top or one held by a collection.
    return parent_ != nullptr && parent_->isChain();
}

// ---------------------------------------------------------------------------
// Child access

int PathPrimitive::childCount() const
{
    // Non-containers report no children whatever children_ holds, and so do the accessors built on
    // this.
    return isContainerType(type_) ? static_cast<int>(children_.size()) : 0;
}

int PathPrimitive::indexOfChild(const PathPrimitive* child) const
{
    // -1 for a non-container, a null child or one that is not a direct child. The search is
    // linear.
    if (!isContainerType(type_) || child == nullptr) {
        return -1;
    }
    const auto it = std::find(children_.begin(), children_.end(), child);
    return it == children_.end() ? -1 : static_cast<int>(it - children_.begin());
}

PathPrimitive* PathPrimitive::childAt(int index) const
{
    // Bounded by childCount, so a non-container always yields null.
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

PathPrimitive* PathPrimitive::previousChild(const PathPrimitive* child) const
{
    // A null child starts from the far end: previousChild(nullptr) is the last child and
    // nextChild(nullptr) the first, so a walk can begin with null. The first child and strangers
    // have no previous one, since their index is 0 or -1.
    if (child == nullptr) {
        return childAt(childCount() - 1);
    }
    const int index = indexOfChild(child);
    return index > 0 ? childAt(index - 1) : nullptr;
}

PathPrimitive* PathPrimitive::nextChild(const PathPrimitive* child) const
{
    if (child == nullptr) {
        return childAt(0);
    }
    const int index = indexOfChild(child);
    // A stranger gives -1 and so null. The last child asks childAt for index count, which also
    // gives null.
    return index >= 0 ? childAt(index + 1) : nullptr;
}

PathPrimitive* PathPrimitive::findChildById(unsigned id, const PathPrimitive* root) const
{
    // An insert's only child is the block it names. It is found only if that block's id matches.
    if (type_ == PrimitiveType::INSERT) {
        const PathPrimitive* block = blockOfInsert(root, 0);
        return block != nullptr && block->id_ == id ? const_cast<PathPrimitive*>(block) : nullptr;
    }
    // Only direct children are searched.
    for (int i = 0; i < childCount(); ++i) {
        if (children_[static_cast<std::size_t>(i)]->id_ == id) {
            return children_[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

PathPrimitive* PathPrimitive::findByName(const QString& name) const
{
    // Checks itself, then, for a collection, its direct children, then repeats the same test from
    // the parent upward. Siblings are found at each collection level up to the top, but nothing
    // inside a chain is searched.
    if (name_.text() == name) {
        return const_cast<PathPrimitive*>(this);
    }
    if (type_ == PrimitiveType::COLLECTION) {
        for (PathPrimitive* child : children_) {
            if (child->name_.text() == name) {
                return child;
            }
        }
    }
    return parent_ != nullptr ? parent_->findByName(name) : nullptr;
}

// ---------------------------------------------------------------------------
// Block instances

const PathPrimitive* PathPrimitive::topOf(const PathPrimitive* node)
{
    // Follows parent links to the root of the tree.
    while (node->parent_ != nullptr) {
        node = node->parent_;
    }
    return node;
}

const PathPrimitive* PathPrimitive::blockOfInsert(const PathPrimitive* root, int depth) const
{
    // A block that inserts itself would nest without end. Callers that go into a placed copy pass
    // depth + 1, and reaching kMaxInsertDepth raises instead of going deeper.
    if (depth >= kMaxInsertDepth) {
        raiseError("block instances nested more than " + std::to_string(kMaxInsertDepth) +
                       " levels deep - a block inserts itself",
                   kSource, 366);
    }
    // A candidate that is this insert or one of its ancestors is passed over, so an insert inside
    // block B never resolves to B itself.
    const auto isSelfOrAncestor = [this](const PathPrimitive* candidate) {
        for (const PathPrimitive* p = this; p != nullptr; p = p->parent_) {
            if (p == candidate) {
                return true;
            }
        }
        return false;
    };
    // With a root given, the search runs from the top of that tree. A placed copy has no parent,
    // so this lets it resolve names in the tree it came from.
    const PathPrimitive* top = topOf(root != nullptr ? root : this);
    // The top itself may be the block. Otherwise only the direct children of a top-level
    // collection are tried, and the first with a matching name wins.
    if (top->name_.text() == insertedBlock() && !isSelfOrAncestor(top)) {
        return top;
    }
    if (top->type_ == PrimitiveType::COLLECTION) {
        for (const PathPrimitive* child : top->children_) {
            if (child->name_.text() == insertedBlock() && !isSelfOrAncestor(child)) {
                return child;
            }
        }
    }
    return nullptr;
}

std::unique_ptr<PathPrimitive> PathPrimitive::materializeInsert(const PathPrimitive* root) const
{
    // Null both for a non-insert and for an insert whose block is not found.
    if (type_ != PrimitiveType::INSERT) {
        return nullptr;
    }
    const PathPrimitive* block = blockOfInsert(root, 0);
    if (block == nullptr) {
        return nullptr;
    }
    // A single copy is the block's clone moved into place, with no collection around it.
    const int copies = arrayCopies();
    if (copies == 1) {
        // The clone takes fresh ids, and its cloneSource points at the block.
        std::unique_ptr<PathPrimitive> placed = block->clone();
        placed->transform(insertTransformation());
        return placed;
    }
    // Each copy keeps the block's shape of its own: the parts of a block
    // that is a chain would not chain from one copy into the next.
    auto group = std::make_unique<PathPrimitive>();
    group->initCollection();
    group->setName(block->name());
    group->reserveParts(static_cast<std::size_t>(copies));
    // Copies are appended in index order, so the group's child i is copy i, placed by
    // copyTransformation(i).
    for (int copy = 0; copy < copies; ++copy) {
        std::unique_ptr<PathPrimitive> placed = block->clone();
        placed->transform(copyTransformation(copy));
        group->append(placed);
    }
    return group;
}

Transformation PathPrimitive::insertTransformation() const
{
    // Anything that is not an insert gets a default Transformation.
    if (type_ != PrimitiveType::INSERT) {
        return {};
    }
    // transform applies this as a turn about the origin by the angle, then a move by the insertion
    // point.
    return {insertAngle(), center()};
}

int PathPrimitive::arrayColumns() const
{
    // Anything that is not an insert counts as a single column, and arrayRows likewise as a single
    // row.
    return type_ == PrimitiveType::INSERT ? arrayCount(insertColumns()) : 1;
}

int PathPrimitive::arrayRows() const
{
    return type_ == PrimitiveType::INSERT ? arrayCount(insertRows()) : 1;
}

Transformation PathPrimitive::copyTransformation(int copy) const
{
    if (type_ != PrimitiveType::INSERT) {
        return {};
    }
    const int columns = arrayColumns();
    // Copies are numbered row by row. Example: 3 columns, copy 7 gives column 1 and row 2, so the
    // step is (1 × column spacing, 2 × row spacing, 0).
    const int column = copy % columns;
    const int row = copy / columns;
    // Copy 0 sits at the insertion point itself.
    if (column == 0 && row == 0) {
        return insertTransformation();
    }
    const Vertex3D step(column * insertColumnSpacing(), row * insertRowSpacing(), 0.0);
    // The step is measured along the insert's own rotated axes, then added to the insertion point;
    // every copy keeps the same angle.
    return {insertAngle(), center() + rotationAboutZ(degreesToRadians(insertAngle())) * step};
}

// ---------------------------------------------------------------------------
// Editing the children

void PathPrimitive::removeChild(PathPrimitive* child, PathPrimitiveDestructionCallback* callback)
{
    // A non-container raises, while a primitive that is not a child is ignored.
    if (!isContainerType(type_)) {
        raiseError("No components available to delete", kSource, 837);
    }
    const int index = indexOfChild(child);
    if (index < 0) {
        return;
    }
    // The child stays listed while the callback hears of it, so that its
    // place in the tree can still be worked out.
    deleteTree(child, callback);
    // Removed from the list only after deleteTree has finished. Passing null then takes both end
    // points afresh from the new first and last children; with no children left, only the parent
    // is told.
    children_.erase(children_.begin() + index);
    childEndpointsChanged(nullptr);
}

void PathPrimitive::removeChildren(PathPrimitiveDestructionCallback* callback)
{
    if (!isContainerType(type_)) {
        raiseError("No components available to delete", kSource, 837);
    }
    // Each child deleted leaves a null in its place, as deleteTree leaves in
    // the children of what it deletes: removed one by one from the front, the
    // rows of all the others would shift after each.
    try {
        // Children are deleted front to back. If deleteTree throws, the nulls of those already
        // deleted are erased, the rest stay as children, and the end points are refreshed from
        // them before rethrowing.
        for (PathPrimitive*& child : children_) {
            deleteTree(child, callback);
            child = nullptr;
        }
    } catch (...) {
        children_.erase(std::remove(children_.begin(), children_.end(), nullptr), children_.end());
        childEndpointsChanged(nullptr);
        throw;
    }
    // With the list empty, childEndpointsChanged only tells the parent, and this primitive keeps
    // its former end points.
    children_.clear();
    childEndpointsChanged(nullptr);
}

PathPrimitive* PathPrimitive::replaceChild(PathPrimitive* old,
                                           std::unique_ptr<PathPrimitive>& replacement,
                                           PathPrimitiveDestructionCallback* callback)
{
    // The old child and the replacement are checked before anything is deleted: if old is not a
    // child or replacement is empty, null comes back and the caller keeps the replacement. On
    // success this container takes it over, in old's place.
    if (!isContainerType(type_)) {
        raiseError("object of wrong type - operation not supported", kSource, 1526);
    }
    const int index = indexOfChild(old);
    if (index < 0 || !replacement) {
        return nullptr;
    }
    // As in removeChild, the old child is still listed while the callback hears of it.
    deleteTree(old, callback);
    PathPrimitive* added = replacement.release();
    children_[static_cast<std::size_t>(index)] = added;
    added->parent_ = this;
    return added;
}

void PathPrimitive::takeChildren(OwnedPrimitiveList& list)
{
    // Ownership goes to the list, after whatever it already holds. Parent links are cleared, so
    // the children no longer report to this primitive, whose end points stay as they were.
    if (!isContainerType(type_)) {
        raiseError("object of wrong type - operation not supported", kSource, 1463);
    }
    list.reserve(list.size() + children_.size());
    for (PathPrimitive* child : children_) {
        child->parent_ = nullptr;
        list.emplace_back(child);
    }
    children_.clear();
    finalised_ = false;
}

void PathPrimitive::moveChild(PathPrimitive* child, bool up)
{
    // Only a collection's children may be reordered, one place at a time. A move past either end
    // does nothing.
    if (type_ != PrimitiveType::COLLECTION) {
        return;
    }
    const int index = indexOfChild(child);
    if (index < 0) {
        return;
    }
    const int other = up ? index - 1 : index + 1;
    if (other < 0 || other >= childCount()) {
        return;
    }
    std::swap(children_[static_cast<std::size_t>(index)],
              children_[static_cast<std::size_t>(other)]);
    childEndpointsChanged(nullptr);
}

void deleteTree(PathPrimitive* p, PathPrimitiveDestructionCallback* callback)
{
    // Children go first, so the callback hears of each node after its whole subtree is gone but
    // while the node is still listed in its parent.
    if (p == nullptr) {
        return;
    }
    // A deleted child leaves a null in its place until its parent goes, so
    // that the callback never meets a dangling sibling.
    for (PathPrimitive*& child : p->children_) {
        deleteTree(child, callback);
        child = nullptr;
    }
    // Emptied so that the destructor's deleteChildren has nothing left to delete.
    p->children_.clear();
    if (callback != nullptr) {
        callback->notify(p);
    }
    delete p;
}

void deleteAll(std::vector<PathPrimitive*>& list)
{
    // Plain deletes with no callback. Each destructor still takes its own subtree.
    for (PathPrimitive* p : list) {
        delete p;
    }
    list.clear();
}

// ---------------------------------------------------------------------------
// Copies

std::unique_ptr<PathPrimitive> PathPrimitive::clone(PathPrimitive* parent) const
{
    // Every node of the copy gets a fresh id. The parent pointer is set, but the copy is not added
    // to the parent's list.
    return copyTree(parent, true);
}

std::unique_ptr<PathPrimitive> PathPrimitive::scratchCopy() const
{
    // Keeps the original ids and takes none from the counter. The copy has no parent;
    // transformedBoundingBox uses one to measure without touching the original.
    return copyTree(nullptr, false);
}

std::unique_ptr<PathPrimitive> PathPrimitive::copyTree(PathPrimitive* parent, bool numbered) const
{
    // The numbered choice passes down to every child copy.
    std::unique_ptr<PathPrimitive> copy(numbered ? new PathPrimitive
                                                 : new PathPrimitive(Unnumbered{}));
    if (!numbered) {
        copy->id_ = id_;
    }
    copy->type_ = type_;
    copy->endpoints_ = endpoints_;
    // A copy always knows its original, so it always has an extension.
    Extension& extended = copy->extension();
    // Only the fields set here are taken over; a primitive without an extension gives its copy
    // default values.
    if (extension_) {
        extended.center = extension_->center;
        extended.radius = extension_->radius;
        extended.startAngle = extension_->startAngle;
        extended.endAngle = extension_->endAngle;
        extended.insertAngle = extension_->insertAngle;
        if (extension_->rare) {
            // The rare record is copied, not shared, so editing a copy's tool or block fields
            // leaves the original's alone.
            extended.rare = std::make_unique<RareFields>(*extension_->rare);
        }
    }
    // Set at every level, so each node of the copy knows the node it was copied from.
    extended.cloneSource = this;
    copy->closed_ = closed_;
    copy->finalised_ = finalised_;
    copy->hasPendingPoint_ = hasPendingPoint_;
    copy->autoEndpoints_ = autoEndpoints_;
    copy->autoConnectType_ = autoConnectType_;
    copy->name_ = name_;
    copy->removable_ = removable_;
    copy->movable_ = movable_;
    copy->nameChangeable_ = nameChangeable_;
    copy->topLevelToolPath_ = topLevelToolPath_;
    copy->inSeqVariable_ = inSeqVariable_;
    copy->dirChangeable_ = dirChangeable_;
    copy->children_.reserve(children_.size());
    for (const PathPrimitive* child : children_) {
        // Each child copy is owned by copy's list as soon as it is pushed. If a later child
        // throws, copy's destructor deletes those already added.
        copy->children_.push_back(child->copyTree(copy.get(), numbered).release());
    }
    copy->parent_ = parent;
    return copy;
}

void PathPrimitive::restoreGeometry(const PathPrimitive& source)
{
    // Takes back the end points, centre and angles, then recurses into children matched by
    // position, so both trees must have the same shape.
    endpoints_ = source.endpoints_;
    // A copy always has an extension (it knows its original).
    Extension& extended = extension();
    extended.center = source.center();
    extended.startAngle = source.startAngle();
    extended.endAngle = source.endAngle();
    extended.insertAngle = source.insertAngle();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i]->restoreGeometry(*source.children_[i]);
    }
}

// ---------------------------------------------------------------------------
// Geometry changes

void PathPrimitive::translateOnly(const Vertex3D& v)
{
    // Moves the end points and the centre; the angles stay.
    endpoints_[0] += v;
    endpoints_[1] += v;
    setCenter(center() + v);
}

void PathPrimitive::rotateOnly(double degrees)
{
    // Everything turns about the z axis through the origin, not about the centre. Each angle,
    // including the insert angle, goes up by the same amount.
    const Matrix3x3 r = rotationAboutZ(degreesToRadians(degrees));
    endpoints_[0] = r * endpoints_[0];
    endpoints_[1] = r * endpoints_[1];
    setCenter(r * center());
    setStartAngle(startAngle() + degrees);
    setEndAngle(endAngle() + degrees);
    setInsertAngle(insertAngle() + degrees);
}

void PathPrimitive::translate(const Vertex3D& v)
{
    // Containers pass the move down to their leaves. Their own end points follow through each
    // child's notifyParent.
    if (isContainerType(type_)) {
        for (PathPrimitive* child : children_) {
            child->translate(v);
        }
    } else {
        translateOnly(v);
    }
    // Tells the parent last, so it reads the end points already moved.
    notifyParent();
}

void PathPrimitive::rotate(double degrees)
{
    if (isContainerType(type_)) {
        for (PathPrimitive* child : children_) {
            child->rotate(degrees);
        }
    } else {
        rotateOnly(degrees);
    }
    notifyParent();
}

void PathPrimitive::transform(const Transformation& t)
{
    // Turns first, then moves. Example: turning 90 degrees and moving by (10, 0, 0) takes (1, 0,
    // 0) to (0, 1, 0) and then to (10, 1, 0); the other order would give (0, 11, 0).
    if (isContainerType(type_)) {
        for (PathPrimitive* child : children_) {
            child->transform(t);
        }
    } else {
        rotateOnly(t.angle);
        translateOnly(t.offset);
    }
    notifyParent();
}

void PathPrimitive::reverse()
{
    // Swaps the ends and, where there is an extension, the angles, then reverses each child and
    // their order, so a chain runs the other way from end to start.
    std::swap(endpoints_[0], endpoints_[1]);
    if (extension_) {
        std::swap(extension_->startAngle, extension_->endAngle);
    }
    for (PathPrimitive* child : children_) {
        child->reverse();
    }
    std::reverse(children_.begin(), children_.end());
}

// ---------------------------------------------------------------------------
// End-point propagation

void PathPrimitive::childEndpointsChanged(PathPrimitive* child)
{
    // Only containers take end points from children; any other kind raises.
    if (!isContainerType(type_)) {
        raiseError("object of wrong type - operation not supported", kSource, 1260);
    }
    // With no children, only a call for the whole list (null) goes upward. The container's own end
    // points stay as they were.
    if (children_.empty()) {
        if (child == nullptr) {
            notifyParent();
        }
        return;
    }
    bool changed = false;
    // A named child matters only if it is first or last. Example: with three children, a move of
    // the middle one changes nothing, and no notice goes further up.
    if (child == nullptr || child == children_.front()) {
        endpoints_[0] = children_.front()->endpoints_[0];
        changed = true;
    }
    if (child == nullptr || child == children_.back()) {
        endpoints_[1] = children_.back()->endpoints_[1];
        changed = true;
    }
    if (changed) {
        notifyParent();
    }
}

void PathPrimitive::notifyParent()
{
    // Each level that changes calls the next, so a change can climb to the root.
    if (parent_ != nullptr) {
        parent_->childEndpointsChanged(this);
    }
}

void PathPrimitive::refreshEndpointsFromChildren()
{
    // Unlike childEndpointsChanged, this updates nothing above the primitive.
    if (!children_.empty()) {
        endpoints_[0] = children_.front()->endpoints_[0];
        endpoints_[1] = children_.back()->endpoints_[1];
    }
}

// ---------------------------------------------------------------------------
// Queries

BoundingBox PathPrimitive::boundingBox() const
{
    // Without a root, any insert in the tree resolves from this primitive's own tree.
    return boundingBoxIn(nullptr, 0);
}

BoundingBox PathPrimitive::boundingBoxIn(const PathPrimitive* root, int depth) const
{
    switch (type_) {
    case PrimitiveType::UNKNOWN:
        return {};
    case PrimitiveType::LINE: {
        // The box spans the two end points.
        const Vertex3D& a = endpoints_[0];
        const Vertex3D& b = endpoints_[1];
        return {{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::min(a.z(), b.z())},
                {std::max(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.z(), b.z())}};
    }
    case PrimitiveType::ARC: {
        const Vertex3D& a = endpoints_[0];
        const Vertex3D& b = endpoints_[1];
        // The box starts from the end points and reaches the centre plus or minus the radius on
        // each axis whose direction (0, 90, 180 or 270 degrees) the arc passes. Example: centre at
        // the origin, radius 1, 0 to 90: max x and max y become 1, min x and min y stay 0 from the
        // ends. Z comes only from the ends.
        const double maxX = isAngleOnArc(0.0) ? center().x() + radius() : std::max(a.x(), b.x());
        const double maxY = isAngleOnArc(90.0) ? center().y() + radius() : std::max(a.y(), b.y());
        const double minX = isAngleOnArc(180.0) ? center().x() - radius() : std::min(a.x(), b.x());
        const double minY = isAngleOnArc(270.0) ? center().y() - radius() : std::min(a.y(), b.y());
        return {{minX, minY, std::min(a.z(), b.z())}, {maxX, maxY, std::max(a.z(), b.z())}};
    }
    case PrimitiveType::POINT:
    case PrimitiveType::WAYPOINT:
        // A point or waypoint has a box of zero size at its centre.
        return {center(), center()};
    case PrimitiveType::CHAIN:
    case PrimitiveType::COLLECTION: {
        // An empty container returns a default-built box. Invalid child boxes are skipped once a
        // valid one has been found.
        BoundingBox box;
        for (const PathPrimitive* child : children_) {
            const BoundingBox b = child->boundingBoxIn(root, depth);
            if (!box.isValid()) {
                box = b;
            } else if (b.isValid()) {
                const Vertex3D lo = box.min();
                const Vertex3D hi = box.max();
                box = BoundingBox({std::min(lo.x(), b.min().x()), std::min(lo.y(), b.min().y()),
                                   std::min(lo.z(), b.min().z())},
                                  {std::max(hi.x(), b.max().x()), std::max(hi.y(), b.max().y()),
                                   std::max(hi.z(), b.max().z())});
            }
        }
        return box;
    }
    case PrimitiveType::INSERT: {
        // A placed copy has no parent, so the instances nested in it are
        // looked up from the tree this one belongs to.
        const PathPrimitive* top = topOf(root != nullptr ? root : this);
        // The first copy is measured at depth + 1 under the same top, so nested inserts resolve in
        // the original tree and the depth limit counts this level.
        PlacedCopies copies(*this, top, depth);
        if (copies.count() == 0) {
            return {};
        }
        const BoundingBox first = copies.at(0).boundingBoxIn(top, depth + 1);
        // An invalid first box is returned as it is.
        if (!first.isValid()) {
            return first;
        }
        // The copies of an array differ from the first by moves along its
        // rows and columns alone: the ones at its corners reach furthest.
        // Moving the first box there keeps the work to one copy per
        // instance, however deep arrays nest in arrays.
        const int columns = arrayColumns();
        // The corners are the ends of the first and last rows. Example: 3 columns and 2 rows give
        // copies 0 to 5, so the corners are copies 2, 3 and 5. All copies share one angle, so only
        // their offsets differ.
        const int last = copies.count() - 1;
        const Vertex3D origin = copyTransformation(0).offset;
        BoundingBox box = first;
        for (const int corner : {columns - 1, last - (columns - 1), last}) {
            const Vertex3D move = copyTransformation(corner).offset - origin;
            box = unitedBoxes(box, BoundingBox(first.min() + move, first.max() + move));
        }
        return box;
    }
    }
    return {};
}

BoundingBox
PathPrimitive::transformedBoundingBox(const std::vector<Transformation>& transformations) const
{
    // With nothing to apply, the plain box is returned.
    if (transformations.empty()) {
        return boundingBox();
    }
    // The scratch copy keeps ids and uses no counter. The transformations apply in order, and
    // inserts are resolved from this primitive's tree because the copy has none.
    const std::unique_ptr<PathPrimitive> copy = scratchCopy();
    for (const Transformation& t : transformations) {
        copy->transform(t);
    }
    return copy->boundingBoxIn(topOf(this), 0);
}

bool PathPrimitive::isDegenerate() const
{
    switch (type_) {
    case PrimitiveType::LINE:
        // A line whose two ends compare equal is degenerate.
        return endpoints_[0] == endpoints_[1];
    case PrimitiveType::ARC:
        // Example: a circle from 0 to 360 has a sweep of 360, which is not near zero, so it is not
        // degenerate.
        return radius() < 0.0 || isNearZero(radius()) || isNearZero(startAngle() - endAngle());
    case PrimitiveType::POINT:
    case PrimitiveType::WAYPOINT:
    case PrimitiveType::UNKNOWN:
        // Points and waypoints always count as degenerate, while containers and inserts never do.
        return true;
    case PrimitiveType::CHAIN:
    case PrimitiveType::COLLECTION:
    case PrimitiveType::INSERT:
        return false;
    }
    return true;
}

// The sweep from a0 to a1 in the given direction, for angles within one turn. Example:
// counter-clockwise from 350 to 10 gives 10 + 360 - 350 = 20. Equal angles give a full 360.
double arcSpan(double a0, double a1, bool counterClockwise)
{
    if (counterClockwise) {
        return a1 > a0 ? a1 - a0 : a1 + 360.0 - a0;
    }
    return a0 > a1 ? a0 - a1 : a0 + 360.0 - a1;
}

// ---------------------------------------------------------------------------
// Texts

QString PathPrimitive::typeKeyword(PrimitiveType type)
{
    // The untranslated keyword, for use as a fixed text.
    return QString::fromLatin1(keywordOf(type));
}

// Example: LINE with counter 3 at level 0 gives the translated keyword followed by 3. At a deeper
// level, the keyword and the number fill %1 and %2 of the translated SUB pattern.
QString PathPrimitive::defaultName(PrimitiveType type, int counter, int level)
{
    const QString keyword = translatedDefaultText(keywordOf(type));
    const QString number = QString::number(counter);
    if (level <= 0) {
        return keyword + number;
    }
    return translatedDefaultText(QT_TRANSLATE_NOOP("QObject", "SUB%1%2")).arg(keyword, number);
}

void PathPrimitive::appendBlockName()
{
    if (type_ == PrimitiveType::INSERT) {
        // Appends " - " and the block's name each time it is called, so a second call appends them
        // again.
        name_.set(name_.text() + QStringLiteral(" - %1").arg(insertedBlock()));
    }
}

int PathPrimitive::propertyCount() const
{
    // Without a tool, three rows are given: name (0), bounding box (1) and type (2). A tool adds
    // rows 3 to 6.
    return toolId() != 0 ? 7 : 3;
}

// Row 0, like any row not listed, shows the name.
QString PathPrimitive::propertyText(int row, bool header, const ToolRepository* tools) const
{
    switch (row) {
    case 1: {
        if (header) {
            return QCoreApplication::translate("QObject", "Bounding Box");
        }
        const BoundingBox box = boundingBox();
        // Only the X and Y ranges are shown, one per line.
        return QStringLiteral("X[%1<->%2]\nY[%3<->%4]")
            .arg(numberToString(box.min().x()), numberToString(box.max().x()),
                 numberToString(box.min().y()), numberToString(box.max().y()));
    }
    case 2:
        if (header) {
            return QCoreApplication::translate("QObject", "Object type");
        }
        switch (type_) {
        case PrimitiveType::LINE:
            return QCoreApplication::translate("QObject", "Line");
        case PrimitiveType::ARC:
            // A closed arc is shown as a circle.
            return closed_ ? QCoreApplication::translate("QObject", "Circle")
                           : QCoreApplication::translate("QObject", "Arc");
        case PrimitiveType::POINT:
            return QCoreApplication::translate("QObject", "Point");
        case PrimitiveType::WAYPOINT:
            return QCoreApplication::translate("QObject", "Waypoint");
        case PrimitiveType::CHAIN:
            return QCoreApplication::translate("QObject", "Path");
        case PrimitiveType::COLLECTION:
            return QCoreApplication::translate("QObject", "Collection of paths");
        case PrimitiveType::INSERT:
            return QCoreApplication::translate("QObject", "Instance of ") + insertedBlock();
        case PrimitiveType::UNKNOWN:
            break;
        }
        return QCoreApplication::translate("QObject", "UNKNOWN");
    case 3:
        if (header) {
            return QCoreApplication::translate("QObject", "Tool name");
        }
        // With a repository, the row shows the tool's own name; without one, it shows the tool's
        // number.
        return tools != nullptr
                   ? tools->tool(toolId())->name()
                   : QCoreApplication::translate("QObject", "Tool nr. %1").arg(toolId());
    case 4:
        // The end depth is the lowest z of the bounding box.
        return header ? QCoreApplication::translate("QObject", "End depth")
                      : numberToString(boundingBox().min().z());
    case 5:
        return header ? QCoreApplication::translate("QObject", "Safe depth")
                      : numberToString(workSafeDepth());
    case 6:
        // Shown in percent, so a factor of 1.0 reads as 100%.
        return header ? QCoreApplication::translate("QObject", "Feed override")
                      : QStringLiteral("%1%").arg(numberToString(feedOverride() * 100.0));
    case 7:
        return header ? QCoreApplication::translate("QObject", "Path length")
                      : numberToString(length());
    default:
        // The name row shows the name's own text.
        return header ? QCoreApplication::translate("QObject", "Name") : name_.text();
    }
}
