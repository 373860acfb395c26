/*
 * Checks the camera: its frame, field of view, zoom, pan, turns, aim, named views and its 200-byte
 * record. A camera keeps its own fields, while the matrices and clipping distances live in a view
 * state shared by the process, and the two zoom factors are shared as well. Some calls change the
 * fields alone, and RebuildViewMatrices then carries them over, so many tests compare fields and
 * view state separately. Constructing a camera also writes the shared near distance, which matters
 * wherever a test makes a second camera. The fixture therefore puts the shared state back before
 * each test that uses it.
 */
#include "figures/camera/CCAM.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/CAABB.h"
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"
#include "geometry/identity_view.h"
#include "platform/bytes.h"
#include "support/vector_expect.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The near distance for a field of view at the start viewport (height 851),
// by the program's mixed-precision formula.
double NearFor(float degrees) {
    // The narrowing to float belongs to the expected value: tests compare the result with
    // EXPECT_EQ, and a calculation done wholly in double would differ in the last digits.
    const float a = static_cast<float>(degrees * 3.14159265358979 / 180.0);
    // 850 is the viewport height 851 less 1. For 60 degrees this is 850 / (2 * 0.57735), about
    // 736.12.
    return 850.0 * static_cast<double>(1.0f / std::tan(a / 2.0f)) / 2.0;
}

CVector Row(const double m[4][4], int i) {
    return CVector(m[i][0], m[i][1], m[i][2], m[i][3]);
}

// The camera-to-world rows of the view state are the camera's frame.
void ExpectCameraPairIs(const CCAM& cam) {
    const ViewState& vs = GetViewState();
    const CVector x = cam.GetXAxis(), y = cam.GetYAxis(), z = cam.GetZAxis(), p = cam.GetPosition();
    // The axes are compared with their zoomed length, not as unit vectors: at zoom 2 the first row
    // is (2, 0, 0). The Camera matrix, the other half of the pair, is not looked at here.
    ExpectNear(Row(vs.InverseCamera, 0), x.x, x.y, x.z);
    ExpectNear(Row(vs.InverseCamera, 1), y.x, y.y, y.z);
    ExpectNear(Row(vs.InverseCamera, 2), z.x, z.y, z.z);
    ExpectNear(Row(vs.InverseCamera, 3), p.x, p.y, p.z);
}

// One NaN or infinity in the four matrices or the two clipping distances is enough to fail.
bool AllFinite(const ViewState& vs) {
    for (const auto* m : {&vs.Transform, &vs.InverseTransform, &vs.InverseCamera, &vs.Camera})
        for (const auto& row : *m)
            for (double d : row)
                if (!std::isfinite(d)) return false;
    return std::isfinite(vs.NearPlane) && std::isfinite(vs.FarPlane);
}

bool SameVector(const CVector& a, const CVector& b) {
    // This compares bits and not values, so 0.0 and -0.0 count as different and a NaN equals the
    // same NaN. It needs x, y, z and w to lie next to each other in memory.
    return std::memcmp(&a.x, &b.x, 4 * sizeof(double)) == 0;
}

// Compares the camera's own fields only. The shared zoom factors and the view state need checks of
// their own.
bool SameCamera(const CCAM& a, const CCAM& b) {
    return SameVector(a.GetPosition(), b.GetPosition()) && SameVector(a.GetTarget(), b.GetTarget()) &&
           SameVector(a.GetXAxis(), b.GetXAxis()) && SameVector(a.GetYAxis(), b.GetYAxis()) &&
           SameVector(a.GetZAxis(), b.GetZAxis()) && SameVector(a.GetRotationCenter(), b.GetRotationCenter()) &&
           a.GetFieldOfView() == b.GetFieldOfView();
}

// A camera at its start frame on the identity drawing transform.
struct CameraTest : testing::Test {
    CCAM cam;
    void SetUp() override {
        // The view state and zoom factors outlive a test. The identity view comes first, then
        // Reset writes the camera pair, the near distance and both zoom factors on top of it.
        UseIdentityView();
        cam.Reset();
    }
};

// The camera is not const because Save has side effects: it rebuilds the camera pair and sets the
// near distance from the field of view.
std::vector<std::uint8_t> RecordOf(CCAM& cam) {
    ByteWriter w;
    cam.Save(w);
    return w.Take();
}

void PutF64(std::vector<std::uint8_t>& bytes, std::size_t offset, double v) {
    // The record starts with six vectors of four doubles: position, target, x, y and z axis,
    // rotation centre. Coordinate c of vector v is at v * 32 + 8 * c, so the y of the target is at
    // 40. The bytes go in as the host stores them.
    std::memcpy(bytes.data() + offset, &v, sizeof v);
}

void PutF32(std::vector<std::uint8_t>& bytes, std::size_t offset, float v) {
    // The two floats follow the vectors: the field of view at 192 and the current zoom factor at
    // 196.
    std::memcpy(bytes.data() + offset, &v, sizeof v);
}

} // namespace

// ---- Construction, reset and the frame ---------------------------------------------

TEST(CameraConstruction, ZeroVectorsAndTheNearDistanceOfTheDefaultFieldOfView) {
    CCAM cam;
    EXPECT_EQ(cam.GetClassName(), "CCAM");
    EXPECT_FLOAT_EQ(cam.GetFieldOfView(), 39.598f);
    for (const CVector& v : {cam.GetPosition(), cam.GetTarget(), cam.GetXAxis(), cam.GetYAxis(), cam.GetZAxis(),
                             cam.GetRotationCenter()})
        ExpectNear(v, 0, 0, 0);
    // (height - 1) / (2 tan(fov / 2)) at the start viewport, about 1180.5.
    EXPECT_EQ(GetViewState().NearPlane, NearFor(39.598f));
    // A literal from outside the formula, so a mistake shared by NearFor and the camera would
    // still show.
    EXPECT_NEAR(GetViewState().NearPlane, 1180.55, 0.01);
}

TEST(CameraConstruction, TheProcessCameraIsMadeOnceAndSetsTheNearDistance) {
    // 500 is a marker that construction overwrites. The next check needs the process camera not to
    // have been made earlier in the same run, since only the first call constructs it.
    GetViewState().NearPlane = 500.0;
    CCAM& first = ProcessCamera();
    EXPECT_EQ(GetViewState().NearPlane, NearFor(39.598f));
    GetViewState().NearPlane = 500.0;
    EXPECT_EQ(&ProcessCamera(), &first);
    // The marker survives, so the second call constructed nothing.
    EXPECT_EQ(GetViewState().NearPlane, 500.0);
    ExpectNear(first.GetPosition(), 0, 0, 0);
}

TEST_F(CameraTest, ResetGivesTheStartFrameAndKeepsTheRotationCentre) {
    // A rotation centre comes only from a record or a copy.
    std::vector<std::uint8_t> bytes = RecordOf(cam);
    for (int i = 0; i < 3; ++i)
        PutF64(bytes, 5 * 32 + 8 * i, 7.0 + i);
    ByteReader r(bytes);
    ASSERT_TRUE(cam.Open(r));
    // Field of view, zoom and pan are all moved off their start values, so that each check after
    // the reset has something to prove.
    cam.SetFieldOfView(60.0f);
    cam.SetZoom(3.0f);
    cam.Pan(1, CVector(), CVector());

    cam.Reset();
    ExpectNear(cam.GetPosition(), 0, 0, 0);
    ExpectNear(cam.GetTarget(), 0, 0, -1);
    ExpectNear(cam.GetXAxis(), 1, 0, 0);
    ExpectNear(cam.GetYAxis(), 0, -1, 0);
    ExpectNear(cam.GetZAxis(), 0, 0, -1);
    ExpectNear(cam.GetRotationCenter(), 7, 8, 9);
    EXPECT_FLOAT_EQ(cam.GetFieldOfView(), 39.598f);
    EXPECT_EQ(GetZoomScale(), 1.0f);
    EXPECT_EQ(GetCameraZoom().lastApplied, 1.0f);
    EXPECT_EQ(GetViewState().NearPlane, NearFor(39.598f));
    ExpectCameraPairIs(cam);
}

TEST_F(CameraTest, SetFrameStoresTheZAxisAsTargetAndRebuildsNothing) {
    // The hash stands in for the whole view state: equal values before and after mean that the
    // call left it alone.
    const std::uint64_t before = CTVector().ViewStateHash();
    // The arguments are position, z axis, x axis, y axis, in that order. Swapping them by habit
    // would give a different frame without any error.
    cam.SetFrame(CVector(1, 2, 3), CVector(0, 0, 1), CVector(0, 1, 0), CVector(1, 0, 0));
    EXPECT_EQ(CTVector().ViewStateHash(), before);
    ExpectNear(cam.GetPosition(), 1, 2, 3);
    // The target is the bare z axis (0, 0, 1) and not position plus z axis, which would be (1, 2,
    // 4).
    ExpectNear(cam.GetTarget(), 0, 0, 1);
    ExpectNear(cam.GetZAxis(), 0, 0, 1);
    ExpectNear(cam.GetXAxis(), 0, 1, 0);
    ExpectNear(cam.GetYAxis(), 1, 0, 0);
    cam.RebuildViewMatrices();
    ExpectCameraPairIs(cam);
}

TEST_F(CameraTest, CenterOnABoxOrTheOrigin) {
    CAABB box;
    box.Update(CVector(10, 20, 30));
    box.Update(CVector(30, 40, 50));
    cam.CenterOn(&box);
    // The box runs from (10, 20, 30) to (30, 40, 50), so its centre is (20, 30, 40). The target
    // lies one z axis, (0, 0, -1), further on.
    ExpectNear(cam.GetPosition(), 20, 30, 40);
    ExpectNear(cam.GetTarget(), 20, 30, 39);
    ExpectCameraPairIs(cam);

    cam.CenterOn(nullptr);
    ExpectNear(cam.GetPosition(), 0, 0, 0);
    ExpectNear(cam.GetTarget(), 0, 0, -1);
    ExpectCameraPairIs(cam);
}

TEST_F(CameraTest, AlignToViewOriginBringsTheBoxCentreUnderViewPointZero) {
    CAABB box;
    box.Update(CVector(100, 50, 0));
    box.Update(CVector(140, 90, 0));
    cam.AlignToViewOrigin(&box);
    // The box centre is (120, 70). The test maps view point (0, 0) back into the drawing instead
    // of checking the camera position, because the position needed depends on the view mapping.
    const CVector under = CVector::FromScreenPoint(CPoint{0, 0});
    EXPECT_NEAR(under.x, 120, 1e-9);
    EXPECT_NEAR(under.y, 70, 1e-9);
    ExpectCameraPairIs(cam);

    cam.AlignToViewOrigin(nullptr);
    ExpectNear(cam.GetPosition(), 0, 0, 0);
    ExpectNear(cam.GetTarget(), 0, 0, -1);
}

TEST_F(CameraTest, CopiesTakeTheCameraFieldsAndEveryCloneResetsTheNearDistance) {
    cam.SetFieldOfView(60.0f);
    cam.Pan(1, CVector(), CVector());
    cam.RotateAbout(3, 0.25f, 1);
    // A marker again, to show that cloning writes the near distance even though the source has 60
    // degrees.
    GetViewState().NearPlane = 500.0;

    std::unique_ptr<CFigure> clone = cam.Clone();
    auto* copy = dynamic_cast<CCAM*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(SameCamera(*copy, cam));
    EXPECT_FLOAT_EQ(copy->GetFieldOfView(), 60.0f);
    // The clone's construction set the near distance of 39.598 degrees.
    EXPECT_EQ(GetViewState().NearPlane, NearFor(39.598f));

    // CopyFrom leaves the view state alone; copying onto itself changes nothing.
    const std::uint64_t before = CTVector().ViewStateHash();
    CCAM other;
    // Constructing the second camera writes the near distance, so the value that the hash was
    // taken with is put in place. Otherwise the comparison would not be about CopyFrom alone.
    GetViewState().NearPlane = NearFor(39.598f);
    other.CopyFrom(cam);
    other.CopyFrom(other);
    EXPECT_TRUE(SameCamera(other, cam));
    EXPECT_EQ(CTVector().ViewStateHash(), before);
}

// ---- Field of view and clipping distances --------------------------------------------

TEST_F(CameraTest, FieldOfViewSetsTheNearDistanceOrFollowsIt) {
    cam.SetFieldOfView(60.0f);
    EXPECT_EQ(GetViewState().NearPlane, NearFor(60.0f));
    EXPECT_NEAR(GetViewState().NearPlane, 736.12, 0.01);

    // The same value after the near distance changed: 2 atan(850 / 1000).
    cam.SetNear(500.0f);
    // A repeated angle turns the calculation round: the angle is worked out from the near distance
    // and the near distance stays. With 500 that gives 2 * 40.36, about 80.7 degrees.
    cam.SetFieldOfView(60.0f);
    EXPECT_NEAR(cam.GetFieldOfView(), 80.7, 0.05);
    EXPECT_EQ(GetViewState().NearPlane, 500.0);

    // The same value with nothing changed keeps the angle.
    cam.SetFieldOfView(39.598f);
    const float fov = cam.GetFieldOfView();
    // This takes the same path as the repeated 60 above, but the near distance still fits the
    // angle. It goes through the near distance and back, hence the small tolerance.
    cam.SetFieldOfView(fov);
    EXPECT_NEAR(cam.GetFieldOfView(), fov, 1e-4);

    cam.SetFar(5000.0f);
    EXPECT_EQ(cam.GetFar(), 5000.0f);
    // The view state holds the distance as a double and the getter narrows it to float, so the
    // expected value is narrowed too.
    EXPECT_EQ(cam.GetNear(), static_cast<float>(GetViewState().NearPlane));
}

TEST_F(CameraTest, FieldOfViewAndDistancesIgnoreBadValues) {
    const double nearPlane = GetViewState().NearPlane;
    // At 0 the tangent in the near formula is 0 and the division has no finite result; at 180 the
    // half angle is 90 degrees, where the tangent has no value.
    for (float bad : {0.0f, -10.0f, 180.0f, 200.0f, static_cast<float>(kNaN), static_cast<float>(kInf)}) {
        SCOPED_TRACE(bad);
        cam.SetFieldOfView(bad);
        // Only the non-finite entries go to SetNear. The others are bad as angles, and this test
        // makes no statement about them as distances.
        if (!std::isfinite(bad)) cam.SetNear(bad);
        EXPECT_FLOAT_EQ(cam.GetFieldOfView(), 39.598f);
        EXPECT_EQ(GetViewState().NearPlane, nearPlane);
    }
    cam.SetFar(static_cast<float>(kNaN));
    EXPECT_EQ(GetViewState().FarPlane, 100000.0);
}

// ---- The record ------------------------------------------------------------------

TEST_F(CameraTest, TheRecordByteByByte) {
    cam.SetZoom(2.0f);
    cam.CenterOn(nullptr);
    // Save rebuilds the camera pair from the fields, dropping a perspective tilt.
    cam.TogglePerspectiveView(nullptr);
    // A marker that Save has to replace with the distance for the current field of view.
    GetViewState().NearPlane = 500.0;

    const std::vector<std::uint8_t> bytes = RecordOf(cam);
    // Six vectors of 32 bytes and two floats of 4 bytes: 192 + 8 = 200.
    ASSERT_EQ(bytes.size(), 200u);
    ByteReader r(bytes);
    // Zoom is stored twice: in the length of the x and y axes (2 here) and as the factor at the
    // end. The fourth coordinate is 1 for points and 0 for axes.
    const double expected[6][4] = {
        {0, 0, 0, 1}, {0, 0, -1, 1}, {2, 0, 0, 0}, {0, -2, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1},
    };
    for (int v = 0; v < 6; ++v)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(r.ReadF64(), expected[v][c]) << "vector " << v << " coordinate " << c;
    EXPECT_EQ(r.ReadF32(), 39.598f);
    EXPECT_EQ(r.ReadF32(), 2.0f);
    EXPECT_TRUE(r.AtEnd());
    ExpectCameraPairIs(cam);
    EXPECT_EQ(GetViewState().NearPlane, NearFor(39.598f));
}

TEST_F(CameraTest, OpenReadsTheFieldsAndTheCurrentZoomFactorOnly) {
    cam.RotateAbout(2, 0.4f, 1);
    cam.Pan(11, CVector(), CVector());
    cam.SetFieldOfView(50.0f);
    cam.SetZoom(4.0f);
    std::vector<std::uint8_t> bytes = RecordOf(cam);
    // The axes were saved at zoom 4, and the factor is now made 2, so the test can tell which of
    // the two a later result came from.
    PutF32(bytes, 196, 2.0f);

    CCAM other;
    // Zoom factors are shared, so this reset also returns those that SetZoom(4) left behind to 1.
    other.Reset();
    const std::uint64_t before = CTVector().ViewStateHash();
    ByteReader r(bytes);
    ASSERT_TRUE(other.Open(r));
    EXPECT_TRUE(r.AtEnd());
    EXPECT_TRUE(SameCamera(other, cam));
    EXPECT_EQ(GetZoomScale(), 2.0f);
    EXPECT_EQ(GetCameraZoom().lastApplied, 1.0f);
    EXPECT_EQ(CTVector().ViewStateHash(), before);

    // The next zoom undoes the last applied factor (1), not the loaded one.
    other.RebuildViewMatrices();
    const CVector x = other.GetXAxis();
    // SetZoom scales by new factor / last applied factor, here 1 / 1, so an axis of length 4 keeps
    // its length. Dividing by the loaded 2 would shorten it to 2.
    other.SetZoom(1.0f);
    ExpectNear(other.GetXAxis(), x.x, x.y, x.z);
}

TEST_F(CameraTest, OpenLegacyConsumesTheRecordAndChangesNothing) {
    // Ten bytes more than a record, so a position of 200 shows that the record is consumed exactly
    // and what follows is left for the next reader.
    std::vector<std::uint8_t> bytes(210, 0x7F);
    CCAM before;
    before.CopyFrom(cam);
    ByteReader r(bytes);
    EXPECT_TRUE(cam.OpenLegacy(r));
    EXPECT_EQ(r.Position(), 200u);
    EXPECT_TRUE(SameCamera(cam, before));

    // One byte short is enough to fail.
    ByteReader shortRecord(bytes.data(), 199);
    EXPECT_FALSE(cam.OpenLegacy(shortRecord));
    EXPECT_TRUE(shortRecord.Failed());
    EXPECT_TRUE(SameCamera(cam, before));
}

TEST_F(CameraTest, DamagedRecordsFailOrLoadAResetCamera) {
    // The good record holds a panned and zoomed camera, so fields that leak through from a damaged
    // record differ from the reset values.
    cam.Pan(1, CVector(), CVector());
    cam.SetZoom(3.0f);
    const std::vector<std::uint8_t> good = RecordOf(cam);

    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"NaN position", [](auto& b) { PutF64(b, 0, kNaN); }},
        {"infinite target", [](auto& b) { PutF64(b, 32 + 8, kInf); }},
        {"NaN rotation centre", [](auto& b) { PutF64(b, 5 * 32 + 16, kNaN); }},
        {"zero x axis", [](auto& b) { std::memset(b.data() + 2 * 32, 0, 24); }},
        {"y axis along x", [](auto& b) { std::memcpy(b.data() + 3 * 32, b.data() + 2 * 32, 32); }},
        {"huge axes", [](auto& b) { PutF64(b, 2 * 32, 1e300), PutF64(b, 3 * 32 + 8, -1e300); }},
        {"NaN field of view", [](auto& b) { PutF32(b, 192, static_cast<float>(kNaN)); }},
        {"zero field of view", [](auto& b) { PutF32(b, 192, 0.0f); }},
        {"straight field of view", [](auto& b) { PutF32(b, 192, 180.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = good;
        // The extra byte lets the position check catch an Open that reads past its record.
        bytes.push_back(0xAB);
        c.damage(bytes);
        CCAM other;
        ByteReader r(bytes);
        // Bad contents are no read error: the length is right, so Open succeeds, consumes the
        // record and loads the reset camera. The data after it can still be read.
        EXPECT_TRUE(other.Open(r));
        EXPECT_EQ(r.Position(), 200u);
        ExpectNear(other.GetPosition(), 0, 0, 0);
        ExpectNear(other.GetXAxis(), 1, 0, 0);
        ExpectNear(other.GetYAxis(), 0, -1, 0);
        ExpectNear(other.GetZAxis(), 0, 0, -1);
        EXPECT_FLOAT_EQ(other.GetFieldOfView(), 39.598f);
        EXPECT_EQ(GetZoomScale(), 1.0f);
        // Using the camera afterwards brings out a bad value that the getters above would not
        // show, such as one left in the zoom factors.
        other.RebuildViewMatrices();
        other.SetZoom(2.0f);
        EXPECT_TRUE(AllFinite(GetViewState()));
    }

    // Zoom factors that are not finite or not above 0 load as 1; the frame loads.
    for (float zoom : {0.0f, -2.0f, static_cast<float>(kNaN), static_cast<float>(kInf)}) {
        SCOPED_TRACE(zoom);
        std::vector<std::uint8_t> bytes = good;
        PutF32(bytes, 196, zoom);
        CCAM other;
        ByteReader r(bytes);
        EXPECT_TRUE(other.Open(r));
        EXPECT_EQ(GetZoomScale(), 1.0f);
        // Only the factor falls back to 1. The axes keep the length 3 they were saved with, as the
        // frame itself is good.
        EXPECT_TRUE(SameCamera(other, cam));
    }

    // A short record fails the reader and changes nothing.
    for (std::size_t size : {0u, 1u, 32u, 196u, 199u}) {
        // The sizes cover an empty record, a cut inside and right after the first vector, one just
        // before the zoom factor and one a single byte short.
        SCOPED_TRACE(size);
        CCAM other;
        other.CopyFrom(cam);
        GetCameraZoom().current = 3.0f;
        ByteReader r(good.data(), size);
        EXPECT_FALSE(other.Open(r));
        EXPECT_EQ(r.Error(), "The camera record is cut short.");
        EXPECT_TRUE(SameCamera(other, cam));
        // The 3 set before the read must survive: a zoom factor may be stored only once the whole
        // record has been read.
        EXPECT_EQ(GetZoomScale(), 3.0f);
    }
}

// ---- Zoom -------------------------------------------------------------------------

TEST_F(CameraTest, ZoomSequences) {
    // A step multiplies the x and y axes by new factor / last applied factor. After ResetZoom the
    // length is 0.5, and SetZoom(1) gives 0.5 * 1 / 0.5 = 1. The factor column is not used for
    // ResetZoom.
    struct Step {
        const char* call;
        float factor;
        double axis;     // x axis length after the step
        float current;
        float lastApplied;
    };
    // 2, then ResetZoom (0.5: a quarter of the scale), then 1 (twice that).
    const Step steps[] = {
        {"SetZoom", 2.0f, 2.0, 2.0f, 2.0f},
        {"ResetZoom", 0.0f, 0.5, 0.5f, 0.5f},
        {"SetZoom", 1.0f, 1.0, 1.0f, 1.0f},
        {"SetZoom", 1e9f, 1e6, 1e6f, 1e6f},
        {"SetZoom", 1e-9f, 1e-6, 1e-6f, 1e-6f},
    };
    // The steps run on one camera without a reset, because each length depends on the factor
    // applied before it. The last two show the limits: 1e9 is held at 1e6 and 1e-9 at 1e-6, and
    // the held value is what gets stored.
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.call) + " " + std::to_string(s.factor));
        if (std::string(s.call) == "ResetZoom")
            cam.ResetZoom();
        else
            cam.SetZoom(s.factor);
        // The tolerance grows and shrinks with the length, as a fixed one would be too strict at
        // 1e6 and would prove nothing at 1e-6.
        ExpectNear(cam.GetXAxis(), s.axis, 0, 0, s.axis * 1e-6);
        ExpectNear(cam.GetYAxis(), 0, -s.axis, 0, s.axis * 1e-6);
        ExpectNear(cam.GetZAxis(), 0, 0, -1);
        ExpectNear(cam.GetPosition(), 0, 0, 0);
        EXPECT_FLOAT_EQ(GetZoomScale(), s.current);
        EXPECT_FLOAT_EQ(GetCameraZoom().lastApplied, s.lastApplied);
        ExpectCameraPairIs(cam);
    }
}

TEST_F(CameraTest, NormalSizeReturnsAZoomedPannedCameraToScaleOneAtTheOrigin) {
    cam.SetZoom(2.0f);
    cam.Pan(1, CVector(), CVector());
    cam.Pan(11, CVector(), CVector());
    const CVector target = cam.GetTarget();
    cam.ResetZoom();
    ExpectNear(cam.GetTarget(), target.x, target.y, target.z); // zooming leaves the target
    cam.CenterOn(nullptr);
    // ResetZoom left a factor of 0.5 applied, so setting 1 doubles the axes and brings them back
    // to unit length.
    cam.SetZoom(1.0f);
    ExpectNear(cam.GetXAxis(), 1, 0, 0);
    ExpectNear(cam.GetYAxis(), 0, -1, 0);
    ExpectNear(cam.GetPosition(), 0, 0, 0);
    EXPECT_EQ(GetZoomScale(), 1.0f);
}

TEST_F(CameraTest, ZoomScalesATurnedCameraInItsOwnAxes) {
    cam.RotateAbout(2, 0.5f, 1);
    const CVector x = cam.GetXAxis(), y = cam.GetYAxis(), z = cam.GetZAxis();
    cam.SetZoom(2.0f);
    // The scale follows the camera's own x and y axes, so their directions stay as turned. The z
    // axis keeps its length.
    ExpectNear(cam.GetXAxis(), 2 * x.x, 2 * x.y, 2 * x.z);
    ExpectNear(cam.GetYAxis(), 2 * y.x, 2 * y.y, 2 * y.z);
    ExpectNear(cam.GetZAxis(), z.x, z.y, z.z);
}

TEST_F(CameraTest, BadZoomFactorsChangeNothing) {
    cam.SetZoom(2.0f);
    const std::uint64_t before = CTVector().ViewStateHash();
    // -0.0 is listed because it compares equal to 0 and so has to fall under the same "not above
    // 0" rule.
    for (float bad : {0.0f, -1.0f, -0.0f, static_cast<float>(kNaN), static_cast<float>(kInf),
                      -static_cast<float>(kInf)}) {
        SCOPED_TRACE(bad);
        cam.SetZoom(bad);
        EXPECT_EQ(GetZoomScale(), 2.0f);
        EXPECT_EQ(CTVector().ViewStateHash(), before);
        ExpectNear(cam.GetXAxis(), 2, 0, 0);
    }
}

// ---- Pan ----------------------------------------------------------------------------

TEST_F(CameraTest, PanDragsByTheScreenDifference) {
    const CVector a(0, 0, 0), b(30, 12, 0);
    const CPoint pa = a.ToScreenPoint(), pb = b.ToScreenPoint();
    const double dx = pb.x - pa.x, dy = pb.y - pa.y;
    // Modes 1 and 2 each drop one component. If a difference were 0, the cases below could not
    // tell the modes apart.
    ASSERT_NE(dx, 0.0);
    ASSERT_NE(dy, 0.0);
    struct Case {
        int mode;
        double x, y;
    };
    // The camera moves against the drag, hence the minus signs. Mode 0 uses both components, 1
    // only y and 2 only x; 7 stands for a mode outside these and acts like 0.
    const Case cases[] = {{0, -dx, -dy}, {1, 0, -dy}, {2, -dx, 0}, {7, -dx, -dy}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Pans add up, and the differences above were measured with the start camera, so each case
        // has to begin there.
        cam.Reset();
        cam.Pan(c.mode, a, b);
        ExpectNear(cam.GetPosition(), c.x, c.y, 0);
        ExpectNear(cam.GetTarget(), c.x, c.y, -1);
        ExpectCameraPairIs(cam);
    }
}

TEST_F(CameraTest, PanKeyStepsMoveAlongTheZoomedAxes) {
    struct Case {
        int mode;
        double x, y, z;
    };
    // Sideways steps are 20 axis lengths and steps in depth are 5. The start y axis is (0, -1, 0),
    // so mode 10, which gives world +20, goes against that axis.
    const Case cases[] = {{0, -20, 0, 0},  {1, 20, 0, 0}, {10, 0, 20, 0}, {11, 0, -20, 0},
                          {20, 0, 0, -5}, {21, 0, 0, 5},  {99, 0, 0, 0}};
    for (float zoom : {1.0f, 2.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " mode " << c.mode);
            cam.Reset();
            cam.SetZoom(zoom);
            // Two equal points select the key step; two different ones would make it a drag. The
            // coordinates of the point do not enter the result.
            const CVector p(5, 6, 7);
            cam.Pan(c.mode, p, p);
            // A zoomed x or y axis (length 2) doubles the sideways steps.
            const double k = c.z == 0 ? zoom : 1.0;
            // At zoom 2, mode 1 moves 20 * 2 = 40 in x, while mode 20 still moves -5 in z. Mode 99
            // moves nothing, yet the camera pair has to match the fields.
            ExpectNear(cam.GetPosition(), c.x * k, c.y * k, c.z);
            ExpectCameraPairIs(cam);
        }
    }
}

TEST_F(CameraTest, AZeroPixelDragStillRebuildsAndResetsTheTarget) {
    cam.LookAt(CVector(0, 0, 0), CVector(3, 0, -4)); // target stored as given
    CTVector tilt;                                   // and a camera pair apart from the fields
    tilt.RotateX(0.3);
    tilt.ApplyCompose();
    const CVector a(1, 1, 0), b(1.0001, 1, 0);
    // The points must differ, or mode 0 would be a key step of 20, and yet share a screen point,
    // so that the drag is zero pixels long.
    ASSERT_TRUE(a.Differs(b));
    ASSERT_EQ(a.ToScreenPoint(), b.ToScreenPoint());
    cam.Pan(0, a, b);
    ExpectNear(cam.GetPosition(), 0, 0, 0);
    const CVector z = cam.GetZAxis();
    // The position is the origin, so position plus z axis is just the z axis. The target (3, 0,
    // -4) given to LookAt is gone.
    ExpectNear(cam.GetTarget(), z.x, z.y, z.z);
    ExpectCameraPairIs(cam);
}

// ---- Turns --------------------------------------------------------------------------

TEST_F(CameraTest, KeyTurnsInPlaceTurnTheAxes) {
    struct Case {
        int mode;
        int fixedAxis; // 0 x, 1 y, 2 z: the axis the turn leaves alone
        double angle;
    };
    // The modes come in pairs, one for each direction: 0 and 1 turn about z, 10 and 11 about y, 20
    // and 21 about x.
    const Case cases[] = {{0, 2, 0.1}, {1, 2, 0.1}, {10, 1, 0.1}, {11, 1, 0.1}, {20, 0, 0.1}, {21, 0, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        cam.Reset();
        const CVector before[3] = {cam.GetXAxis(), cam.GetYAxis(), cam.GetZAxis()};
        cam.Rotate(c.mode, CVector(), CVector(), 1);
        const CVector after[3] = {cam.GetXAxis(), cam.GetYAxis(), cam.GetZAxis()};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(CVector::Length3(after[i]), 1.0, 1e-12);
            // Both vectors have unit length, so the dot product is the cosine of the angle between
            // them: about 0.995 for a turned axis and 1 for the fixed one. It does not show the
            // direction of the turn.
            const double cosine = before[i].Dot(after[i]);
            EXPECT_NEAR(cosine, i == c.fixedAxis ? 1.0 : std::cos(c.angle), 1e-12) << "axis " << i;
        }
        ExpectCameraPairIs(cam);
        // A turn in place moves the target, not the eye: the target is set again one z axis ahead
        // of the position.
        const CVector t = CVector::Add(cam.GetPosition(), cam.GetZAxis());
        ExpectNear(cam.GetTarget(), t.x, t.y, t.z);
    }
    // Opposite keys undo each other.
    cam.Reset();
    // This covers what the cosine cannot: the two keys of a pair turn opposite ways by the same
    // angle.
    cam.Rotate(10, CVector(), CVector(), 1);
    cam.Rotate(11, CVector(), CVector(), 1);
    ExpectNear(cam.GetZAxis(), 0, 0, -1);
}

TEST_F(CameraTest, ADragTurnsByATenthOfTheAngle) {
    // View-space angles 0 and 0.5: a turn of 0.05 about x.
    const CVector first(10, 0, 0), second(10 * std::cos(0.5), 10 * std::sin(0.5), 0);
    cam.Rotate(31, first, second, 1);
    ExpectNear(cam.GetXAxis(), 1, 0, 0);
    EXPECT_NEAR(cam.GetYAxis().Dot(CVector(0, -1, 0)), std::cos(0.05), 1e-12);

    // Angles run up to pi and are negative below the x axis; the negative x direction gives +pi.
    EXPECT_NEAR(AngleOfVector(CVector(0, 1, 0)), M_PI / 2, 1e-15);
    EXPECT_NEAR(AngleOfVector(CVector(-1, 0, 0)), M_PI, 1e-15);
    EXPECT_NEAR(AngleOfVector(CVector(0, -1, 0)), -M_PI / 2, 1e-15);
}

TEST_F(CameraTest, TurningNotInPlaceTurnsTheDrawingAboutTheRotationCentre) {
    std::vector<std::uint8_t> bytes = RecordOf(cam);
    PutF64(bytes, 5 * 32, 10.0); // rotation centre (10, 0, 0)
    ByteReader r(bytes);
    ASSERT_TRUE(cam.Open(r));
    // Open changes the fields alone, so the view state needs this rebuild before the turn is
    // measured.
    cam.RebuildViewMatrices();
    CCAM before;
    before.CopyFrom(cam);

    // The last argument selects what turns: with 1 the camera axes, with 0 the drawing transform,
    // which leaves the camera fields as they are.
    cam.Rotate(0, CVector(), CVector(), 0); // about z by 0.1
    EXPECT_TRUE(SameCamera(cam, before));
    CVector centre;
    // MulTransform sends a point through the drawing transform. The rotation centre is the one
    // point in the plane that must come out where it went in.
    centre.MulTransform(CVector(10, 0, 0));
    ExpectNear(centre, 10, 0, 0, 1e-12);
    CVector moved;
    moved.MulTransform(CVector(20, 0, 0));
    // The point lies 10 from the centre, so it ends at x = 10 + 9.95 and 0.998 off the axis. The
    // absolute value in the next check leaves the direction of the turn open.
    EXPECT_NEAR(moved.x, 10 + 10 * std::cos(0.1), 1e-12);
    EXPECT_NEAR(std::fabs(moved.y), 10 * std::sin(0.1), 1e-12);
}

TEST_F(CameraTest, TurningInPlaceDropsTheZoomScaleButKeepsTheFactors) {
    cam.SetZoom(2.0f);
    // Number 4 selects no axis, so nothing turns, and what remains is the effect every turn in
    // place has: the axes come back with unit length.
    cam.RotateAbout(4, 1.0f, 1);
    ExpectNear(cam.GetXAxis(), 1, 0, 0);
    ExpectNear(cam.GetYAxis(), 0, -1, 0);
    ExpectNear(cam.GetZAxis(), 0, 0, -1);
    // The factors no longer match the axis length, which is now 1. The next SetZoom still divides
    // by the last applied 2.
    EXPECT_EQ(GetZoomScale(), 2.0f);
    EXPECT_EQ(GetCameraZoom().lastApplied, 2.0f);
    ExpectCameraPairIs(cam);

    // The transform pair the turn borrowed is back.
    ViewState saved = GetViewState();
    cam.RotateAbout(1, 0.3f, 1);
    EXPECT_EQ(std::memcmp(saved.Transform, GetViewState().Transform, sizeof saved.Transform), 0);
    // Whatever the turn pushed has been popped again; an entry left here would pile up with each
    // turn.
    EXPECT_EQ(GetTransformLists().TransformStack.size(), 0u);
}

// ---- Aim, perspective and named views -----------------------------------------------------

TEST_F(CameraTest, LookAtAimsTheFrame) {
    struct Case {
        const char* name;
        CVector eye, target;
        CVector x, y, z;
    };
    // The z axis is the normalised direction from eye to target, and y is the cross product of x
    // and z. From the start camera that gives y = (0, 1, 0), opposite to the y axis Reset sets. In
    // the second case the old x axis lies along the view, so the old y axis (0, -1, 0) becomes the
    // new x.
    const Case cases[] = {
        {"down -z from the start camera", CVector(0, 0, 0), CVector(0, 0, -5), CVector(1, 0, 0), CVector(0, 1, 0),
         CVector(0, 0, -1)},
        {"along the old x axis (parallel)", CVector(1, 2, 3), CVector(11, 2, 3), CVector(0, -1, 0),
         CVector(0, 0, 1), CVector(1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result depends on the axes held before the call, so each case has to start from the
        // same frame.
        cam.Reset();
        cam.LookAt(c.eye, c.target);
        ExpectNear(cam.GetPosition(), c.eye.x, c.eye.y, c.eye.z);
        ExpectNear(cam.GetTarget(), c.target.x, c.target.y, c.target.z);
        ExpectNear(cam.GetXAxis(), c.x.x, c.x.y, c.x.z);
        ExpectNear(cam.GetYAxis(), c.y.x, c.y.y, c.y.z);
        ExpectNear(cam.GetZAxis(), c.z.x, c.z.y, c.z.z);
        // Axes are directions: with a w other than 0 they would pick up translation when they go
        // through a matrix.
        for (const CVector& axis : {cam.GetXAxis(), cam.GetYAxis(), cam.GetZAxis()})
            EXPECT_EQ(axis.w, 0.0);
        ExpectCameraPairIs(cam);
    }
    // Old x and old y both parallel to the view: the world axes stand in.
    cam.SetFrame(CVector(), CVector(0, 0, -1), CVector(0, 0, 1), CVector(0, 0, 2));
    cam.LookAt(CVector(0, 0, 0), CVector(0, 0, 9));
    ExpectNear(cam.GetZAxis(), 0, 0, 1);
    // Only the right angle between the axes is required here, so which world axis is picked stays
    // open.
    EXPECT_NEAR(std::fabs(cam.GetXAxis().Dot(cam.GetYAxis())), 0.0, 1e-12);
    EXPECT_TRUE(AllFinite(GetViewState()));
}

TEST_F(CameraTest, LookAtAnEyeOnTheTargetStoresBothAndNothingElse) {
    const std::uint64_t before = CTVector().ViewStateHash();
    // The points are 1e-7 apart, which counts as the same place: there is no direction to aim
    // along. Position and target are stored, but the axes and the camera pair stay, so the pair
    // does not follow the new position until something rebuilds it.
    cam.LookAt(CVector(4, 5, 6), CVector(4, 5, 6.0000001));
    ExpectNear(cam.GetPosition(), 4, 5, 6);
    ExpectNear(cam.GetTarget(), 4, 5, 6.0000001);
    ExpectNear(cam.GetXAxis(), 1, 0, 0);
    ExpectNear(cam.GetZAxis(), 0, 0, -1);
    EXPECT_EQ(CTVector().ViewStateHash(), before);
}

TEST_F(CameraTest, PerspectiveTiltsTheCameraPairAndComesBackToTheStartCamera) {
    cam.Pan(1, CVector(), CVector());
    CCAM fields;
    // The copy is taken after the pan to show that the tilt goes into the camera pair only and not
    // into the fields.
    fields.CopyFrom(cam);
    cam.TogglePerspectiveView(nullptr);
    EXPECT_TRUE(IsPerspective());
    EXPECT_TRUE(SameCamera(cam, fields));
    // The y row turned by -45 degrees about x.
    const CVector y = Row(GetViewState().InverseCamera, 1);
    // The y axis has unit length, so a turn by 45 degrees splits it into two parts of sqrt(0.5),
    // about 0.7071. The signs are left open.
    EXPECT_NEAR(std::fabs(y.y), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(std::fabs(y.z), std::sqrt(0.5), 1e-12);

    cam.TogglePerspectiveView(nullptr);
    EXPECT_FALSE(IsPerspective());
    // Leaving perspective does not restore the panned camera: the pan from the beginning is lost
    // and the start frame is back.
    ExpectNear(cam.GetPosition(), 0, 0, 0);
    ExpectNear(cam.GetXAxis(), 1, 0, 0);
    ExpectCameraPairIs(cam);
}

TEST_F(CameraTest, NamedViews) {
    // The key is spelled this way, and names are compared as they stand. Correcting the spelling
    // here would turn the call into one that does nothing.
    cam.ApplyNamedView("perpective", nullptr);
    EXPECT_TRUE(IsPerspective());
    cam.ApplyNamedView("perspective", nullptr); // not the name the presets use
    EXPECT_TRUE(IsPerspective());
    // The same name toggles, so this second use switches perspective off, through the other entry
    // point.
    cam.ApplyStandardView("perpective", nullptr);
    EXPECT_FALSE(IsPerspective());

    cam.ApplyNamedView("top", nullptr);
    EXPECT_EQ(GetProjectionPlane(), 2);
    CAABB box;
    box.Update(CVector(-1, -1, -1));
    box.Update(CVector(1, 1, 1));
    cam.ApplyNamedView("NE", &box);
    EXPECT_TRUE(AllFinite(GetViewState()));
}

// ---- Bad input --------------------------------------------------------------------------

TEST_F(CameraTest, NonFinitePointsAnglesAndBoxesChangeNothing) {
    // The camera is moved away from its start state, so that a call answering bad input with a
    // reset would be noticed too.
    cam.SetZoom(2.0f);
    cam.Pan(1, CVector(), CVector());
    const CVector bad(kNaN, 0, 0), inf(0, kInf, 0), good(1, 2, 3);
    CAABB badBox;
    badBox.Update(CVector(0, 0, 0));
    badBox.Update(CVector(kInf, 0, 0));

    // Drags and key steps are listed separately because Pan takes different paths for different
    // and equal points. The key step is refused as well, although its result does not depend on
    // the coordinates of a finite point.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"Pan drag", [&] { cam.Pan(0, bad, good); }},
        {"Pan key", [&] { cam.Pan(0, inf, inf); }},
        {"Rotate", [&] { cam.Rotate(31, good, bad, 1); }},
        {"Rotate about the centre", [&] { cam.Rotate(33, bad, good, 0); }},
        {"RotateAbout NaN", [&] { cam.RotateAbout(1, static_cast<float>(kNaN), 1); }},
        {"RotateAbout infinite", [&] { cam.RotateAbout(2, static_cast<float>(kInf), 0); }},
        {"LookAt eye", [&] { cam.LookAt(bad, good); }},
        {"LookAt target", [&] { cam.LookAt(good, inf); }},
        {"CenterOn", [&] { cam.CenterOn(&badBox); }},
        {"AlignToViewOrigin", [&] { cam.AlignToViewOrigin(&badBox); }},
        {"Move", [&] { cam.Move(bad); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        CCAM before;
        before.CopyFrom(cam);
        // Taken after the comparison camera is made, because constructing a camera writes the near
        // distance.
        const ViewState state = GetViewState();
        call();
        EXPECT_TRUE(SameCamera(cam, before));
        EXPECT_TRUE(SameViewState(state, GetViewState()));
        // A refused call must not leave a half-finished transform in the list either.
        EXPECT_TRUE(GetTransformLists().PendingTransforms.empty());
    }
}

TEST(CameraConstruction, AFrameThatWasNeverSetLeavesTheCameraPairAlone) {
    UseIdentityView();
    CCAM cam;
    const ViewState state = GetViewState();
    // All axes are still zero, so the frame has no inverse. Each of the calls below has to cope
    // with that without putting a NaN or an infinity into the view state.
    cam.RebuildViewMatrices();
    cam.Move(CVector(1, 0, 0));
    cam.SetZoom(2.0f);
    cam.RotateAbout(1, 0.5f, 1);
    cam.LookAt(CVector(0, 0, 0), CVector(1, 1, 1));
    EXPECT_TRUE(AllFinite(GetViewState()));
    EXPECT_EQ(std::memcmp(state.Transform, GetViewState().Transform, sizeof state.Transform), 0);
}

TEST_F(CameraTest, FramesNearTheRangeOfDoublesKeepTheViewStateFinite) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> record;
        std::function<void(CCAM&)> then;
        bool unchanged; // the solver may still find a (finite) pair
    };
    // Just below the largest double, about 1.797e308: the value is finite and gets through the
    // record's checks, but doubling it or dividing it by 1e-6 overflows.
    const double big = 1.7e308;
    const Case cases[] = {
        {"huge eye, tiny x axis",
         [&](auto& b) { PutF64(b, 0, big), PutF64(b, 2 * 32, 1e-6); },
         [](CCAM& c) { c.RebuildViewMatrices(); }, true},
        {"huge eye, zoomed far out",
         [&](auto& b) { PutF64(b, 0, big), PutF64(b, 8, -big); },
         [](CCAM& c) { c.SetZoom(1e-6f); }, false},
        {"huge rotation centre",
         [&](auto& b) { PutF64(b, 5 * 32, big), PutF64(b, 5 * 32 + 8, big), PutF64(b, 5 * 32 + 16, -big); },
         [](CCAM& c) { c.Rotate(0, CVector(), CVector(), 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam.Reset();
        std::vector<std::uint8_t> bytes = RecordOf(cam);
        c.record(bytes);
        ByteReader r(bytes);
        ASSERT_TRUE(cam.Open(r));
        cam.RebuildViewMatrices();
        // Taken after a rebuild from the loaded record, so "unchanged" refers to the second
        // operation alone.
        const ViewState state = GetViewState();
        c.then(cam);
        EXPECT_TRUE(AllFinite(GetViewState()));
        if (c.unchanged) {
            EXPECT_TRUE(SameViewState(state, GetViewState()));
        }
    }
}

TEST_F(CameraTest, AnExactPanMovesByTheFractionThatAWholeUnitPanDrops) {
    const CVector a(1, 1, 0), b(1.25, 0.5, 0);
    // Both points round to the same view point, so a mode 0 Pan between them would move the camera
    // by nothing. ToScreenXY gives the positions before rounding.
    ASSERT_EQ(a.ToScreenPoint(), b.ToScreenPoint());
    double ax = 0, ay = 0, bx = 0, by = 0;
    a.ToScreenXY(ax, ay);
    b.ToScreenXY(bx, by);
    cam.PanExactly(a, b);
    // The sign is the same as for a whole-unit drag: the camera moves against the pointer, here by
    // the unrounded difference.
    ExpectNear(cam.GetPosition(), -(bx - ax), -(by - ay), 0);
    const CVector z = cam.GetZAxis();
    const CVector p = cam.GetPosition();
    ExpectNear(cam.GetTarget(), p.x + z.x, p.y + z.y, p.z + z.z);
    // Points that are not finite leave the camera alone.
    cam.PanExactly(a, CVector(std::nan(""), 0, 0));
    ExpectNear(cam.GetPosition(), p.x, p.y, p.z);
}
