#pragma once
// A helper figure made as a local object: the group copies, the window-box
// test and the curve split are called on one. Its class name stays "CFigure";
// it has no type code and is never stored.

#include <cstdint>
#include <vector>

#include "figures/CFigure.h"

class CInter : public CFigure {
public:
    CInter() = default;
    ~CInter() override;

private:
    std::vector<std::uint64_t> m_values; // stays empty
};
