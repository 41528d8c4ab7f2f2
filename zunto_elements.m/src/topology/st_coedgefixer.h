// The coedge fixer a solid's repair runs once over its coedges: in a closed
// manifold shell the two coedges of an edge run in opposite senses, and
// pairs that run in the same sense are set right.
//
// run pairs every coedge with each later coedge of the same edge and sense
// (the second is expected to be the first's partner: an assertion report
// when it is not). A loop all of whose coedges are paired and whose bound is
// used reversed (orientation .F.) is then taken as wrongly reversed: the
// bound gets orientation .T. and the loop tag is made again as that bound
// makes it in its face (coedge order reversed, the face's loop sense).
// Then, pair by pair, the first coedge that runs backwards between its
// neighbours (its start is the next coedge's start and its end the previous
// coedge's end) is turned round; at most one per pair.
//
// Coedges without a loop or without vertices take no part; nothing is owned.
#pragma once

#include "st_tags.h"

#include <utility>
#include <vector>

class St_CoedgeFixer {
public:
    explicit St_CoedgeFixer(const St_BaseBRepBody* body) : body_(body) {}
    St_CoedgeFixer(const St_CoedgeFixer&) = delete;
    St_CoedgeFixer& operator=(const St_CoedgeFixer&) = delete;

    void run();

    // The pairs found by the last run, in the order found: {first, second}.
    const std::vector<std::pair<St_CoedgeTag*, St_CoedgeTag*>>& pairs() const { return pairs_; }

private:
    void collectPairs();
    void reverseLoops();
    void reverseSingles();

    const St_BaseBRepBody* body_;
    std::vector<std::pair<St_CoedgeTag*, St_CoedgeTag*>> pairs_;
};
