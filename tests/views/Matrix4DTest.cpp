/*
 * Tests Matrix4D: how rotate, scale and translate compose, how elements are stored, the product,
 * inverse, determinant and cofactors, and the messages it raises on singular or out-of-range
 * input, read through errorOf. Builders multiply on the right, so the last call is the first to
 * act on a point. Each TransformCase builds its matrix in a lambda and checks where one point
 * lands, within 1e-12 per component.
 */
#include "pathmodel/PrimitiveTestSupport.h"
#include "pathmodel/Tolerances.h"
#include "views/Matrix4D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// A matrix name that readGL and loadGL do not accept.
constexpr int kTextureMatrix = 0x0BA8;

constexpr double kQuarter = kPi / 2.0;

void expectNear(const Vector3D& actual, const Vector3D& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-12) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-12) << what;
    EXPECT_NEAR(actual.z(), expected.z(), 1e-12) << what;
}

void expectIdentity(const Matrix4D& m)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(m.element(r, c), r == c ? 1.0 : 0.0, 1e-12) << r << "," << c;
        }
    }
}

// A matrix with no special structure, invertible.
Matrix4D generalMatrix()
{
    Matrix4D m;
    // values[i] goes to setElement(i % 4, i / 4), with the first argument running fastest. So
    // values 3, 7 and 11 are 0 and value 15 is 1: a 3x3 block over a unit row.
    const double values[16] = {2, 1, 0, 0, -1, 3, 2, 0, 0.5, 0, 1, 0, 4, -2, 7, 1};
    for (int i = 0; i < 16; ++i) {
        m.setElement(i % 4, i / 4, values[i]);
    }
    return m;
}

struct TransformCase
{
    const char* name;
    std::function<Matrix4D()> build;
    Vector3D point;
    Vector3D expected;
};

} // namespace

TEST(Matrix4DTest, TransformsPointsAsBuilt)
{
    const TransformCase cases[] = {
        {"identity", [] { return Matrix4D(); }, {1, 2, 3}, {1, 2, 3}},
        {"rotateZ turns counter-clockwise",
         [] {
             Matrix4D m;
             m.rotateZ(kQuarter);
             return m;
         },
         {1, 0, 0},
         {0, 1, 0}},
        {"rotateX turns by minus the angle",
         [] {
             Matrix4D m;
             m.rotateX(kQuarter);
             return m;
         },
         {0, 1, 0},
         {0, 0, -1}},
        {"rotateY turns by minus the angle",
         [] {
             Matrix4D m;
             m.rotateY(kQuarter);
             return m;
         },
         {1, 0, 0},
         {0, 0, 1}},
        {"rotate about Z is right-handed",
         [] {
             Matrix4D m;
             m.rotate(kQuarter, {0, 0, 5});
             return m;
         },
         {1, 0, 0},
         {0, 1, 0}},
        {"rotate about X is right-handed, unlike rotateX",
         [] {
             Matrix4D m;
             m.rotate(kQuarter, {2, 0, 0});
             return m;
         },
         {0, 1, 0},
         {0, 0, 1}},
        {"rotate about a diagonal cycles the axes",
         [] {
             Matrix4D m;
             // 120° about (1, 1, 1) sends x to y, y to z and z to x.
             m.rotate(2.0 * kPi / 3.0, {1, 1, 1});
             return m;
         },
         {1, 0, 0},
         {0, 1, 0}},
        {"the scale added last acts first",
         [] {
             Matrix4D m;
             // (1, 1, 1) is scaled to (2, 2, 2), then moved by (1, 2, 3) to (3, 4, 5).
             m.translate(1, 2, 3);
             m.scale(2, 2, 2);
             return m;
         },
         {1, 1, 1},
         {3, 4, 5}},
        {"the translation added last acts first",
         [] {
             Matrix4D m;
             m.scale(2, 3, 4);
             // (0, 0, 0) is moved to (1, 1, 1), then scaled to (2, 3, 4).
             m.translate(1, 1, 1);
             return m;
         },
         {0, 0, 0},
         {2, 3, 4}},
        {"uniform scale",
         [] {
             Matrix4D m;
             m.scale(-0.5);
             return m;
         },
         {2, 4, -6},
         {-1, -2, 3}},
        {"rotation then translation: the translation acts first",
         [] {
             Matrix4D m;
             m.rotateZ(kQuarter);
             // (1, 0, 0) moves to (2, 0, 0), then turns to (0, 2, 0).
             m.translate(1, 0, 0);
             return m;
         },
         {1, 0, 0},
         {0, 2, 0}},
        {"product of two matrices applies the right one first",
         [] {
             Matrix4D r;
             r.rotateZ(kQuarter);
             Matrix4D t;
             t.translate(0, 0, 7);
             // r turns (1, 0, 0) to (0, 1, 0), then t lifts it to (0, 1, 7).
             return t * r;
         },
         {1, 0, 0},
         {0, 1, 7}},
        {"scalar product scales the homogeneous part too",
         [] {
             Matrix4D m;
             m.translate(1, 2, 3);
             // Every element is multiplied, w too, and transform divides it out again, so (1, 1,
             // 1) + (1, 2, 3) = (2, 3, 4) either way.
             return m * 4.0;
         },
         {1, 1, 1},
         {2, 3, 4}},
        {"inverse undoes a rotation with translation",
         [] {
             Matrix4D m;
             m.translate(5, -2, 1);
             m.rotateZ(0.3);
             m.rotateX(1.1);
             // The rotations fix the origin, so m sends it to (5, -2, 1) and the inverse brings
             // that point back.
             return m.inverse();
         },
         {5, -2, 1},
         {0, 0, 0}},
        {"inverse of a scale",
         [] {
             Matrix4D m;
             m.scale(2, 4, 8);
             return m.inverse();
         },
         {2, 4, 8},
         {1, 1, 1}},
        {"transposed rotation is the inverse rotation",
         [] {
             Matrix4D m;
             m.rotateZ(kQuarter);
             // A quarter turn back: (0, 1, 0) to (1, 0, 0).
             return m.transposed();
         },
         {0, 1, 0},
         {1, 0, 0}},
        {"rotation part drops the translation",
         [] {
             Matrix4D m;
             m.translate(9, 9, 9);
             m.rotateZ(kQuarter);
             return m.rotationPart();
         },
         {1, 0, 0},
         {0, 1, 0}},
    };
    for (const TransformCase& c : cases) {
        // build runs once per case, so each case gets a fresh matrix.
        expectNear(c.build().transform(c.point), c.expected, c.name);
    }
}

TEST(Matrix4DTest, StoresElementsColumnMajorWithTranslationInTwelveToFourteen)
{
    Matrix4D m;
    m.translate(1, 2, 3);
    EXPECT_EQ(m.data()[12], 1.0);
    EXPECT_EQ(m.data()[13], 2.0);
    EXPECT_EQ(m.data()[14], 3.0);
    EXPECT_EQ(m.data()[15], 1.0);
    // element takes the row first: row 0 of column 3 is the x translation.
    EXPECT_EQ(m.element(0, 3), 1.0);
    const Vector3D t = m.translationPart();
    EXPECT_EQ(t, Vector3D(1, 2, 3));

    Matrix4D r;
    r.rotateZ(0.5);
    EXPECT_NEAR(r.data()[1], std::sin(0.5), 1e-15); // row 1, column 0
    EXPECT_NEAR(r.data()[4], -std::sin(0.5), 1e-15);
}

TEST(Matrix4DTest, IdentityIsNeutralAndSelfInverse)
{
    const Matrix4D g = generalMatrix();
    const Matrix4D product = Matrix4D() * g;
    for (int i = 0; i < 16; ++i) {
        // An exact comparison holds, since multiplying by the identity only multiplies by 1 and
        // adds 0.
        EXPECT_EQ(product.data()[i], g.data()[i]);
    }
    expectIdentity(Matrix4D().inverse());
}

TEST(Matrix4DTest, InverseTimesMatrixIsIdentity)
{
    Matrix4D m;
    m.rotate(0.7, {1, 2, 3});
    m.translate(4, -5, 6);
    m.scale(1.5, 0.5, 2.0);
    // Both orders are checked, with a rotation about an axis that is not a unit vector.
    expectIdentity(m.inverse() * m);
    expectIdentity(m * m.inverse());

    const Matrix4D g = generalMatrix();
    expectIdentity(g.inverse() * g);
}

TEST(Matrix4DTest, DeterminantAndCofactors)
{
    Matrix4D s;
    s.scale(2, 3, 4);
    // Only the diagonal 2, 3, 4 and 1 contribute: 24.
    EXPECT_DOUBLE_EQ(s.determinant(), 24.0);

    // Rows 0..2 of generalMatrix form a 3x3 block over a unit row: its
    // determinant is that of the block.
    EXPECT_DOUBLE_EQ(generalMatrix().determinant(), det3x3(2, 1, 0, -1, 3, 2, 0.5, 0, 1));
    EXPECT_DOUBLE_EQ(det3x3(1, 0, 0, 0, 1, 0, 0, 0, 1), 1.0);
    // Expanding along the first three values gives 2 × (3 × 4 − 0 × 1) = 24.
    EXPECT_DOUBLE_EQ(det3x3(2, 0, 0, 0, 3, 0, 1, 1, 4), 24.0);

    // The cofactor of row 0, column 1 (column first in the call) carries the
    // minus sign.
    Matrix4D m;
    m.setElement(1, 0, 5.0);
    EXPECT_DOUBLE_EQ(m.cofactor(1, 0), -5.0);
    EXPECT_DOUBLE_EQ(m.cofactorMatrix().element(0, 1), -5.0);
    // Deleting row 0 and column 0 removes the 5 and leaves the 3x3 identity: 1.
    EXPECT_DOUBLE_EQ(m.cofactor(0, 0), 1.0);
}

TEST(Matrix4DTest, SingularMatrixRaisesZeroDivision)
{
    Matrix4D m;
    // Zeroing all four elements with first index 2 takes a diagonal 1 with them, so the
    // determinant is exactly 0.
    m.setElement(2, 0, 0.0);
    m.setElement(2, 1, 0.0);
    m.setElement(2, 2, 0.0);
    m.setElement(2, 3, 0.0);
    EXPECT_EQ(m.determinant(), 0.0);
    EXPECT_EQ(errorOf([&] { m.inverse(); }),
              "Error: Zero division error (save the universum - don't do this again) in file "
              ".\\vec3D line number 221");
}

TEST(Matrix4DTest, CofactorOutsideTheMatrixRaises)
{
    const Matrix4D m;
    const std::string expected = "Error: value out of range in file .\\vec3D line number 184";
    // Indices 4 and -1 give the same message: both ends of 0..3 are checked.
    EXPECT_EQ(errorOf([&] { m.cofactor(4, 0); }), expected);
    EXPECT_EQ(errorOf([&] { m.cofactor(0, -1); }), expected);
}

TEST(Matrix4DTest, RotationAboutAZeroAxisRaises)
{
    Matrix4D m;
    EXPECT_NE(errorOf([&] {
                  m.rotate(1.0, {0, 0, 0});
              }).find("Zero division error"),
              std::string::npos);
    // The failed rotation leaves m as it was.
    expectIdentity(m);
}

TEST(Matrix4DTest, TransferRefusesOtherMatricesBeforeTouchingOpenGL)
{
    Matrix4D m;
    m.translate(1, 2, 3);
    EXPECT_EQ(errorOf([&] { m.readGL(kTextureMatrix); }),
              "Error: index out of range in file .\\matrixGL line number 8");
    // The refused read leaves m unchanged.
    EXPECT_EQ(m.translationPart(), Vector3D(1, 2, 3));
    expectIdentity(m.rotationPart());
    EXPECT_EQ(errorOf([&] { m.loadGL(kTextureMatrix); }),
              "Error: index out of range in file .\\matrixGL line number 14");
}

TEST(Matrix4DTest, ScalarFirstOperators)
{
    EXPECT_EQ(2.0 * Vector3D(1, 2, 3), Vector3D(2, 4, 6));
    // Scalar-first division divides the vector by the scalar, (2, 4, 6) / 2 = (1, 2, 3), not 2
    // over each component.
    EXPECT_EQ(2.0 / Vector3D(2, 4, 6), Vector3D(1, 2, 3));
}
