// The camera object driven over the bus: zoom, turns and moves of the
// current drawing's camera, and the members that carry nothing.
#include "app/automation/automation_fixture.h"
#include "app/figure_checks.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {
class AutoCameraTest : public AutomationFixture {
protected:
    void SetUp() override {
        AutomationFixture::SetUp();
        if (IsSkipped()) return;
        camera = Object(QStringLiteral("/Window"), kWindowIface, QStringLiteral("camera"));
    }
    // The on-screen direction of the drawing's x axis, in radians.
    double XAxisOnScreen() {
        const CPoint o = View()->WorldToClient(CVector(0, 0, 0));
        const CPoint x = View()->WorldToClient(CVector(200, 0, 0));
        return std::atan2(double(x.y - o.y), double(x.x - o.x));
    }
    static bool Same(const CVector& a, const CVector& b, double tolerance) {
        return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
               std::abs(a.z - b.z) <= tolerance;
    }
    QString camera;
};

TEST_F(AutoCameraTest, RotateTurnsTheViewAboutAnAxisAndSwivelTheCamera) {
    const double before = XAxisOnScreen();
    const CVector xAxis = Drawing()->m_camera.GetXAxis();
    // Axis 4 is none of x, y and z: nothing turns.
    Ok(camera, kCameraIface, QStringLiteral("Rotate"), {0.5, Short(4)});
    EXPECT_EQ(XAxisOnScreen(), before);
    Ok(camera, kCameraIface, QStringLiteral("Rotate"), {0.5, Short(3)});
    double turned = std::abs(XAxisOnScreen() - before);
    if (turned > std::numbers::pi) turned = 2 * std::numbers::pi - turned;
    EXPECT_NEAR(turned, 0.5, 0.02);
    EXPECT_TRUE(Same(Drawing()->m_camera.GetXAxis(), xAxis, 0)); // the view turned, not the camera
    // Swivel turns the camera's own axes about its position.
    const CVector eye = Drawing()->m_camera.GetPosition();
    Ok(camera, kCameraIface, QStringLiteral("Swivel"), {0.5, Short(2)});
    EXPECT_FALSE(Same(Drawing()->m_camera.GetXAxis(), xAxis, 1e-6));
    EXPECT_TRUE(Same(Drawing()->m_camera.GetPosition(), eye, 1e-9));
}

TEST_F(AutoCameraTest, ZoomSetsTheFactorCentredOnTheSelection) {
    Ok(camera, kCameraIface, QStringLiteral("Zoom"), {2.0});
    EXPECT_DOUBLE_EQ(Drawing()->GetViewScale(), 2.0);
    Ok(QStringLiteral("/Canvas/Drawing"), kDrawingIface, QStringLiteral("AddLine"),
       {100.0, 100.0, 200.0, 150.0});
    Ok(QStringLiteral("/Canvas/Drawing"), kDrawingIface, QStringLiteral("AddLine"),
       {300.0, 120.0, 340.0, 300.0});
    Drawing()->SelectFigures({Figure(Count() - 2), Figure(Count() - 1)}, nullptr);
    Ok(camera, kCameraIface, QStringLiteral("Zoom"), {3.0});
    EXPECT_DOUBLE_EQ(Drawing()->GetViewScale(), 3.0);
    const CVector eye = Drawing()->m_camera.GetPosition();
    EXPECT_NEAR(eye.x, 220, 1e-6);
    EXPECT_NEAR(eye.y, 200, 1e-6);
    // Non-finite factors are refused with a message; the factor stays.
    const QDBusMessage reply =
        Call(camera, kCameraIface, QStringLiteral("Zoom"), {std::numeric_limits<double>::quiet_NaN()});
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorMessage().toStdString(), "Bad parameters");
    EXPECT_TRUE(boxes.empty());
    EXPECT_DOUBLE_EQ(Drawing()->GetViewScale(), 3.0);
}

TEST_F(AutoCameraTest, TranslateMovesTheCameraByAVectorOnly) {
    const CVector eye = Drawing()->m_camera.GetPosition();
    Ok(camera, kCameraIface, QStringLiteral("Translate"), {Path(Vector(10, -20, 0))});
    CVector moved = Drawing()->m_camera.GetPosition();
    EXPECT_NEAR(moved.x, eye.x + 10, 1e-9);
    EXPECT_NEAR(moved.y, eye.y - 20, 1e-9);
    // Anything but a vector: nothing moves and nothing is said.
    const QString shape = Object(QStringLiteral("/Canvas"), kCanvasIface, QStringLiteral("Shape"));
    Ok(camera, kCameraIface, QStringLiteral("Translate"), {Path(shape)});
    EXPECT_TRUE(Same(Drawing()->m_camera.GetPosition(), moved, 0));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AutoCameraTest, TheUnsettledMembersCarryNothing) {
    for (const char* name : {"fPlane", "nPlane", "FOV", "View", "Perspective"}) {
        SCOPED_TRACE(name);
        const QString property = QString::fromLatin1(name);
        const QVariant five = property == "View" || property == "Perspective" ? Short(5) : QVariant(5.0);
        EXPECT_EQ(Set(camera, kCameraIface, property, five).type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(Get(camera, kCameraIface, property).toDouble(), 0.0);
    }
    // The members that do nothing say so, naming what to use instead.
    const CVector eye = Drawing()->m_camera.GetPosition();
    const QDBusMessage look = Call(camera, kCameraIface, QStringLiteral("LooktAt"),
                                   {Path(Vector(1, 2, 3)), Path(QStringLiteral("/Canvas"))});
    EXPECT_EQ(look.errorName(), QStringLiteral("org.orvocad.OrvoCAD.Error.Failed"));
    EXPECT_EQ(look.errorMessage().toStdString(),
              "LooktAt does not aim the camera: use Rotate, Swivel or Translate.");
    const QDBusMessage init = Call(camera, kCameraIface, QStringLiteral("Init"));
    EXPECT_EQ(init.errorName(), QStringLiteral("org.orvocad.OrvoCAD.Error.Failed"));
    EXPECT_EQ(init.errorMessage().toStdString(),
              "Init sets nothing up on the camera: use Zoom, Rotate, Swivel or Translate.");
    EXPECT_TRUE(Same(Drawing()->m_camera.GetPosition(), eye, 0));
    // The member is LooktAt, with a t: LookAt is no member.
    EXPECT_EQ(Call(camera, kCameraIface, QStringLiteral("LookAt"),
                   {Path(QStringLiteral("/")), Path(QStringLiteral("/"))})
                  .errorName(),
              QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    // Every camera object acts on the same camera.
    const QString other = Object(QStringLiteral("/Window"), kWindowIface, QStringLiteral("camera"));
    EXPECT_NE(other, camera);
    Ok(other, kCameraIface, QStringLiteral("Zoom"), {1.5});
    EXPECT_DOUBLE_EQ(Drawing()->GetViewScale(), 1.5);
    EXPECT_TRUE(boxes.empty());
}
} // namespace
