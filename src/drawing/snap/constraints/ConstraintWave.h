#pragma once
// One wave of constraint solving. A wave starts when a figure announces a move
// (CFigure::NotifyMoved), when a constraint is applied or enforced from outside,
// or when a figure's edge or parametric point is moved (SetMeshPoint,
// MoveParamPointTo) while no wave runs, and it ends before that call returns.
// Inside a wave these calls only queue work, so a long chain of constraints
// never grows the stack:
//   - a whole figure that moved queues the constraints involving it, through
//     the "move" message of its linked figures (in attach order), then its own;
//   - a moved vertex queues only the constraints that read it, found through a
//     per-figure index built once per wave;
//   - a constraint acts at most once per wave (m_busy marks it, and every mark
//     clears when the wave ends); one that finds nothing to do stays unmarked;
//   - a connector constraint marks its line; when the queue is empty every
//     marked line is routed once, at most 3 times per line per wave, and the
//     routing counts as a whole move of the line except for the line's own
//     connector constraints;
//   - figures whose vertices moved are refreshed once, when the wave ends.
// Everything runs on the user-interface thread; the state lives only while a
// wave runs.

class CConstraint;
class CFigure;
class CVertex;

namespace ConstraintWave {

// Opens a wave when none runs; the outermost scope runs the wave to its end
// in Finish or, at the latest, in its destructor.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    void Finish();

private:
    bool m_outermost = false;
};

bool Running();

// Makes the figures' move announcements (figures/base/FigureMoves.h) open,
// feed and run this wave. The drawing calls it when it is made; so do the test
// main and the programs that move constrained figures without a drawing.
void InstallConstraintWave();

// The constraints of the owner's list that involve the mover (all of them
// when the mover is null), unless marked or queued already.
void QueueOwnList(CFigure* owner, CFigure* mover);
// One constraint, answering a move of `mover`.
void Queue(CConstraint* constraint, CFigure* mover);
// The vertices of the figure were moved: their readers are queued and the
// figure is refreshed at the end.
void VerticesMoved(CFigure* figure, CVertex* const* vertices, int count);
// The figure's mesh was replaced: its vertex index is dropped.
void MeshReplaced(CFigure* figure);
// The connector line is to be routed by the constraint once the queue is empty.
void MarkLine(CFigure* line, CConstraint* router);
// While the line announces its re-routing, its own connector constraints are
// not queued.
void SetAnnouncingLine(CFigure* line);
// Acts on one constraint now; marks it when it acted.
bool Act(CConstraint* constraint, CFigure* mover);
// Marks the constraint as having acted in this wave.
void MarkActed(CConstraint* constraint);

// Told of a figure just before a constraint may move it (each place the wave
// moves figures through calls BeforeMove), while it is watching.
class MoveWatcher {
public:
    virtual void BeforeMove(CFigure* figure) = 0;

protected:
    ~MoveWatcher() = default;
};
void Watch(MoveWatcher* watcher);
void Unwatch(MoveWatcher* watcher);
// Tells every watcher that the figure is about to be moved.
void BeforeMove(CFigure* figure);

} // namespace ConstraintWave

namespace ConstraintWave {
// Drops whatever a wave left behind (tests).
void Reset();
} // namespace ConstraintWave
