// Test main shared by every test program: an offscreen Qt application (for
// painting, fonts and widgets) and a reset of process-wide state before each test.
#include "support/process_state.h"

#include "drawing/snap/constraints/ConstraintWave.h"
#include "figures/blocks/FigureFactory.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
class ResetListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { ResetProcessState(); }
};
} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    RegisterFigureTypes();
    ConstraintWave::InstallConstraintWave();
    testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
    return RUN_ALL_TESTS();
}
