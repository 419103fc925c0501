#pragma once

#include "pathmodel/BoundingBox.h"
#include "pathmodel/ChainInfo.h"
#include "pathmodel/ChildList.h"
#include "pathmodel/ClosestPoint.h"
#include "pathmodel/PrimitiveName.h"
#include "pathmodel/Transformation.h"
#include "pathmodel/Vertex3D.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class EndpointGraph;
class EndpointNode;
class IntersectionList;
class MyPainter;
class PathPrimitive;
class PathPrimitiveDestructionCallback;
class ProjectFileReader;
class ProjectFileWriter;
class ToolRepository;
struct GenerationParams;
struct PointLocation;
struct ToolPathCollector;

// The kinds of node; the numbers are those of the project file.
enum class PrimitiveType : std::uint8_t
{
    UNKNOWN = 0,
    LINE = 1,
    ARC = 2,
    POINT = 3,
    WAYPOINT = 4,
    CHAIN = 5,
    COLLECTION = 6,
    INSERT = 7,
};

// How append joins a part that does not meet a chain's end.
enum class AutoConnectType : std::uint8_t
{
    NONE = 0,
    LINE = 1,
    AUTOLINE = 2,
};

// Where a point lies relative to a primitive. Single bits, so that sets of
// kinds can be given as masks.
enum PointLocationKind : int
{
    ON_PRIMITIVE = 1,
    BEFORE_START = 2,
    AFTER_END = 4,
    OFF_ARC = 8,
    OFF_PRIMITIVE = 16,
};

// Primitives that are not (or no longer) in a tree. The list owns them; a
// part taken out of it by append or appendAll is released from it.
using OwnedPrimitiveList = std::vector<std::unique_ptr<PathPrimitive>>;

// The node of the geometry and tool-path tree. Its kind decides which fields
// carry meaning. A primitive owns its children; the parent pointer is never
// owning. New nodes are built in a std::unique_ptr and released into their
// container only once the container has accepted them.
class PathPrimitive
{
public:
    PathPrimitive();
    ~PathPrimitive();
    PathPrimitive(const PathPrimitive&) = delete;
    PathPrimitive& operator=(const PathPrimitive&) = delete;

    // A drawing holds primitives by the hundred thousand: they come from a
    // pool of their own (see BlockPool), as do their extensions.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    // Initialisers: called once, right after construction.
    void initWaypoint(const Vertex3D& p);
    void initPoint(const Vertex3D& p);
    void initLine(const Vertex3D& a, const Vertex3D& b);
    void initCircle(const Vertex3D& centre, double r);
    void initArc(const Vertex3D& centre, double r, double start, double end);
    void initChain();
    void initCollection();
    void initInsert(const QString& blockName, const Vertex3D& insertionPoint, double angle,
                    int columns, int rows, double columnSpacing, double rowSpacing);

    // Identity. Every construction takes the next value of one process-wide
    // counter; raiseIdCounterAbove makes sure no later construction hands
    // out an id up to the given one (ids read from a project file). The
    // counter stops at kHighestId: once that id is given out, construction
    // raises ErrorException. Copies that walks make for a moment
    // (scratchCopy) and primitives read from a file take no id from it.
    unsigned id() const { return id_; }
    static void raiseIdCounterAbove(unsigned id);
    // The id the counter handed out last; 0 before the first.
    static unsigned lastId();
    // The highest id a primitive may have: the counter hands out none above
    // it, a project file that holds one is refused, and a document that holds
    // one is not saved. The files that loaded before still load, and no more.
    static constexpr unsigned kHighestId = 0xFFFFFFFFu - (1u << 28);

    // Fields.
    const QString& name() const { return name_.text(); }
    void setName(const QString& name) { name_.set(name); }
    PrimitiveType type() const { return type_; }
    Vertex3D endpoint(bool atEnd) const { return endpoints_[atEnd ? 1 : 0]; }
    Vertex3D center() const { return extension_ ? extension_->center : Vertex3D(); }
    double radius() const { return extension_ ? extension_->radius : 0.0; }
    double startAngle() const { return extension_ ? extension_->startAngle : 0.0; }
    double endAngle() const { return extension_ ? extension_->endAngle : 0.0; }
    const std::vector<PathPrimitive*>& children() const { return children_.list(); }
    PathPrimitive* parent() const { return parent_; }
    const PathPrimitive* cloneSource() const
    {
        return extension_ ? extension_->cloneSource : nullptr;
    }

    bool finalised() const { return finalised_; }
    // A finalised chain accepts no further parts.
    void finalise();
    Vertex3D pendingPoint() const { return rare() ? rare()->pendingPoint : Vertex3D(); }
    bool hasPendingPoint() const { return hasPendingPoint_; }

    const QString& insertedBlock() const;
    double insertAngle() const { return extension_ ? extension_->insertAngle : 0.0; }
    int insertRows() const { return rare() ? rare()->insertRows : 0; }
    int insertColumns() const { return rare() ? rare()->insertColumns : 0; }
    double insertRowSpacing() const { return rare() ? rare()->insertRowSpacing : 0.0; }
    double insertColumnSpacing() const { return rare() ? rare()->insertColumnSpacing : 0.0; }

    double workSafeDepth() const { return rare() ? rare()->workSafeDepth : 0.0; }
    void setWorkSafeDepth(double depth);
    int toolId() const { return rare() ? rare()->toolId : 0; }
    double feedOverride() const { return rare() ? rare()->feedOverride : 1.0; }
    void setTool(int toolId, double feedOverride);

    // The raw permission flags; the is... queries below apply the rules of
    // the panels.
    bool removable() const { return removable_; }
    void setRemovable(bool on) { removable_ = on; }
    bool movable() const { return movable_; }
    void setMovable(bool on) { movable_ = on; }
    bool inSeqVariable() const { return inSeqVariable_; }
    bool dirChangeable() const { return dirChangeable_; }
    void setNameChangeable(bool on) { nameChangeable_ = on; }
    void setTopLevelToolPath(bool on) { topLevelToolPath_ = on; }
    bool autoEndpoints() const { return autoEndpoints_; }
    AutoConnectType autoConnectType() const { return autoConnectType_; }
    void setAutoConnectType(AutoConnectType type) { autoConnectType_ = type; }

    // Auto-chaining keeps the graph nodes of both ends here while it runs
    // (end 0 the start, 1 the end).
    EndpointNode* endpointNode(int end) const { return endpointNodes_[end == 0 ? 0 : 1]; }
    void setEndpointNode(int end, EndpointNode* node) { endpointNodes_[end == 0 ? 0 : 1] = node; }

    // Auto-chaining (PathPrimitive_autochain.cpp): enters both end points of
    // this primitive into the graph and records their nodes; a closed
    // primitive enters nothing.
    void registerEndpoints(EndpointGraph& graph);
    // Asks for the memory of the fields that chaining and registering read
    // and write, for a walk over many primitives that takes this one soon.
    void prefetchChainingFields() const;

    // Kind tests.
    bool isBasicType() const
    {
        return type_ == PrimitiveType::LINE || type_ == PrimitiveType::ARC ||
               type_ == PrimitiveType::POINT;
    }
    bool isPath() const { return isBasicType() || type_ == PrimitiveType::CHAIN; }
    bool isChain() const { return type_ == PrimitiveType::CHAIN; }
    bool isCollection() const { return type_ == PrimitiveType::COLLECTION; }
    bool isInsert() const { return type_ == PrimitiveType::INSERT; }
    bool isClosed() const { return closed_; }
    bool isOpenPath() const { return isPath() && !closed_; }
    bool isInChain() const;

    // Permissions as the panels see them: nothing inside a chain may be
    // moved, removed, reordered or reversed on its own.
    bool isMovable() const { return movable_ && !isInChain(); }
    bool isRemovable() const { return removable_ && !isInChain(); }
    bool isInSeqVariable() const { return inSeqVariable_ && !isInChain(); }
    bool isDirectionChangeable() const { return dirChangeable_ && !isInChain(); }
    bool isNameChangeable() const { return nameChangeable_; }
    bool isTopLevelToolPath() const { return topLevelToolPath_; }

    // Child access; kinds without children answer 0, -1 or null.
    int childCount() const;
    int indexOfChild(const PathPrimitive* child) const;
    PathPrimitive* childAt(int index) const;
    PathPrimitive* previousChild(const PathPrimitive* child) const;
    PathPrimitive* nextChild(const PathPrimitive* child) const;
    PathPrimitive* findChildById(unsigned id, const PathPrimitive* root) const;
    PathPrimitive* findByName(const QString& name) const;

    // Editing the children (CHAIN and COLLECTION).
    void removeChild(PathPrimitive* child, PathPrimitiveDestructionCallback* callback = nullptr);
    // Deletes every child, first to last, each reported as removeChild
    // reports it; the children not yet deleted keep their places meanwhile.
    void removeChildren(PathPrimitiveDestructionCallback* callback = nullptr);
    // Releases replacement and answers it when old is a child; otherwise
    // answers null and replacement stays with the caller.
    PathPrimitive* replaceChild(PathPrimitive* old, std::unique_ptr<PathPrimitive>& replacement,
                                PathPrimitiveDestructionCallback* callback = nullptr);
    // Hands every child to the caller (parent cleared) and re-opens the
    // container; the own end points and closed flag stay.
    void takeChildren(OwnedPrimitiveList& list);
    void moveChild(PathPrimitive* child, bool up);

    // Chaining. append takes the part (releasing it from the pointer) and
    // answers true, or answers false and leaves it with the caller when it is
    // refused (null or degenerate). When append raises, the part also stays
    // with the caller and the container is as before.
    bool append(std::unique_ptr<PathPrimitive>& part);
    // The same with an auto-connect type for this one insertion; the
    // container's own type is restored afterwards, also when append raises.
    bool append(std::unique_ptr<PathPrimitive>& part, AutoConnectType autoConnect);
    // Room for this many parts in all, for a maker that knows how many are
    // coming: the list is then sized once instead of grown step by step.
    void reserveParts(std::size_t parts)
    {
        if (parts > 0) {
            children_.reserve(parts);
        }
    }
    // Appends the parts in order. Taken parts leave the list; refused ones
    // stay in it, in order, for the caller to keep or drop. Answers the
    // number taken.
    int appendAll(OwnedPrimitiveList& list);
    void addPoint(const Vertex3D& p);
    // Releases part and answers true when it was placed next to reference.
    bool insertChild(const PathPrimitive* reference, bool before,
                     std::unique_ptr<PathPrimitive>& part);

    // Copies and instances.
    std::unique_ptr<PathPrimitive> clone(PathPrimitive* parent = nullptr) const;
    // A parentless copy as clone makes it, for a walk that needs one for a
    // moment (painting, boxes, cutting): it takes no id from the counter,
    // each of its primitives carrying the id of the one it copies. It never
    // goes into a document.
    std::unique_ptr<PathPrimitive> scratchCopy() const;
    // A parentless copy of the block placed where this INSERT places it; the
    // copies of an array (below) are the parts of one collection named like
    // the block. The caller owns it; null when the block is missing.
    std::unique_ptr<PathPrimitive> materializeInsert(const PathPrimitive* root) const;
    // The placement of copy 0.
    Transformation insertTransformation() const;

    // Block arrays: an INSERT places its block in columns and rows. Counts
    // below 1 mean 1; none exceeds kMaxArrayCount. Copy (column c, row r) is
    // the block rotated by the instance's angle and placed at the insertion
    // point moved by the column spacing x c along the rotated X axis and the
    // row spacing x r along the rotated Y axis. Walks take the copies row by
    // row, and in each row column by column: copy k is column k % columns of
    // row k / columns. Any other kind is one copy, placed by nothing.
    int arrayColumns() const;
    int arrayRows() const;
    int arrayCopies() const { return arrayColumns() * arrayRows(); }
    Transformation copyTransformation(int copy) const;

    // Geometry changes; containers pass them on to their children.
    void translate(const Vertex3D& v);
    void rotate(double degrees);
    void transform(const Transformation& t);
    void reverse();

    // End-point propagation up the tree.
    void childEndpointsChanged(PathPrimitive* child);
    void notifyParent();

    // Arc and line geometry. Angles in degrees, in the XY plane.
    static Vertex3D pointOnCircle(double radius, double degrees);
    double angleOfPoint(const Vertex3D& p) const;
    bool isAngleOnArc(double degrees) const;
    bool isPointOnArc(const Vertex3D& p) const;
    bool isPointOnLine(const Vertex3D& p) const;
    bool contains(const Vertex3D& p) const;
    double length() const;
    double tangentAngle(const Vertex3D& p, const PathPrimitive* sub) const;
    double endTangent(bool atEnd) const;
    // kind is p's PointLocationKind on this primitive; whichEnd 0 moves the
    // start, 1 the end.
    void trim(const Vertex3D& p, int kind, int whichEnd, const PathPrimitive* sub);
    ClosestPoint closestPoint(const Vertex3D& q) const;

    // Intersections, offsets and offset clean-up.
    // Where p lies on this LINE, ARC, POINT or WAYPOINT.
    PointLocation locatePoint(const Vertex3D& p) const;
    // The crossings of this with other; through a CHAIN or COLLECTION only
    // those on both leaves, at positions along the whole container.
    IntersectionList intersections(const PathPrimitive* other) const;
    // The path at the signed offset (positive to the right of travel), or
    // null when there is none. split, when given, tells whether a chain's
    // offset fell apart into several chains.
    std::unique_ptr<PathPrimitive> generateOffsetPath(GenerationParams params,
                                                      bool* split = nullptr) const;
    // Whether this closed CHAIN or circle leaves room for a ring distance
    // (unsigned) inside it, on the side an offset of side's sign moves to:
    // whether some point there lies farther than distance from it, beyond
    // kPocketRoomTolerance. Points of a grid over its box and points set in
    // from its pieces are tried; no room is answered when the side is its
    // outside or it is not closed.
    bool leavesRoomInside(double side, double distance) const;
    // Cuts away the loops of a raw offset (this container's pieces, in path
    // order); offset is the signed offset that made them.
    void removeOffsetLoops(double offset, bool closed);
    // Regroups this container's pieces into chains; answers how many were
    // kept. With exactly one, its leaves become this container's children.
    int buildChains(bool sourceClosed);
    // Moves every leaf of the subtree into out; the outermost call (out
    // null) appends them to this container again.
    void flatten(OwnedPrimitiveList* out = nullptr);
    int splitAtGaps();
    void trimAtCrossings(double offset);
    void removeLoop();

    // Queries and texts.
    BoundingBox boundingBox() const;
    BoundingBox transformedBoundingBox(const std::vector<Transformation>& transformations) const;
    bool isDegenerate() const;
    static QString typeKeyword(PrimitiveType type);
    static QString defaultName(PrimitiveType type, int counter, int level);
    void appendBlockName();
    int propertyCount() const;
    // With a tool repository the tool row shows the tool's name, without one
    // "Tool nr. <number>".
    QString propertyText(int row, bool header, const ToolRepository* tools = nullptr) const;

    // Tree walk through a painter (PathPrimitive_paint.cpp). The mode filters
    // paths (LINE, ARC, POINT, CHAIN): 0 lets every one pass, 1 only those
    // without a tool, 2 only those with one; every other primitive passes.
    // root is the document root, where the blocks of INSERTs are looked up
    // (from the INSERT's own tree when it is null). An INSERT nested deeper
    // than kMaxInsertDepth raises ErrorException.
    //
    // The whole walk: collections are descended, each primitive is placed by
    // the transformations (applied in order to a copy; the tree stays as it
    // is), and a tool path is cut through a CuttingStrategy for its tool.
    // In mode 2 every path with a tool is cut that way and an INSERT's block
    // is walked the same way, so tool geometry never reaches the painter bare.
    // Painting, boxes and points place an INSERT's block at each copy of its
    // array, in the order of copyTransformation; paintRange and pointAt take
    // the copies as the parts of a chain of equal length. The tool-path visit
    // records each way once (ToolPathList gives it one placement per copy).
    // No walk takes an id.
    void paint(MyPainter* painter, ToolRepository* tools, const PathPrimitive* root,
               const std::vector<Transformation>& transformations, int mode) const;
    // This primitive and its subtree, element by element, as they are.
    void paintPrimitive(MyPainter* painter, const PathPrimitive* root, int mode) const;
    // The stretch between the length fractions from and to (clamped into
    // [0, 1]); from above to raises. No piece shorter than kPointTolerance is
    // sent; a POINT or WAYPOINT within the stretch is sent whole.
    void paintRange(MyPainter* painter, const PathPrimitive* root, int mode, double from,
                    double to) const;
    // The point at length fraction t, taken modulo 1 (1.0 is the start). At
    // the exact end of a part of a container the answer is that part's end.
    Vertex3D pointAt(const PathPrimitive* root, double t) const;
    // Appends the id path of every tool path below (and including) this
    // primitive to the collector, following INSERTs into their blocks.
    void visitToolPaths(ToolPathCollector& collector, const PathPrimitive* root) const;
    // Whether this primitive or one below it, through the blocks its INSERTs
    // place, has a tool: where none has, the walks of modes 0 and 1 paint
    // the same. Raises as the walks do for instances nested too deep.
    bool holdsTool(const PathPrimitive* root) const;
    // The record a painter receives at the start of this tool path.
    ChainInfo makeChainInfo() const;

    // Project file: the PATHPRIMITIVE block (PathPrimitive_file.cpp). save
    // writes this primitive and its subtree, each line indented by depth
    // blanks and the children one deeper. load reads one block whose opening
    // line has been read, children and all, and keeps the ids of the file;
    // the blocks without an ID line get ids once the whole tree is read,
    // after every id of the file. A damaged block raises ErrorException
    // naming the line, and nothing of it is kept.
    void save(ProjectFileWriter& out, int depth) const;
    static std::unique_ptr<PathPrimitive> load(ProjectFileReader& reader, int depth = 0);
    // Puts back a container's closed flag as it was before parts that are
    // taken out again were appended (a cancelled tool-path generation).
    void setClosed(bool closed) { closed_ = closed; }

private:
    friend class PlacedCopies;

    // Made by scratchCopy and by the reader of project files, which give
    // the id.
    struct Unnumbered
    {
    };
    explicit PathPrimitive(Unnumbered);
    std::unique_ptr<PathPrimitive> copyTree(PathPrimitive* parent, bool numbered) const;
    // Gives the blocks of the tree just read that have no ID line the ids
    // after every id of the file and every id the counter handed out, in the
    // order their blocks close.
    static void numberUnnumbered(ProjectFileReader& reader);
    // Gives this copy (made by scratchCopy of source) the geometry of source
    // again, as a transformation found it.
    void restoreGeometry(const PathPrimitive& source);

    // The block an INSERT instances, looked up by name from the top of
    // root's tree (of this INSERT's own tree when root is null). Neither the
    // INSERT itself nor one of its ancestors is ever answered. depth counts
    // the instances already being expanded by the caller's walk; at
    // kMaxInsertDepth it raises, so that a block inserting itself or a cycle
    // of blocks ends with an error instead of exhausting the stack. Every
    // walk that follows an INSERT to its block goes through here.
    const PathPrimitive* blockOfInsert(const PathPrimitive* root, int depth) const;
    static const PathPrimitive* topOf(const PathPrimitive* node);
    BoundingBox boundingBoxIn(const PathPrimitive* root, int depth) const;

    // The tree walk; depth counts the INSERTs being expanded around the call.
    void paintAt(MyPainter* painter, ToolRepository* tools, const PathPrimitive* root,
                 const std::vector<Transformation>& transformations, int mode, int depth) const;
    void paintPrimitiveAt(MyPainter* painter, const PathPrimitive* root, int mode, int depth) const;
    void paintRangeAt(MyPainter* painter, const PathPrimitive* root, int mode, double from,
                      double to, int depth) const;
    Vertex3D pointAtFraction(const PathPrimitive* root, double f, int depth) const;
    void visitToolPathsAt(ToolPathCollector& collector, const PathPrimitive* root, int depth) const;
    bool holdsToolAt(const PathPrimitive* root, int depth) const;

    void rotateOnly(double degrees);
    void translateOnly(const Vertex3D& v);
    void refreshEndpointsFromChildren();
    void setEndpointsFromArc();
    void collapseToPoint(const Vertex3D& p);
    void deleteChildren();

    friend void deleteTree(PathPrimitive* p, PathPrimitiveDestructionCallback* callback);

    // What only instances, tool paths and chains built point by point carry.
    struct RareFields
    {
        QString insertedBlock;
        Vertex3D pendingPoint;
        double insertRowSpacing = 0.0;
        double insertColumnSpacing = 0.0;
        double workSafeDepth = 0.0;
        double feedOverride = 1.0;
        int insertRows = 0;
        int insertColumns = 0;
        int toolId = 0;
    };

    // What most primitives of a drawing (its lines) leave at the defaults:
    // the geometry of arcs and circles (the centre also places points and
    // instances), the angle rotations add up in, the original of a copy, and
    // the rare fields. It is allocated on the first write of a value other
    // than the default, so that a plain line costs no more than its own
    // fields.
    struct Extension
    {
        Vertex3D center;
        double radius = 0.0;
        double startAngle = 0.0;
        double endAngle = 0.0;
        double insertAngle = 0.0;
        const PathPrimitive* cloneSource = nullptr;
        std::unique_ptr<RareFields> rare;

        static void* operator new(std::size_t size);
        static void operator delete(void* block, std::size_t size) noexcept;
    };

    const RareFields* rare() const { return extension_ ? extension_->rare.get() : nullptr; }
    // The extension and its rare part for writing, created when absent.
    Extension& extension();
    RareFields& rareFields();
    // Equality to the bit, so that a -0 written is read back as -0 and not
    // as the default.
    static bool sameBits(double a, double b);
    static bool isOrigin(const Vertex3D& v);
    // Makes the default names of the kinds (in the language now in use)
    // shared texts, so that loaded primitives that have them share them too.
    static void shareKindNames();
    // Writes that keep a primitive without an extension (or without rare
    // fields) as it is while the value written is the field's default.
    void setCenter(const Vertex3D& center);
    void setExtended(double Extension::*field, double value);
    void setRadius(double radius) { setExtended(&Extension::radius, radius); }
    void setStartAngle(double degrees) { setExtended(&Extension::startAngle, degrees); }
    void setEndAngle(double degrees) { setExtended(&Extension::endAngle, degrees); }
    void setInsertAngle(double degrees) { setExtended(&Extension::insertAngle, degrees); }
    void setRare(double RareFields::*field, double value, double byDefault);
    void setRare(int RareFields::*field, int value);

    // What chaining reads and writes of every part it takes, and
    // auto-chaining of every primitive it registers, lies together at the
    // start, so that linking many primitives that no longer fit into the
    // cache touches few cache lines of each. The flags are single bits (set
    // in the constructor) beside the kind.
    std::array<Vertex3D, 2> endpoints_;
    PathPrimitive* parent_ = nullptr;
    ChildList children_;
    std::array<EndpointNode*, 2> endpointNodes_{{nullptr, nullptr}};
    PrimitiveType type_ = PrimitiveType::UNKNOWN;
    AutoConnectType autoConnectType_ = AutoConnectType::NONE;
    bool closed_ : 1;
    bool finalised_ : 1;
    bool hasPendingPoint_ : 1;
    bool removable_ : 1;
    bool movable_ : 1;
    bool inSeqVariable_ : 1;
    bool dirChangeable_ : 1;
    bool nameChangeable_ : 1;
    bool topLevelToolPath_ : 1;
    bool autoEndpoints_ : 1;
    unsigned id_ = 0;

    std::unique_ptr<Extension> extension_;
    PrimitiveName name_;
};

// A drawing holds a primitive for each of its lines: with a million lines,
// every byte added to all primitives costs a megabyte (their pool gives each
// block exactly the size of a primitive, rounded up to 8 bytes).
static_assert(sizeof(void*) != 8 || sizeof(PathPrimitive) <= 104,
              "a field for all primitives belongs into the extension unless all need it");

// Deletes p's subtree, children first; the callback (if any) hears of each
// primitive just before it is deleted. A container that lists p must drop it
// from its list afterwards (removeChild and replaceChild do).
void deleteTree(PathPrimitive* p, PathPrimitiveDestructionCallback* callback);

// Deletes every non-null primitive of the list, then empties it.
void deleteAll(std::vector<PathPrimitive*>& list);

// Chaining test: every coordinate differs by strictly less than
// kChainTolerance.
bool pointsNear(const Vertex3D& a, const Vertex3D& b);

// The sweep in degrees from a0 to a1 going the given way round; equal angles
// give a full turn.
double arcSpan(double a0, double a1, bool counterClockwise);

// Whether the offset pieces meeting at a corner need a joining arc about the
// corner point; when they do, its start and end angle are written.
bool cornerArcAngles(double tangentIn, double tangentOut, double offset, double& arcStart,
                     double& arcEnd);

// Deletes the primitives of list in [first, last) and erases them from it.
void deleteRange(std::vector<PathPrimitive*>& list, int first, int last);
