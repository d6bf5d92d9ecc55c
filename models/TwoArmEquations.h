// Shared by the two-armed labyrinth, vortex, link, duct and loss-coefficient elements: the
// continuity row and the swirl half of the upwinding step.
#pragma once

#include "case/Case.h"

// Continuity across the element, R1 = m1 + m2 [kg/s]: f[1] = −R1, df[4..7] = 0, 0, 1, 1.
inline void WriteArmContinuity(Component& c) {
  c.f[1] = -(c.MF[0] + c.MF[1]);
  c.df[4] = 0.0;
  c.df[5] = 0.0;
  c.df[6] = 1.0;
  c.df[7] = 1.0;
}

// Swirl carried from the inflow arm (negative mass flow) to the other arm when swirl is solved;
// for the elements that set the arm temperatures themselves.
inline void UpwindSwirl(Component& c) {
  if (!Case.SolveSwirl || !c.HasSW) return;
  if (c.MF[0] < 0.0) c.SW[1] = c.SW[0];
  else if (c.MF[1] < 0.0) c.SW[0] = c.SW[1];
}
