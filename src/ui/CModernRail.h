#pragma once
// The modern shell's tool rail (kDockRail, docked at the left): a column
// of selection, view, snap and command-line buttons, each the base's
// ordinary item.

#include "ui/CUiBarBase.h"

class CModernRail : public CUiBarBase {
public:
    explicit CModernRail(QWidget* parent = nullptr);

    QSize CalcFixedLayout() const override;
    void Layout() override;
    void PaintBackground(QPainter& dc) override;
};
