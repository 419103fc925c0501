/*
 * Tests the geometry value types and their text forms. Vertex3D compares within a tolerance that
 * includes 0.00005 itself, while Vector3D compares exactly. Both raise ErrorException only when
 * normalizing an exact zero. Vertices print as "[x,y,z]" with six significant digits and read back
 * from several looser forms. The tests also cover a rotation about Z and BoundingBox XY overlap
 * and equality.
 */
#include "pathmodel/BoundingBox.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/Matrix3x3.h"
#include "pathmodel/Tolerances.h"
#include "pathmodel/Vertex3D.h"
#include "pathmodel/vec3D.h"

#include <QTextStream>

#include <gtest/gtest.h>

#include <sstream>

TEST(Vertex3D, FuzzyEqualityIncludesTheToleranceItself)
{
    // An offset of exactly 0.00005 on each axis still compares equal, while 0.0000501 on one axis
    // is enough to differ.
    EXPECT_TRUE(Vertex3D(0, 0, 0) == Vertex3D(0.00005, -0.00005, 0));
    EXPECT_FALSE(Vertex3D(0, 0, 0) == Vertex3D(0.0000501, 0, 0));
    EXPECT_TRUE(Vertex3D(0, 0, 0) != Vertex3D(0, 0, -0.0000501));
    // equals takes its own tolerance per coordinate: offsets of 0.001 pass, but 0.0011 on x fails.
    EXPECT_TRUE(Vertex3D(1, 2, 3).equals(Vertex3D(1.001, 1.999, 3.001), 0.001));
    EXPECT_FALSE(Vertex3D(1, 2, 3).equals(Vertex3D(1.0011, 2, 3), 0.001));
}

TEST(Vertex3D, IsNearZeroBoundsAreInclusive)
{
    EXPECT_TRUE(isNearZero(0.00005));
    EXPECT_TRUE(isNearZero(-0.00005));
    EXPECT_FALSE(isNearZero(0.0000501));
    EXPECT_FALSE(isNearZero(-0.0000501));
}

TEST(Vertex3D, Arithmetic)
{
    Vertex3D a(1, 2, 3);
    const Vertex3D b(4, -5, 6);
    EXPECT_EQ(a + b, Vertex3D(5, -3, 9));
    EXPECT_EQ(a - b, Vertex3D(-3, 7, -3));
    EXPECT_EQ(-a, Vertex3D(-1, -2, -3));
    EXPECT_EQ(a * 2, Vertex3D(2, 4, 6));
    EXPECT_EQ(b / 2, Vertex3D(2, -2.5, 3));
    EXPECT_DOUBLE_EQ(a.dot(b), 4 - 10 + 18);
    EXPECT_EQ(Vertex3D(1, 0, 0).cross(Vertex3D(0, 1, 0)), Vertex3D(0, 0, 1));
    a += b;
    EXPECT_EQ(a, Vertex3D(5, -3, 9));
    a -= b;
    EXPECT_EQ(a, Vertex3D(1, 2, 3));
    EXPECT_DOUBLE_EQ(Vertex3D(3, 0, 4).length(), 5.0);
}

TEST(Vertex3D, NormalizedRaisesOnlyForExactZero)
{
    const Vertex3D n = Vertex3D(3, 0, 4).normalized();
    EXPECT_DOUBLE_EQ(n.x(), 0.6);
    EXPECT_DOUBLE_EQ(n.z(), 0.8);
    // A length of 1e-12 is tiny but not zero, so it is still divided out without an exception.
    EXPECT_NO_THROW(Vertex3D(1e-12, 0, 0).normalized());
    try {
        Vertex3D().normalized();
        FAIL() << "no exception";
    } catch (ErrorException e) {
        // The expected text names the source file and line where the exception is raised, so
        // moving that raise changes this string.
        EXPECT_EQ(e.message(), "Error: Zero division error (save the universum - don't do this "
                               "again) in file .\\Vertex3D line number 112");
    }
}

TEST(Vertex3D, TextForm)
{
    EXPECT_EQ(vertexToString(Vertex3D(1, 2.5, -0.125)), "[1,2.5,-0.125]");
    // 0.1234567 keeps six significant digits and becomes 0.123457; 100000 still fits in six digits
    // and prints without an exponent.
    EXPECT_EQ(vertexToString(Vertex3D(0.1234567, 100000, 2)), "[0.123457,100000,2]");
    EXPECT_EQ(numberToString(0.1234567), "0.123457");
    EXPECT_EQ(numberToString(-42), "-42");
}

struct FromStringCase
{
    const char* text;
    Vertex3D expected;
};

class VertexFromString : public ::testing::TestWithParam<FromStringCase>
{
};

TEST_P(VertexFromString, Reads)
{
    const Vertex3D v = vertexFromString(QString::fromLatin1(GetParam().text));
    EXPECT_DOUBLE_EQ(v.x(), GetParam().expected.x());
    EXPECT_DOUBLE_EQ(v.y(), GetParam().expected.y());
    EXPECT_DOUBLE_EQ(v.z(), GetParam().expected.z());
}

// Parentheses are read like brackets, an empty field is skipped, a fourth value is dropped, and an
// unreadable field such as x reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, VertexFromString,
    ::testing::Values(FromStringCase{"[1,2,3]", {1, 2, 3}}, FromStringCase{"(4,5,6)", {4, 5, 6}},
                      FromStringCase{"[1,,2,3]", {1, 2, 3}}, FromStringCase{"[1,2,3,4]", {1, 2, 3}},
                      FromStringCase{"[1.5e2,-0.25,x]", {150, -0.25, 0}},
                      // A short list never reads past its end.
                      FromStringCase{"[1,2]", {1, 2, 0}}, FromStringCase{"[]", {0, 0, 0}},
                      FromStringCase{"", {0, 0, 0}},
                      // Values that are not finite read as 0.
                      FromStringCase{"[nan,inf,-inf]", {0, 0, 0}},
                      FromStringCase{"[1,1e999,3]", {1, 0, 3}}));

TEST(Vertex3D, StreamForms)
{
    std::ostringstream out;
    out << Vertex3D(10, 0, -1);
    EXPECT_EQ(out.str(), "[10,0,-1]");

    std::stringstream rw;
    rw << Vertex3D(0.5, 1, 2);
    EXPECT_EQ(rw.str(), "[0.5,1,2]");

    // The Qt stream reads a parenthesized, space-separated form, unlike the comma form it writes.
    QString text = QStringLiteral("( 1.5 -2 3 )");
    QTextStream in(&text);
    Vertex3D v;
    in >> v;
    EXPECT_EQ(v, Vertex3D(1.5, -2, 3));

    QString written;
    QTextStream outQt(&written);
    outQt << Vertex3D(1, 2, 3);
    // The stream buffers its output, so it must be flushed before written holds the text.
    outQt.flush();
    EXPECT_EQ(written, "[1,2,3]");
}

TEST(Vector3D, EqualityIsExact)
{
    EXPECT_TRUE(Vector3D(1, 2, 3) == Vector3D(1, 2, 3));
    EXPECT_FALSE(Vector3D(1, 2, 3) == Vector3D(1, 2, 3.0000001));
    // A difference of 1e-7 lies inside the vertex tolerance but breaks exact vector equality.
    EXPECT_TRUE(Vertex3D(1, 2, 3) == Vertex3D(1, 2, 3.0000001));
    EXPECT_EQ(Vector3D(1, 2, 3) - Vector3D(1, 1, 1), Vector3D(0, 1, 2));
    EXPECT_EQ(Vector3D(1, 0, 0).cross(Vector3D(0, 1, 0)), Vector3D(0, 0, 1));
    EXPECT_DOUBLE_EQ(Vector3D(3, 4, 0).length(), 5.0);
    EXPECT_EQ(Vector3D(0, 0, 2).normalized(), Vector3D(0, 0, 1));
    try {
        Vector3D().normalized();
        FAIL() << "no exception";
    } catch (ErrorException e) {
        // Only the file and line part of the message is matched.
        EXPECT_NE(e.message().find("in file vec3D line number 41"), std::string::npos);
    }
}

TEST(Matrix3x3, RotationAboutZ)
{
    const Matrix3x3 identity;
    EXPECT_EQ(identity * Vertex3D(1, 2, 3), Vertex3D(1, 2, 3));
    // Rotating by kPi / 2 takes (1,0) to (0,1) and leaves z at 5; x and y use EXPECT_NEAR because
    // cos(kPi / 2) is not exactly 0 in doubles.
    const Vertex3D r = rotationAboutZ(kPi / 2) * Vertex3D(1, 0, 5);
    EXPECT_NEAR(r.x(), 0.0, 1e-12);
    EXPECT_NEAR(r.y(), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(r.z(), 5.0);
}

TEST(BoundingBox, OverlapAndEquality)
{
    const BoundingBox a({0, 0, 0}, {1, 1, 0});
    // Boxes that only touch at x = 1 still overlap, and z plays no part.
    EXPECT_TRUE(a.overlapsXY(BoundingBox({1, 0, 5}, {2, 1, 9})));
    EXPECT_FALSE(a.overlapsXY(BoundingBox({0, 2, 0}, {1, 3, 0})));
    // Validity plays no part in the overlap.
    EXPECT_TRUE(BoundingBox().overlapsXY(BoundingBox()));

    EXPECT_EQ(BoundingBox(), BoundingBox());
    // A default box differs from one that spans only the origin.
    EXPECT_NE(BoundingBox(), BoundingBox({0, 0, 0}, {0, 0, 0}));
    // Box corners compare with the vertex tolerance, so a shift of 0.00005 keeps the boxes equal.
    EXPECT_EQ(a, BoundingBox({0.00005, 0, 0}, {1, 1, 0}));
}
