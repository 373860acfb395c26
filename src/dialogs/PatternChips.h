#pragma once
// The pattern bar's buttons: CRecPattern, a texture chip that shows its
// picture tiled and gives its texture to the selection when pressed, and
// CBArrowP, the arrow that steps the bar's row once at the press and every
// 100 ms while held (the colour bar's arrow with the pattern bar's steps).

#include "dialogs/ColourChips.h"

#include <QAbstractButton>
#include <QImage>
#include <string>

class CRecPattern : public QAbstractButton {
public:
    explicit CRecPattern(QWidget* parent = nullptr) : QAbstractButton(parent) {}
    // The picture (owned by the bar) and the texture's path.
    void Setup(const QImage* picture, const std::string& name);
    const std::string& Name() const { return m_name; }
    // Another texture file behind the same picture (the self-test runs' checker).
    void SetName(const std::string& name) { m_name = name; }
    CRect m_rect;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::string m_name;
    const QImage* m_picture = nullptr;
};

class CBArrowP : public CBArrowC {
public:
    using CBArrowC::CBArrowC;
};
