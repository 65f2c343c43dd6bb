#pragma once

#include "PatchHelpers.h"

#include "TesseraList.h"

namespace Tessera
{

class KestrivelPatch;

/** The trig points along the fader: their count, spread and skew, the two lists the outports
    "Left Trig Points" and "Right Trig Points" carry, and the positions the crossings test. */
class TrigPointLists
{
public:
    explicit TrigPointLists (KestrivelPatch& owner) noexcept : patch (owner) {}

    /** One point, no margin and no skew, until the parameters and the start-up list arrive. */
    void initialize();

    /** "Spread": the margin at both ends, from 0.25 at no spread to 0.01 at full spread. */
    void setSpread (double spread);

    /** "Skew" and "Invert Skew"; the latter turns only the left side round. */
    void setSkew (double skew);
    void setInvertSkew (double invert);

    /** The count that the start-up list hands out. */
    void setCount (double count);

    /** Recomputes both lists from the stored count, margin and skew, and sends them. */
    void updateTrigPoints();

    /** Keep a list as the outport's, send it, and keep it for the crossing detection. */
    void sendLeftTrigPoints (const list& points);
    void sendRightTrigPoints (const list& points);

    /** N positions from margin m to 1 - m, packed toward one end by the skew. */
    static void computeTrigPointPositions (double count, double margin, double skew, list& positions);

    double getCount() const noexcept        { return trigPointCount; }
    double getMargin() const noexcept       { return trigPointMargin; }
    double getSkew() const noexcept         { return trigPointSkew; }
    double getInvertSkew() const noexcept   { return trigPointInvertSkew; }

    const list& getLeftTrigPoints() const noexcept     { return leftTrigPoints; }
    const list& getRightTrigPoints() const noexcept    { return rightTrigPoints; }
    const list& getLeftTrigPositions() const noexcept  { return leftTrigPositions; }
    const list& getRightTrigPositions() const noexcept { return rightTrigPositions; }

private:
    KestrivelPatch& patch;

    double trigPointCount = 1.0;
    double trigPointMargin = 0.0;
    double trigPointSkew = 0.0;
    double trigPointInvertSkew = 0.0;
    ScaleMap spreadMap { 0.0, 1.0, 0.25, 0.01, 1.0 };

    list leftTrigPoints;
    list rightTrigPoints;
    list leftTrigPositions;
    list rightTrigPositions;
    list trigPointScratch;
};

} // namespace Tessera
