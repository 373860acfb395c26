// The window and canvas objects over the bus: the main window shown and
// hidden, the canvas's objects and saving the drawing.
#include "app/CCadDoc.h"
#include "app/automation/automation_fixture.h"

#include <filesystem>

namespace {
class AutoWindowTest : public AutomationFixture {};

TEST_F(AutoWindowTest, VisibleShowsMaximisedOrHidesTheMainWindowWhateverTheCase) {
    const QString window = QStringLiteral("/Window");
    EXPECT_TRUE(Get(window, kWindowIface, QStringLiteral("Visible")).toBool());
    ASSERT_EQ(Set(window, kWindowIface, QStringLiteral("visible"), false).type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(app.MainFrame()->isVisible());
    EXPECT_FALSE(Get(window, kWindowIface, QStringLiteral("VISIBLE")).toBool());
    ASSERT_EQ(Set(window, kWindowIface, QStringLiteral("Visible"), true).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_TRUE(app.MainFrame()->isMaximized());
    EXPECT_TRUE(Get(window, kWindowIface, QStringLiteral("visible")).toBool());
    // Not a truth value: refused, nothing changes.
    EXPECT_EQ(Set(window, kWindowIface, QStringLiteral("Visible"), QStringLiteral("no")).type(),
              QDBusMessage::ErrorMessage);
    EXPECT_TRUE(app.MainFrame()->isVisible());
}

TEST_F(AutoWindowTest, CanvasHandsOutItsOwnObjects) {
    const QString canvas = QStringLiteral("/Canvas");
    EXPECT_EQ(Object(canvas, kCanvasIface, QStringLiteral("Drawing")), QStringLiteral("/Canvas/Drawing"));
    EXPECT_EQ(Object(canvas, kCanvasIface, QStringLiteral("Edit")), QStringLiteral("/Canvas/Edit"));
    EXPECT_EQ(Object(canvas, kCanvasIface, QStringLiteral("Transform")), QStringLiteral("/"));
    EXPECT_EQ(Object(QStringLiteral("/Canvas/Drawing"), kDrawingIface, QStringLiteral("DrawingCollection")),
              kDrawingCollectionPath);
    // Methods by any case too.
    Ok(QStringLiteral("/Canvas/Drawing"), kDrawingIface, QStringLiteral("addline"), {0.0, 0.0, 5.0, 5.0});
    EXPECT_EQ(Count(), 1);
}

TEST_F(AutoWindowTest, SaveWritesTheDrawingOrSaysWhyNot) {
    Ok(QStringLiteral("/Canvas/Drawing"), kDrawingIface, QStringLiteral("AddRectangle"),
       {0.0, 0.0, 40.0, 30.0});
    Ok(QStringLiteral("/Canvas/Drawing"), kDrawingIface, QStringLiteral("AddLine"), {0.0, 0.0, 40.0, 30.0});
    const QString canvas = QStringLiteral("/Canvas");
    // A folder that does not exist: the message that says why as the error, no box.
    const std::string missing = folder.File("no such folder/plan.ovd");
    const QDBusMessage refused =
        Call(canvas, kCanvasIface, QStringLiteral("Save"), {QString::fromStdString(missing)});
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_FALSE(refused.errorMessage().isEmpty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(Ok(canvas, kCanvasIface, QStringLiteral("Save"), {QString()}).toBool());
    // A writable path: true, the document is saved and the file opens again
    // as the same drawing.
    boxes.clear();
    const std::string path = folder.File("plan.ovd");
    EXPECT_TRUE(Ok(canvas, kCanvasIface, QStringLiteral("Save"), {QString::fromStdString(path)}).toBool());
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(app.Document()->IsModified());
    ASSERT_TRUE(app.Document()->OnOpenDocument(path));
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Figure(0)->GetClassNameRef(), "CRectangle");
    // The objects act on the drawing that is open now.
    Ok(QStringLiteral("/Canvas/Drawing"), kDrawingIface, QStringLiteral("AddLine"), {1.0, 1.0, 5.0, 5.0});
    EXPECT_EQ(Count(), 3);
}
} // namespace
