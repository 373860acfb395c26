#pragma once
// How a figure tells the constraints that follow it about its moves. The
// figures sit below the drawing and cannot call its constraint wave, so the
// wave installs these hooks (InstallConstraintWave, in the drawing) and the
// figures announce through them: "a move starts", "my constraints must follow
// this mover", "these vertices of mine moved". With no hooks installed an
// announcement reaches nobody.
//
// User-interface thread only.

class CFigure;
class CVertex;

namespace FigureMoves {

struct Hooks {
    // Opens a wave when none runs; true when this call opened it.
    bool (*open)() = nullptr;
    // Runs the wave that `open` opened to its end.
    void (*close)() = nullptr;
    // The constraints of the owner's list that involve the mover (all of them
    // when the mover is null) are to follow.
    void (*ownListMoved)(CFigure* owner, CFigure* mover) = nullptr;
    // These vertices of the figure moved: whatever reads them is to follow.
    void (*verticesMoved)(CFigure* figure, CVertex* const* vertices, int count) = nullptr;
};

// Replaces the installed hooks (all of them null: none).
void Install(const Hooks& hooks);
const Hooks& Installed();

// One announcement: the wave opened by the outermost scope runs to its end
// when that scope closes, so every follow-up of the moves inside it runs once.
class Scope {
public:
    Scope() {
        const Hooks& hooks = Installed();
        m_outermost = hooks.open != nullptr && hooks.open();
    }
    ~Scope() {
        if (m_outermost) Installed().close();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    bool m_outermost = false;
};

inline void OwnListMoved(CFigure* owner, CFigure* mover) {
    if (auto hook = Installed().ownListMoved) hook(owner, mover);
}

inline void VerticesMoved(CFigure* figure, CVertex* const* vertices, int count) {
    if (auto hook = Installed().verticesMoved) hook(figure, vertices, count);
}

} // namespace FigureMoves
